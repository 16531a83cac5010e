#include "engine/io/input_file.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/error.hpp"

namespace fb {

std::string describeFileType(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG: return "a regular file";
        case S_IFDIR: return "a directory";
        case S_IFIFO: return "a FIFO";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        case S_IFSOCK: return "a socket";
        case S_IFLNK: return "a symbolic link";
        default: return "not a file";
    }
}

namespace {

std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// What a path must be to be read: refused here, with the reason, when it is not.
void requireReadable(const std::string& path, const struct stat& st, std::size_t limit) {
    if (S_ISDIR(st.st_mode)) throw LoadError(path, "", "is a directory, not a file");
    if (!S_ISREG(st.st_mode))
        throw LoadError(path, "", "is " + describeFileType(st.st_mode) + ", not a regular file; it is not read");
    if (static_cast<std::uint64_t>(st.st_size) > limit)
        throw LoadError(path, "", "is too large (" + std::to_string(st.st_size) + " bytes; files of at most " +
                                      megabytes(limit) + " are read)");
}

}  // namespace

int readRegularFile(const std::string& path, std::string& out, std::size_t limit) {
    // Looked at before it is opened: opening a device can have effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    requireReadable(path, st, limit);
    // O_NONBLOCK: should a FIFO be swapped in after the check, the open still returns.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return errno;
    requireReadable(path, st, limit);

    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same cap.
        if (out.size() > limit)
            throw LoadError(path, "", "is too large (more than " + megabytes(limit) + "; files of at most " +
                                          megabytes(limit) + " are read)");
    }
    return 0;
}

std::string readInputFile(const std::string& path, std::size_t limit) {
    std::string text;
    if (const int err = readRegularFile(path, text, limit); err != 0)
        throw LoadError(path, "", "cannot be opened (" + std::system_category().message(err) + ")");
    return text;
}

}  // namespace fb
