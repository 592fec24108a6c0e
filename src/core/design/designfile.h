#pragma once

#include "catalogue/buildcatalogue.h"
#include "catalogue/filereading.h"
#include "design/session.h"
#include "model/chain.h"
#include "number/decimalsymbol.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

class PageSpec;

// A design as a .varnesk file keeps it: JSON in the shape of varnesk-cli --json,
//   {"page": "psr", "decimalSymbol": ".", "fields": {"ACVmin": "90", ...}, "computed": ["n", ...],
//    "checkParameters": {"switchRating": 650, ...},
//    "buildRequest": {"core": "EE 19", "material": "", "insulation": "margin", "arrangement": "ps",
//                     "enamel": "grade2", "settings": {"J": 5, ...}}}
// with every field of the page, the result fields that held computed values (a result nothing
// computed shows only its "0", which the checks do not judge), the values the checks compare
// with and what the transformer is built with (an empty core: none chosen; an empty material: the
// core's own). The numbers of the last two are JSON numbers, whatever the decimal symbol. A file
// without them (as files were written before they were kept) takes their defaults, and so does
// a parameter or setting it leaves out. The command line's other keys ("units", "stops",
// "checks", "explain") are read past, so its output opens too.
struct SavedDesign {
    const PageSpec* page = nullptr;
    DecimalSymbol symbol;           // the one the texts are written with
    std::vector<std::string> texts; // by FieldId
    std::vector<bool> computed;     // by FieldId; inputs always count as computed
    CheckOptions checks;
    BuildChoice build;
};

// A design file that cannot be read or written; what() says why, naming the file where there is one.
// Control characters of the file's text are shown escaped.
class DesignFileError : public std::runtime_error {
  public:
    explicit DesignFileError(const std::string& what) : std::runtime_error(printable(what)) {}
};

// The limits of a design file: nothing a design needs comes near them.
constexpr std::size_t designFileMaxBytes = 1 << 20;
constexpr std::size_t designTextMaxBytes = 1000;

// The file's text for the page's texts as they stand. `computed` says which result fields hold
// computed values (null: all of them). Throws DesignFileError for a text longer than a design
// file keeps, naming the field, so that every file written can be opened again.
std::string designFileText(const PageSpec& page, const FieldTexts& texts, DecimalSymbol symbol,
                           const std::function<bool(FieldId)>& computed = nullptr);

// The file's text for the whole design a session holds: its texts, which results it computed,
// its check options and its build choice. Throws DesignFileError as above.
std::string designFileText(const DesignSession& session);

// Reads a file's text; throws DesignFileError with the fault.
SavedDesign parseDesign(std::string_view content);

// Rewrites the texts in the notation of another decimal symbol: each number's separator is
// replaced, and every text must read as the same number (or as no number) afterwards. Throws
// DesignFileError naming the first text that would read differently ("1.5" in a file written
// with "," is no number there, but would be one with ".").
void convertDecimalSymbol(SavedDesign& design, DecimalSymbol to);

// Refuses a build request naming a core, material or wire class (enamel) that the catalogues lack,
// as the command line's options do. Throws DesignFileError.
void checkBuildParts(const BuildChoice& choice, const BuildCatalogues& catalogues);

// Reads, checks and converts a design file: a regular file of at most designFileMaxBytes whose
// build request names parts of the program's catalogues (currentBuildCatalogues()).
// Throws DesignFileError "PATH: fault".
SavedDesign openDesignFile(const std::string& path, DecimalSymbol symbol);

// Sets the page's texts to the design's, in panel order.
void applyDesign(const SavedDesign& design, FieldTexts& texts);
// Sets the session's texts, computed results, check options and build choice to the design's.
void applyDesign(const SavedDesign& design, DesignSession& session);

} // namespace varnesk
