#include "engine/services/prefs.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include "engine/core/error.hpp"
#include "engine/io/input_file.hpp"
#include "engine/io/output_file.hpp"

namespace fb {

// ---------------------------------------------------------------- values

int PrefsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

std::string PrefsStore::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

// The value is on disk (in the journal) before anyone hears of it, so a
// listener that reopens the store sees what it was told.
void PrefsStore::setInt(const std::string& key, int value) {
    auto& slot = values_[key];
    slot = value;
    changed(key, &slot);
    if (onSet) onSet(key, nlohmann::json(value));
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    auto& slot = values_[key];
    slot = value;
    changed(key, &slot);
    if (onSet) onSet(key, nlohmann::json(value));
}

// Deleting is not a set: `onSet` stays quiet, but the file still follows.
void PrefsStore::deleteKey(const std::string& key) {
    if (values_.erase(key) != 0) changed(key, nullptr);
}

namespace {

nlohmann::json toJsonValue(const PrefsStore::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    return std::get<std::string>(v);
}

const char* typeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::binary: return "binary data";
        case nlohmann::json::value_t::discarded: return "nothing";
        default: return "a number";
    }
}

// JSON Pointer escaping, so that a key holding '/' or '~' still names itself.
std::string pointerTo(const std::string& key) {
    std::string out = "/";
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

}  // namespace

nlohmann::json PrefsStore::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values_) out[key] = toJsonValue(value);
    return out;
}

std::map<std::string, PrefsStore::Value> parsePrefsJson(const std::string& text, const std::string& file) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // parse_error for bad syntax, out_of_range for a number like 1e999.
        // Drop the library's "[json.exception.parse_error.101] " tag; keep where and why.
        std::string what = e.what();
        auto tagEnd = what.find("] ");
        throw LoadError(file, "", tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    }
    if (!doc.is_object())
        throw LoadError(file, "", std::string("expected an object of ints and strings, found ") + typeName(doc));

    std::map<std::string, PrefsStore::Value> values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_integer()) {
            // Integers arrive as int64 or uint64; anything past 32 bits was not
            // written by us and cannot be read back as an int.
            bool fits = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                            : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
            if (!fits) throw LoadError(file, pointerTo(key), "integer " + value.dump() + " is outside the 32-bit range");
            values.emplace(key, static_cast<int>(value.get<std::int64_t>()));
        } else if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (value.is_number_float()) {
            throw LoadError(file, pointerTo(key),
                            "expected an integer or a string, found the number " + value.dump() +
                                " (not a 32-bit integer)");
        } else {
            throw LoadError(file, pointerTo(key), std::string("expected an integer or a string, found ") + typeName(value));
        }
    }
    return values;
}

std::string formatPrefsJson(const std::map<std::string, PrefsStore::Value>& values) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values) out[key] = toJsonValue(value);
    // `replace` keeps a stray non-UTF-8 byte from making the whole save throw.
    return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// ---------------------------------------------------------------- journal lines

std::string prefsJournalLine(const std::string& key, const PrefsStore::Value* value) {
    nlohmann::json line = {{"key", key}};
    if (!value) line["delete"] = true;
    else if (const int* i = std::get_if<int>(value)) line["int"] = *i;
    else line["string"] = std::get<std::string>(*value);
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::size_t replayPrefsJournal(const std::string& text, std::map<std::string, PrefsStore::Value>& values) {
    std::size_t applied = 0, start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // A line without its newline is a write that was cut short: it never returned.
        if (end == std::string::npos) break;
        const nlohmann::json line = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                          text.begin() + static_cast<std::ptrdiff_t>(end), nullptr,
                                                          false);
        start = end + 1;
        if (!line.is_object() || line.size() != 2 || !line.contains("key") || !line["key"].is_string()) break;
        const std::string key = line["key"].get<std::string>();
        if (line.contains("delete") && line["delete"] == true) {
            values.erase(key);
        } else if (line.contains("int") && line["int"].is_number_integer() &&
                   line["int"].get<std::int64_t>() >= INT_MIN && line["int"].get<std::int64_t>() <= INT_MAX &&
                   !(line["int"].is_number_unsigned() && line["int"].get<std::uint64_t>() > std::uint64_t(INT_MAX))) {
            values[key] = static_cast<int>(line["int"].get<std::int64_t>());
        } else if (line.contains("string") && line["string"].is_string()) {
            values[key] = line["string"].get<std::string>();
        } else {
            break;
        }
        ++applied;
    }
    return applied;
}

// ---------------------------------------------------------------- the file store

namespace {

using LogFn = std::function<void(const std::string&)>;

std::string errnoText(int err) { return std::system_category().message(err); }

// Returns 0 or the errno of the failure.
int writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// Makes a rename, a new entry or a removal in `dir` durable.
int syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int rc = ::fsync(fd);
    int err = rc < 0 ? errno : 0;
    ::close(fd);
    // Some file systems cannot sync a directory; the rename itself still happened.
    return err == EINVAL ? 0 : err;
}

