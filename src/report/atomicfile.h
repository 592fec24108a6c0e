#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnesk::report {

// A file that could not be written; what() names the file and the reason.
class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes the content to a temporary file beside `path` and renames it into place, so that
// `path` holds either its old content or all of the new one, never a part. A file saved over
// keeps its mode and, as far as the process may give it, its owner; a new file gets the
// permissions a new file gets (0666 less the umask). A symbolic link is written through: the file
// it leads to is replaced in its own folder and the link stays. A destination that exists and is
// no regular file (a folder, a device, a pipe, a socket) is refused. Throws WriteError.
void writeFileAtomically(const std::string& path, std::string_view content);

// What `path` is when it exists and is no regular file, even through links: "a folder", "a
// device", "a pipe (FIFO)", "a socket"; nothing for a regular file or a name not taken.
std::optional<std::string> notRegularFile(const std::string& path);

} // namespace varnesk::report
