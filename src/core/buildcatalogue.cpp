#include "buildcatalogue.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#ifndef VARNESK_SOURCE_DATA_DIR
#define VARNESK_SOURCE_DATA_DIR ""
#endif

namespace varnesk {

namespace {

// Interim reader of the two catalogue files: comment lines, a header, quoted cells.
std::vector<std::map<std::string, std::string>> readRows(const std::string& name) {
    const char* env = std::getenv("VARNESK_DATA_DIR");
    const std::string dir = env && *env ? env : VARNESK_SOURCE_DATA_DIR;
    std::ifstream in(dir + "/" + name);
    if (!in)
        throw std::runtime_error("cannot read " + dir + "/" + name);
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || (header.empty() && line.front() == '#'))
            continue;
        std::vector<std::string> cells(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
                cells.back() += line[++i];
            else if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                cells.emplace_back();
            else
                cells.back() += c;
        }
        if (header.empty()) {
            header = cells;
            continue;
        }
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
            row[header[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

BuildCatalogues load() {
    BuildCatalogues c;
    for (auto& r : readRows("cores.csv")) {
        CoreShape s;
        s.name = r["core"];
        std::stringstream aliases(r["aliases"]);
        for (std::string a; std::getline(aliases, a, ';');)
            s.aliases.push_back(a);
        s.Ae = std::stod(r["Ae [mm^2]"]);
        s.le = std::stod(r["le [mm]"]);
        s.Ve = std::stod(r["Ve [mm^3]"]);
        s.Amin = std::stod(r["Amin [mm^2]"]);
        s.AL = std::stod(r["AL [nH]"]);
        s.material = r["material"];
        s.breadth = std::stod(r["breadth [mm]"]);
        s.height = std::stod(r["height [mm]"]);
        s.meanTurn = std::stod(r["MLT [mm]"]);
        s.basis = r["basis"];
        c.cores.push_back(std::move(s));
    }
    for (auto& r : readRows("wires.csv"))
        c.wires.push_back({r["wire"], r["insulation"], std::stod(r["d [mm]"]), std::stod(r["od [mm]"]), r["basis"]});
    return c;
}

} // namespace

const BuildCatalogues& installedCatalogues() {
    static const BuildCatalogues catalogues = load();
    return catalogues;
}

} // namespace varnesk