std::string directoryOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? std::string(".") : dir;
}

// Opens a file for writing in the store's directory, making the directory
// first when it is missing (a fresh --prefs location, a first run).
int openInDirectory(const std::string& path, int flags, const std::string& dir) {
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0 || errno != ENOENT) return fd;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        errno = ec.value();
        return -1;
    }
    syncDirectory(directoryOf(dir));
    return ::open(path.c_str(), flags, 0666);
}

class FilePrefsStore : public PrefsStore {
public:
    FilePrefsStore(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {}
    ~FilePrefsStore() override {
        flush();
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (writer_.joinable()) writer_.join();
        if (journalFd_ >= 0) ::close(journalFd_);
    }

    void load();

    void endFrame() override {
        sayQueued();
        if (frame_.empty()) return;
        if (journalFd_ >= 0) ::close(journalFd_);
        journalFd_ = -1;
        Batch batch{std::move(frame_), std::move(journalPath_)};
        frame_.clear();
        journalPath_.clear();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(batch));
        }
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
        wake_.notify_one();
    }

    void flush() override {
        endFrame();
        {
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
        }
        sayQueued();
    }

    bool saveFailed() const override { return failed_.load(); }

protected:
    void changed(const std::string& key, const Value* value) override {
        if (leaveAlone_) return;
        frame_.push_back({key, value ? std::optional<Value>(*value) : std::nullopt});
        if (journalFd_ < 0 && journalPath_.empty()) {
            journalPath_ = target_ + ".journal." + std::to_string(nextJournal_++);
            journalFd_ = openInDirectory(journalPath_, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC,
                                         directoryOf(target_));
            if (journalFd_ < 0) {
                saveFailedWith(errno);
                journalPath_.clear();
                return;
            }
        }
        if (journalFd_ < 0) return;  // this frame's journal already failed: the writer still tries the file
        // One write per line: once it returns the kernel has the line, whatever becomes of the process.
        if (const int err = writeAll(journalFd_, prefsJournalLine(key, value)); err != 0) {
            saveFailedWith(err);
            ::close(journalFd_);
            journalFd_ = -1;
        }
    }

