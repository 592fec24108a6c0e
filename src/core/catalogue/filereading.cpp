/*
 * Supplies what the file readers share: size-limited reading of regular files, lines from a file
 * or from memory, a nesting check for JSON, and text made fit for messages. RegularFile holds a
 * descriptor and a buffer whose unread part starts at at_; nextLine and readAll take from it and
 * call fill for more. The linesOf overloads hide whether lines come from memory or from a file.
 */
#include "catalogue/filereading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnesk {

// Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 characters whole.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            out.push_back(c);
        } else if (c == '\n') {
            out.append("\\n");
        } else if (c == '\r') {
            out.append("\\r");
        } else if (c == '\t') {
            out.append("\\t");
        } else {
            // Five bytes hold the backslash, the x, two hex digits and the terminating zero.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", b);
            out.append(escape);
        }
    }
    return out;
}

std::string excerpt(std::string_view text) {
    constexpr std::size_t longest = 40;
    if (text.size() <= longest)
        return printable(text);
    // text[cut] is the first byte left out. If a two-byte character fills bytes 39 and 40, byte 40
    // is a continuation byte, so cut drops to 39 and the whole character goes.
    std::size_t cut = longest;
    // Back to the first byte of a UTF-8 character, so that no character is cut in two.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return printable(text.substr(0, cut)) + "…";
}

std::string quotedExcerpt(std::string_view text) {
    std::string out = "'";
    out.append(excerpt(text)).append("'");
    return out;
}

// Counts levels without pairing brackets by kind; malformed text is left to the parser. In a line
// of 65 '[' the last one is returned, at offset 64.
std::optional<std::size_t> tooDeepAt(std::string_view json) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Closing brackets count only above depth 0, so stray ones in front cannot offset
            // later nesting.
            if (++depth > jsonDepthLimit)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::string tooDeepText(std::string_view holder) {
    return "objects and lists nested more than " + std::to_string(jsonDepthLimit) +
           " levels deep, far more than " + std::string(holder) + " holds";
}

RegularFile::RegularFile(const std::string& path, std::size_t maxBytes, std::string_view kind)
    : maxBytes_(maxBytes), kind_(kind) {
    // Not blocking: a named pipe in place of a file must not hang the program.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        throw FileReadError(errno, std::strerror(errno));
    struct stat info {};
    // errno is saved before close(), which may overwrite it. The descriptor is closed by hand
    // because a destructor does not run when its constructor throws.
    const int error = ::fstat(fd_, &info) != 0 ? errno : 0;
    if (error != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        if (error != 0)
            throw FileReadError(error, std::strerror(error));
        throw FileReadError(0, S_ISDIR(info.st_mode) ? "a folder, not " + kind_ : "not a regular file");
    }
}

RegularFile::~RegularFile() {
    ::close(fd_);
}

// Reads the next block; false at the end. One byte past the limit tells a file that is too
// long, whatever its size said when it was opened.
bool RegularFile::fill() {
    if (end_)
        return false;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileReadError(errno, std::strerror(errno));
        if (n == 0) {
            end_ = true;
            return false;
        }
        // A file of exactly maxBytes_ bytes passes; the next byte read makes it throw.
        read_ += static_cast<std::size_t>(n);
        if (read_ > maxBytes_)
            throw FileReadError(0, "larger than " + std::to_string(maxBytes_ >> 20) + " MiB, too large for " +
                                       kind_);
        // Dropping the consumed bytes keeps the buffer to the unread rest plus one block. nextLine
        // relies on this shift for its search position.
        buffer_.erase(0, at_);
        at_ = 0;
        buffer_.append(block, static_cast<std::size_t>(n));
        return true;
    }
}

bool RegularFile::nextLine(std::string& line) {
    std::size_t searched = at_;
    for (;;) {
        const std::size_t end = buffer_.find('\n', searched);
        if (end != std::string::npos) {
            line.assign(buffer_, at_, end + 1 - at_);
            at_ = end + 1;
            return true;
        }
        // Bytes already searched are not searched again. With at_ at 10 and 100 bytes buffered,
        // the 90 unread bytes move to the front and the search goes on at 90.
        searched = buffer_.size() - at_; // fill() moves the unread bytes to the front
        if (!fill())
            break;
    }
    // A file that ends in '\n' gives no extra empty line; a last line without one is still
    // returned.
    if (at_ == buffer_.size())
        return false;
    line.assign(buffer_, at_);
    at_ = buffer_.size();
    return true;
}

std::string RegularFile::readAll() {
    while (fill()) {
    }
    std::string rest = buffer_.substr(at_);
    at_ = buffer_.size();
    return rest;
}

NextLine linesOf(std::string_view text) {
    // The lambda keeps its own view of what is left, so the text behind it must outlive the
    // returned function.
    return [text](std::string_view& line) mutable {
        if (text.empty())
            return false;
        const std::size_t end = text.find('\n');
        const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
        line = text.substr(0, size);
        text.remove_prefix(size);
        return true;
    };
}

NextLine linesOf(RegularFile& file) {
    // The view handed out points into held, which the next call overwrites. The file is captured
    // by reference and must outlive the function.
    return [&file, held = std::string()](std::string_view& line) mutable {
        if (!file.nextLine(held))
            return false;
        line = held;
        return true;
    };
}

} // namespace varnesk
