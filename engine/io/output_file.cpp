/*
 * Output bytes gather in a buffer, go to a temporary file beside the target and take the target's
 * name by a rename in commit(); FIFOs and character devices are opened and written directly. The
 * OutputFile constructor chooses between the two and throws for a path it refuses. After that the
 * first I/O failure stays in error_, turns later writes into no-ops and is thrown by commit().
 * identifyFile() follows symlinks the same way, so two names for one file compare equal.
 */
#include "engine/io/output_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/error.hpp"
#include "engine/io/input_file.hpp"

namespace fb {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

std::string errnoText(int err) { return std::system_category().message(err); }

// A bare name such as "out.log" has an empty parent, which open() and stat() would reject, so it
// becomes ".".
std::string directoryOf(const std::string& path) {
    const std::string dir = fs::path(path).parent_path().string();
    return dir.empty() ? std::string(".") : dir;
}

// The permissions a newly made file gets: 0666 less the process's umask.
unsigned newFileMode() {
    static const unsigned mode = [] {
        // The umask can be read only by setting it, so it is put straight back; the static limits
        // this to the first call. A mask of 022 gives 0644.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return 0666u & ~static_cast<unsigned>(mask);
    }();
    return mode;
}

// Makes the rename itself last through a crash, since syncing the file covers only its contents.
// Failures are ignored because the file is already in place.
void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems cannot sync a directory; the rename happened either way
    ::close(fd);
}

}  // namespace

std::string followSymlinks(const std::string& path) {
    std::string p = path;
    // The kernel's own limit on a chain of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A missing name ends the walk too, so a dangling link yields the path where its file
        // would be created.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0) return p;
        link.resize(static_cast<std::size_t>(n));
        // A relative link counts from the directory holding it, not the working directory: "a/log"
        // pointing to "../x" becomes "a/../x".
        p = fs::path(link).is_absolute() ? link : (fs::path(directoryOf(p)) / link).string();
    }
    throw LoadError(path, "", "is a loop of symbolic links");
}

FileIdentity identifyFile(const std::string& path) {
    std::string target = path;
    try {
        target = followSymlinks(path);
    } catch (const LoadError&) {
    }
    FileIdentity id;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        id.sharable = S_ISCHR(st.st_mode);
        return id;
    }
    // Nothing exists there yet, so the path is the identity: "out.log" and "./out.log" come out
    // the same.
    std::error_code ec;
    fs::path absolute = fs::weakly_canonical(fs::absolute(target, ec), ec);
    id.path = (ec ? fs::path(target) : absolute).lexically_normal().string();
    return id;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    if (path_.empty()) throw LoadError("", "", "an output needs a file name");
    target_ = followSymlinks(path_);
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw LoadError(path_, "", "is a directory, not a file");
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            // Without O_NONBLOCK the open of a FIFO would wait for a reader for ever.
            fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) {
                if (errno == ENXIO) throw LoadError(path_, "", "is a FIFO that nobody is reading");
                throw LoadError(path_, "", "cannot be opened for writing (" + errnoText(errno) + ")");
            }
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
            inPlace_ = true;
            seekable_ = ::lseek(fd_, 0, SEEK_CUR) >= 0;
            return;
        }
        if (!S_ISREG(st.st_mode))
            throw LoadError(path_, "", "is " + describeFileType(st.st_mode) +
                                           "; outputs go to files, FIFOs and character devices only");
        // No write bit for anyone counts as read-only even for root, who could write it anyway.
        if (::access(target_.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)
            throw LoadError(path_, "", "is read-only; it is left as it is");
        // The replacement is a new file that mkostemp makes with mode 0600, so the old permission
        // bits are kept here for fchmod.
        mode_ = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        const std::string dir = directoryOf(target_);
        struct stat ds {};
        if (::stat(dir.c_str(), &ds) != 0)
            throw LoadError(path_, "", "cannot be created: there is no directory " + dir);
        if (!S_ISDIR(ds.st_mode)) throw LoadError(path_, "", "cannot be created: " + dir + " is not a directory");
        mode_ = newFileMode();
    } else {
        throw LoadError(path_, "", "cannot be written (" + errnoText(errno) + ")");
    }

    // The temporary file shares the target's directory because rename() cannot cross file systems.
    std::string pattern = target_ + ".part-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        // Saved first, because building the message may change errno.
        const int err = errno;
        throw LoadError(path_, "", "cannot be written: no file can be made in " + directoryOf(target_) + " (" +
                                       errnoText(err) + ")");
    }
    temp_ = pattern;
    ::fchmod(fd_, mode_);
    seekable_ = true;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::keepError(const char* what, int err) {
    if (error_.empty()) error_ = std::string(what) + " failed: " + errnoText(err);
}

void OutputFile::flushBuffer() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    // write() may take only part: if 4096 of 65536 bytes go out, the loop continues with the
    // remaining 61440.
    while (left > 0 && error_.empty()) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            keepError("write", errno);
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Cleared even after a failure; the unwritten rest no longer matters, as commit() will throw.
    buffer_.clear();
}

void OutputFile::write(const void* data, std::size_t size) {
    if (!error_.empty() || fd_ < 0) return;
    const char* bytes = static_cast<const char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    if (buffer_.size() >= kBufferBytes) flushBuffer();
}

void OutputFile::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (!error_.empty() || fd_ < 0) return;
    // Buffered bytes go out first, or a later flush could land on top of this patch. pwrite leaves
    // the file position alone, so write() still continues at the end.
    flushBuffer();
    const char* p = static_cast<const char*>(data);
    while (size > 0 && error_.empty()) {
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            keepError("write", errno);
            break;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

void OutputFile::commit() {
    if (committed_) return;
    if (fd_ < 0) throw OutputError(path_ + ": cannot write (the file is closed)");
    flushBuffer();
    // Synced before the rename, so a crash cannot leave the target's name on incomplete data.
    if (error_.empty() && !inPlace_ && ::fsync(fd_) != 0) keepError("sync", errno);
    // The close comes first in the condition so that it runs even after an earlier error.
    if (::close(fd_) != 0 && error_.empty()) keepError("close", errno);
    fd_ = -1;
    if (error_.empty() && !inPlace_ && ::rename(temp_.c_str(), target_.c_str()) != 0) keepError("rename", errno);
    if (!error_.empty()) {
        if (!temp_.empty()) ::unlink(temp_.c_str());
        // Emptied so the destructor does not unlink again. With fd_ at -1, another commit() throws
        // instead of retrying.
        temp_.clear();
        throw OutputError(path_ + ": cannot write (" + error_ + ")" +
                          (inPlace_ ? std::string() : std::string("; what was there is left as it was")));
    }
    if (!inPlace_) syncDirectory(directoryOf(target_));
    temp_.clear();
    committed_ = true;
}

void writeOutputFile(const std::string& path, std::string_view bytes) {
    OutputFile out(path);
    out.write(bytes);
    out.commit();
}

}  // namespace fb