private:
    struct Change {
        std::string key;
        std::optional<Value> value;  // none: deleted
    };
    struct Batch {
        std::vector<Change> changes;
        std::string journal;  // the journal that holds them, when it could be made
    };

    void say(const std::string& line) const {
        if (log_) log_(line);
        else std::fprintf(stderr, "%s\n", line.c_str());
    }

    // Said once per run of failures: a full disk should not flood the log.
    std::string failureLine(int err) const {
        return "prefs: could not save " + path_ + " (" + errnoText(err) + "); the values live on in memory";
    }
    void saveFailedWith(int err) {
        failed_ = true;
        if (!reported_.exchange(true)) say(failureLine(err));
    }

    // Lines from the writer thread are said on the game thread.
    void sayQueued() {
        std::vector<std::string> lines;
        {
            std::lock_guard lock(mutex_);
            lines.swap(messages_);
        }
        for (const auto& line : lines) say(line);
    }

    void writerLoop() {
        for (;;) {
            std::vector<Batch> batches;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) return;
                // Whatever piled up while the last write was going on goes in one write.
                for (auto& b : queue_) batches.push_back(std::move(b));
                queue_.clear();
                busy_ = true;
            }
            for (auto& batch : batches) {
                for (auto& c : batch.changes) {
                    if (c.value) written_[c.key] = std::move(*c.value);
                    else written_.erase(c.key);
                }
                if (!batch.journal.empty()) covered_.push_back(std::move(batch.journal));
            }
            saveWritten();
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
            }
            idle_.notify_all();
        }
    }

    // Writes written_ and, once it is in place, drops the journals it covers
    // (oldest first, so whatever a kill leaves is a later run of them).
    void saveWritten() {
        const int err = writeAtomically(formatPrefsJson(written_));
        if (err != 0) {
            failed_ = true;
            if (!reported_.exchange(true)) {
                std::lock_guard lock(mutex_);
                messages_.push_back(failureLine(err));
            }
            return;
        }
        for (const auto& journal : covered_) ::unlink(journal.c_str());
        // The removals reach the disk before any later file does, so a power
        // cut can never replay an old journal over newer values.
        if (!covered_.empty()) syncDirectory(directoryOf(target_));
        covered_.clear();
        reported_ = false;
    }

    void setAside(const std::string& fault) {
        const std::string aside = target_ + ".corrupt";
        if (leaveAlone_) {
            say("prefs: " + path_ + " is corrupt (" + fault + "); it is read-only, so it is left as it is, starting empty");
        } else if (::rename(target_.c_str(), aside.c_str()) == 0) {
            syncDirectory(directoryOf(target_));
            say("prefs: " + path_ + " is corrupt (" + fault + "); set aside as " + path_ + ".corrupt, starting empty");
        } else {
            say("prefs: " + path_ + " is corrupt (" + fault + "); could not set it aside (" + errnoText(errno) +
                "), starting empty");
        }
    }

    // The whole object goes to "<file>.tmp", reaches the disk, and only then
    // replaces the old file in one rename: a crash at any point leaves either
    // the old file or the new one, never a mix. The file keeps its permissions.
    int writeAtomically(const std::string& text) {
        const std::string tmp = target_ + ".tmp";
        struct stat old {};
        const bool existed = ::stat(target_.c_str(), &old) == 0;
        int fd = openInDirectory(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, directoryOf(target_));
        if (fd < 0) return errno;
        if (existed) ::fchmod(fd, old.st_mode & 07777);
        int err = writeAll(fd, text);
        if (err == 0 && ::fsync(fd) < 0) err = errno;
        if (::close(fd) < 0 && err == 0) err = errno;
        if (err == 0 && ::rename(tmp.c_str(), target_.c_str()) < 0) err = errno;
        if (err != 0) {
            ::unlink(tmp.c_str());
            return err;
        }
        return syncDirectory(directoryOf(target_));
    }

    // "<file>.journal.N" beside the file, oldest first.
    std::vector<std::pair<std::uint64_t, std::string>> journals() const {
        std::vector<std::pair<std::uint64_t, std::string>> found;
        const std::string prefix = std::filesystem::path(target_).filename().string() + ".journal.";
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(directoryOf(target_), ec)) {
            const std::string name = e.path().filename().string();
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string number = name.substr(prefix.size());
            if (number.size() > 18 || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            found.emplace_back(std::stoull(number), e.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string path_;    // as given, for messages
    std::string target_;  // symlinks followed: the file read and replaced
    LogFn log_;
    // The file could not be read, or may not be written: it is never touched.
    bool leaveAlone_ = false;

    // Game thread.
    std::vector<Change> frame_;
    int journalFd_ = -1;
    std::string journalPath_;
    std::uint64_t nextJournal_ = 0;

    // Shared with the writer.
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Batch> queue_;
    bool busy_ = false, stop_ = false;
    std::vector<std::string> messages_;
    std::atomic<bool> failed_{false}, reported_{false};
    std::thread writer_;

    // Writer thread (and load(), before the writer starts).
    std::map<std::string, Value> written_;
    std::vector<std::string> covered_;
};

void FilePrefsStore::load() {
    target_ = followSymlinks(path_);
    std::string text;
    // Throws LoadError for a directory, a FIFO, a device or an oversized file.
    const int err = readRegularFile(target_, text);
    if (err == 0) {
        struct stat st {};
        // No write bit for anyone is read-only even for root, who could write it anyway.
        if (::access(target_.c_str(), W_OK) != 0 || (::stat(target_.c_str(), &st) == 0 && (st.st_mode & 0222) == 0)) {
            leaveAlone_ = true;
            say("prefs: " + path_ + " is read-only; it is left as it is, and what this run sets lives only in memory");
        }
        try {
            values_ = parsePrefsJson(text, path_);
        } catch (const LoadError& e) {
            setAside(e.jsonPath().empty() ? e.fault() : "at " + e.jsonPath() + ": " + e.fault());
        }
    } else if (err == ENOTDIR) {
        say("prefs: cannot read " + path_ + " (" + errnoText(err) + "); starting empty");
    } else if (err != ENOENT) {
        // The file is there but cannot be read: writing now would lose every value in it.
        leaveAlone_ = true;
        say("prefs: cannot read " + path_ + " (" + errnoText(err) +
            "); it is left as it is, and what this run sets lives only in memory");
        return;
    }

    // Journals a killed run left: replayed in order over the file, then folded into it.
    const auto found = journals();
    for (const auto& [number, journal] : found) {
        std::string lines;
        try {
            if (readRegularFile(journal, lines) != 0) continue;
        } catch (const LoadError& e) {
            say("prefs: " + std::string(e.what()) + "; it is not replayed");
            continue;
        }
        replayPrefsJournal(lines, values_);
        nextJournal_ = std::max(nextJournal_, number + 1);
    }
    written_ = values_;
    if (found.empty() || leaveAlone_) return;
    for (const auto& f : found) covered_.push_back(f.second);
    saveWritten();
    sayQueued();
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::openFile(const std::string& path,
                                                 const std::function<void(const std::string&)>& log) {
    auto store = std::make_unique<FilePrefsStore>(path, log);
    store->load();
    return store;
}

std::string PrefsStore::defaultPath() {
    // SDL_GetPrefPath needs no SDL_Init; it creates the directory and ends it with a separator.
    char* dir = SDL_GetPrefPath("fidgetbox", "fidgetbox");
    if (!dir) return {};
    std::string path = std::string(dir) + "prefs.json";
    SDL_free(dir);
    return path;
}

}  // namespace fb
