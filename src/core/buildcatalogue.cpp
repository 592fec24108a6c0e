/*
 * Keeps the wires read from MAS files in one list for the whole program and builds the catalogues
 * from it once, at the first request. Wires added after that request do not reach the catalogues
 * it returned.
 */
#include "buildcatalogue.h"

#include "maswires.h"

#include <cctype>

#include <fstream>
#include <sstream>

namespace varnesk {

namespace {

std::vector<WireSize>& programMasWires() {
    static std::vector<WireSize> wires;
    return wires;
}

} // namespace

const losses::Material* findMaterial(std::span<const losses::Material> materials, std::string_view name) {
    auto lower = [](std::string_view t) {
        std::string out(t);
        // std::tolower is undefined for negative values other than EOF, hence the step through
        // unsigned char.
        for (char& ch : out)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    };
    for (const losses::Material& m : materials)
        if (lower(m.name) == lower(name))
            return &m;
    return nullptr;
}

const BuildCatalogues& programBuildCatalogues() {
    static const BuildCatalogues catalogues = buildCatalogues(programCatalogue(), programMasWires());
    return catalogues;
}

bool addMasWireFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false; // the table reader says why it cannot be read
    std::ostringstream text;
    text << in.rdbuf();
    if (!looksLikeMasWires(text.str()))
        return false;
    // This may throw, so it comes before the program's list is touched.
    MasWires read = readMasWires(text.str(), file.string());
    std::vector<WireSize>& wires = programMasWires();
    wires.insert(wires.end(), read.wires.begin(), read.wires.end());
    return true;
}

} // namespace varnesk
