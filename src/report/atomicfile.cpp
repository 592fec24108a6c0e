#include "atomicfile.h"

#include <cerrno>
#include <climits>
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

// What a destination that is no regular file is, in the words of its refusal.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "something other than a file";
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links ends at, each relative target read from its link's folder:
// the file is replaced in its own folder and the links stay links. A name that is no link is
// its own end; a chain longer than the system follows is refused as opening it would be.
std::string linkTarget(const std::string& path) {
    std::string at = path;
    for (int hops = 0;; ++hops) {
        struct stat s {};
        if (::lstat(at.c_str(), &s) != 0 || !S_ISLNK(s.st_mode))
            return at;
        if (hops == 40)
            fail(path, ELOOP);
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size() - 1);
        if (n < 0)
            fail(path, errno);
        const std::string next(target.data(), static_cast<std::size_t>(n));
        at = next.starts_with('/') ? next : folderOf(at) + next;
    }
}

} // namespace

std::optional<std::string> notRegularFile(const std::string& path) {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0 || S_ISREG(s.st_mode))
        return std::nullopt;
    return kindOf(s.st_mode);
}

void writeFileAtomically(const std::string& given, std::string_view content) {
    if (given.empty())
        throw WriteError("cannot write a report to an empty file name");
    // A device, a pipe, a folder or a socket would be replaced by a regular file: refused, whether
    // named or reached through links (/proc/self/fd/1 is a link to the standard output).
    if (const std::optional<std::string> kind = notRegularFile(given))
        throw WriteError("cannot write '" + given + "': it is " + *kind + ", not a regular file");
    struct stat existing {};
    const bool exists = ::stat(given.c_str(), &existing) == 0;
    const std::string path = linkTarget(given);
    // A link of /proc to an open file may name none that a folder holds ("/tmp/x (deleted)").
    struct stat reached {};
    if (exists && (::stat(path.c_str(), &reached) != 0 || reached.st_dev != existing.st_dev ||
                   reached.st_ino != existing.st_ino))
        throw WriteError("cannot write '" + given +
                         "': the file it leads to has no name in a folder to replace");
    const std::string dir = folderOf(path);
    const std::string base = path.substr(dir.size());
    if (base.empty() || base == "." || base == "..")
        fail(given, EISDIR);
    std::string pattern = dir + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        fail(given, errno);
    const std::string temporary(name.data());
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(given, error);
    };
    const char* data = content.data();
    std::size_t left = content.size();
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
    // A file saved over keeps its owner and its mode (a private design stays private); the owner
    // only as far as this process may give it, as a user may not give a file away. The mode
    // follows the owner, which clears the set-user and set-group bits.
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        [[maybe_unused]] const int keptGroup = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    }
    const mode_t mode = exists ? existing.st_mode & 07777 : newFileMode();
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(given, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(given, error);
    }
}

} // namespace varnesk::report
