/*
 * Converts the generic rows of a catalogue into the core, wire and material structs a build works
 * with, and keeps the process-wide list of wires read from MAS files. addMasWireFile appends to
 * that list. programBuildCatalogues converts once and keeps that snapshot, while
 * currentBuildCatalogues converts afresh on each call and so sees files added in between.
 */
#include "catalogue/buildcatalogue.h"

#include "catalogue/filereading.h"

#include <cctype>
#include <optional>

namespace varnesk {

namespace {

std::vector<WireSize>& programMasWires() {
    static std::vector<WireSize> wires;
    return wires;
}

} // namespace

// Compares byte by byte in lower case and returns the first match in the order given. The result
// points into the caller's span and lives no longer than it.
const losses::Material* findMaterial(std::span<const losses::Material> materials, std::string_view name) {
    auto lower = [](std::string_view t) {
        std::string out(t);
        for (char& ch : out)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    };
    for (const losses::Material& m : materials)
        if (lower(m.name) == lower(name))
            return &m;
    return nullptr;
}

BuildCatalogues buildCatalogues(const Catalogue& catalogue, std::span<const WireSize> masWires) {
    BuildCatalogues c;
    // A catalogue without a table of this kind gives null, and the list stays empty.
    if (const Table* cores = catalogue.table("core"))
        for (const TableRow& r : cores->rows()) {
            CoreShape s;
            s.name = r.key();
            s.aliases = r.aliases();
            // An empty cell becomes 0, so 0 in these structs means "not given". number() and
            // text() throw std::out_of_range for a column the schema lacks, so the names here must
            // match the schema's.
            s.Ae = r.number("Ae").value_or(0);
            s.le = r.number("le").value_or(0);
            s.Ve = r.number("Ve").value_or(0);
            s.Amin = r.number("Amin").value_or(0);
            s.AL = r.number("AL").value_or(0);
            s.material = r.text("material");
            s.breadth = r.number("breadth").value_or(0);
            s.height = r.number("height").value_or(0);
            s.meanTurn = r.number("MLT").value_or(0);
            s.basis = r.text("basis");
            s.masName = r.text("mas").empty() ? s.name : r.text("mas");
            c.cores.push_back(std::move(s));
        }
    if (const Table* wires = catalogue.table("wire"))
        for (const TableRow& r : wires->rows())
            c.wires.push_back({r.key(), r.text("insulation"), r.number("d").value_or(0),
                               r.number("od").value_or(0), r.text("basis")});
    c.wires.insert(c.wires.end(), masWires.begin(), masWires.end());
    if (const Table* materials = catalogue.table("material"))
        for (const TableRow& r : materials->rows()) {
            losses::Material m;
            m.name = r.key();
            m.maker = r.text("maker");
            m.k = r.number("k").value_or(0);
            m.alpha = r.number("alpha").value_or(0);
            m.beta = r.number("beta").value_or(0);
            m.ct2 = r.number("ct2").value_or(0);
            m.ct1 = r.number("ct1").value_or(0);
            m.ct0 = r.number("ct0").value_or(0);
            m.fMinHz = r.number("fmin").value_or(0);
            m.fMaxHz = r.number("fmax").value_or(0);
            m.bsat100 = r.number("Bsat100").value_or(0);
            m.basis = r.text("basis");
            c.materials.push_back(std::move(m));
        }
    return c;
}

const BuildCatalogues& programBuildCatalogues() {
    static const BuildCatalogues catalogues = buildCatalogues(programCatalogue(), programMasWires());
    return catalogues;
}

BuildCatalogues currentBuildCatalogues() {
    return buildCatalogues(programCatalogue(), programMasWires());
}

bool addMasWireFile(const std::filesystem::path& file, std::vector<SkippedKind>* skipped) {
    const std::string name = file.string();
    std::optional<RegularFile> in;
    std::vector<std::string> leading; // the lines up to the first that is not blank
    try {
        // Built in place, since a RegularFile cannot be copied, and held in an optional declared
        // outside the try block because the rest of the file is read further down.
        in.emplace(name, catalogueMaxBytes, "a catalogue");
        std::string line;
        while (in->nextLine(line)) {
            leading.push_back(line);
            if (line.find_first_not_of(" \t\r\n") != std::string::npos)
                break;
        }
    } catch (const FileReadError&) {
        return false; // the table reader says why it cannot be read
    }
    if (leading.empty() || !looksLikeMasWires(leading.back()))
        return false;
    const NextLine rest = linesOf(*in);
    std::size_t given = 0;
    MasWires read;
    try {
        read = readMasWires(
            [&](std::string_view& line) {
                if (given < leading.size()) {
                    line = leading[given++];
                    return true;
                }
                return rest(line);
            },
            name);
    } catch (const FileReadError& e) {
        // A FileReadError does not name the file, so the name is put in front here. A
        // WireFileError from readMasWires names it already and passes through.
        throw WireFileError(name + ": " + e.what());
    }
    // The shared list grows only after the whole file has been read, so a throw above leaves it as
    // it was.
    std::vector<WireSize>& wires = programMasWires();
    wires.insert(wires.end(), read.wires.begin(), read.wires.end());
    if (skipped)
        *skipped = std::move(read.skippedKinds);
    return true;
}

} // namespace varnesk
