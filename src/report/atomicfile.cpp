/*
 * Writes the content to a new file in the target's own directory, flushes it to disk and only then
 * renames it over the target. A failing step ends in a WriteError that names the target, not the
 * temporary file. Once the temporary exists, such a step unlinks it before throwing.
 */
#include "atomicfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace varnesk::report {

namespace {

[[noreturn]] void fail(const std::string& path, int error) {
    throw WriteError("cannot write '" + path + "': " + std::strerror(error));
}

mode_t newFileMode() {
    // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void writeFileAtomically(const std::string& path, std::string_view content) {
    if (path.empty())
        throw WriteError("cannot write a report to an empty file name");
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        fail(path, EISDIR);
    // In the same directory, as rename() cannot cross file systems.
    std::string pattern = dir + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        fail(path, errno);
    const std::string temporary(name.data());
    // Takes errno by value, before close() and unlink() can change it.
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(path, error);
    };
    const char* data = content.data();
    std::size_t left = content.size();
    // write() may accept only part of the data.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // mkstemp() creates the file for its owner alone.
    if (::fchmod(fd, newFileMode()) != 0 || ::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, error);
    }
}

} // namespace varnesk::report
