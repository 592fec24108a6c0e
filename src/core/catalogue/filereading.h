#pragma once

// What every reader of a user's file keeps to: regular files of a bounded size, JSON of a bounded
// depth, and messages that quote the file's text only as a short excerpt with its control
// characters escaped.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnesk {

// The deepest nesting of JSON objects and lists a reader takes. The deepest file the program
// reads or writes nests 9 levels (a MAS document's waveform data in its operating points); a
// design file nests 3, a MAS wire line 2 and a table line 1. Refused before the parser builds a value, so
// that nothing recurses over a deep document (its destruction, a message quoting it).
constexpr int jsonDepthLimit = 64;

// The largest files the readers take besides a design file's 1 MiB: a MAS document of a hundred
// operating points with three windings' two waveforms of 1,000 samples each is about 12 MB; a
// catalogue of a hundred thousand rows of 300 bytes about 30 MB.
constexpr std::size_t masDocumentMaxBytes = std::size_t{32} << 20;
constexpr std::size_t catalogueMaxBytes = std::size_t{64} << 20;

// The text as a table cell or a message shows it: control characters as visible escapes ("\n",
// "\t", "\x1b"), everything else as it is.
std::string printable(std::string_view text);

// The text for a message: at most 40 bytes of it (cut on a character's bound, then "…") with its
// control characters escaped; quotedExcerpt puts it in single quotes.
std::string excerpt(std::string_view text);
std::string quotedExcerpt(std::string_view text);

// The byte offset of the first '[' or '{' that opens a level deeper than jsonDepthLimit, outside
// strings; nothing for JSON of a depth the readers take.
std::optional<std::size_t> tooDeepAt(std::string_view json);
// What a message says of such JSON, `holder` what a file of its kind is: "objects and lists nested
// more than 64 levels deep, far more than a design file holds".
std::string tooDeepText(std::string_view holder);

// A file that could not be read. error() is the errno of a failed call, 0 for a file that is
// not one to read (a folder, a device, too large); what() says which, without the file's name.
class FileReadError : public std::runtime_error {
  public:
    FileReadError(int error, const std::string& what) : std::runtime_error(what), error_(error) {}
    int error() const { return error_; }

  private:
    int error_;
};

// A regular file (symbolic links followed) opened for reading at most `maxBytes`: a folder, a
// named pipe, a device or a socket is refused when opened, before any of it is read, and a file
// that grows past the limit when the read reaches it. Throws FileReadError; `kind` names what
// the file should have been in its sentences ("a design file": "a folder, not a design file").
class RegularFile {
  public:
    RegularFile(const std::string& path, std::size_t maxBytes, std::string_view kind);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The next line with its '\n' (the last may lack it); false at the end of the file.
    bool nextLine(std::string& line);
    // The rest of the file.
    std::string readAll();

  private:
    bool fill();

    int fd_ = -1;
    std::size_t maxBytes_;
    std::string kind_;
    std::size_t read_ = 0;
    std::string buffer_;
    std::size_t at_ = 0;
    bool end_ = false;
};

// Lines one at a time, each with its '\n' where it has one, valid until the next call; false at
// the end.
using NextLine = std::function<bool(std::string_view& line)>;
NextLine linesOf(std::string_view text);
NextLine linesOf(RegularFile& file);

} // namespace varnesk
