#pragma once
// The files a run writes: the event log, the state dump, the screenshot and
// the audio render (the prefs store keeps the same rules for its file).
//
// An output never replaces what is not its own:
//   - a new path or a regular file is written atomically: into a temporary
//     file beside it, renamed over it once complete, so a reader finds the old
//     file or the whole new one, never a part;
//   - a symlink is followed, and the file it points at is written that way;
//   - a FIFO or a character device (a pipe to a reader, /dev/null, a terminal)
//     is written in place;
//   - anything else (a directory, a block device, a socket) is refused.
//
// Refusals come when the output is opened, before a run starts, as LoadErrors
// (exit code 2): a missing directory, a directory the run may not write in, a
// read-only file, a FIFO nobody reads. A write that fails later (a full disk,
// a failing device) is kept and raised by commit() as an OutputError (exit
// code 1), and the old file stays as it was.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

// A write or close that failed: the message names the file and the error.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Follows a symlink (and a chain of them, relative or absolute) to the path it
// ends at, which need not exist yet. A path that is no symlink comes back as it
// is. Throws LoadError for a loop.
std::string followSymlinks(const std::string& path);

// What a path names, to tell whether two files of a command line are one: the
// device and inode of a file that exists, otherwise the absolute path it would
// be created at (symlinks followed either way).
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
    std::string path;
    // A character device (/dev/null, a terminal) can take any number of outputs at once.
    bool sharable = false;
    bool operator==(const FileIdentity& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && path == o.path;
    }
};
FileIdentity identifyFile(const std::string& path);

class OutputFile {
public:
    // Checks the path and opens it: the temporary file is made now (a regular
    // file or a new path), or the FIFO or device is opened. Throws LoadError.
    explicit OutputFile(std::string path);
    // An output never committed leaves no temporary file behind.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& path() const { return path_; }
    // Written straight into a FIFO or a device rather than replaced.
    bool inPlace() const { return inPlace_; }
    // Whether writeAt() can go back (a pipe cannot).
    bool canSeek() const { return seekable_; }

    // Buffered. The first failure is kept; commit() reports it.
    void write(const void* data, std::size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }
    // Overwrites bytes already written, such as a header whose sizes are known
    // only at the end. Only where canSeek().
    void writeAt(std::uint64_t offset, const void* data, std::size_t size);
    // Everything reaches the disk and takes the path's place. Throws OutputError
    // naming the file and the error of the first write, sync or close that failed.
    void commit();
    bool committed() const { return committed_; }

private:
    void flushBuffer();
    void keepError(const char* what, int err);

    std::string path_;    // as given, for messages
    std::string target_;  // symlinks followed: what is replaced or written in place
    std::string temp_;    // beside target_ until commit()
    int fd_ = -1;
    bool inPlace_ = false, seekable_ = false, committed_ = false;
    unsigned mode_ = 0644;
    std::string error_;
    std::vector<char> buffer_;
};

// A whole file in one go, through an OutputFile. Throws LoadError or OutputError.
void writeOutputFile(const std::string& path, std::string_view bytes);

}  // namespace fb
