#include "engine/services/prefs.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include "engine/core/error.hpp"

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

// The value is on disk before anyone hears of it, so a listener that reads the
// file back sees what it was told.
void PrefsStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    commit();
    if (onSet) onSet(key, nlohmann::json(value));
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    commit();
    if (onSet) onSet(key, nlohmann::json(value));
}

// Deleting is not a set: `onSet` stays quiet, but the file still follows.
void PrefsStore::deleteKey(const std::string& key) {
    if (values_.erase(key) != 0) commit();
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

// ---------------------------------------------------------------- the file store

namespace {

using LogFn = std::function<void(const std::string&)>;

std::string errnoText(int err) { return std::system_category().message(err); }

// Returns 0 and fills `out`, or the errno of the failure.
int readWholeFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    out.clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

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

// Makes a rename or a new entry in `dir` durable.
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

class FilePrefsStore : public PrefsStore {
public:
    FilePrefsStore(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {}

    void say(const std::string& line) const {
        if (log_) log_(line);
        else std::fprintf(stderr, "%s\n", line.c_str());
    }

    void load() {
        std::string text;
        int err = readWholeFile(path_, text);
        if (err == ENOENT) return;  // first run: the file appears with the first set
        if (err != 0) {
            say("prefs: cannot read " + path_ + " (" + errnoText(err) + "); starting empty");
            return;
        }
        try {
            values_ = parsePrefsJson(text, path_);
        } catch (const LoadError& e) {
            setAside(e.jsonPath().empty() ? e.fault() : "at " + e.jsonPath() + ": " + e.fault());
        }
    }

protected:
    // The whole object goes to "<path>.tmp", reaches the disk, and only then
    // replaces the old file in one rename: a crash at any point leaves either
    // the old file or the new one, never a mix.
    void commit() override {
        int err = writeAtomically(formatPrefsJson(values_));
        if (err == 0) {
            failing_ = false;
        } else if (!failing_) {
            // Said once per run of failures: a full disk should not flood the log.
            failing_ = true;
            say("prefs: could not save " + path_ + " (" + errnoText(err) + "); the values live on in memory");
        }
    }

private:
    void setAside(const std::string& fault) {
        const std::string aside = path_ + ".corrupt";
        if (::rename(path_.c_str(), aside.c_str()) == 0) {
            syncDirectory(directoryOf(path_));
            say("prefs: " + path_ + " is corrupt (" + fault + "); set aside as " + aside + ", starting empty");
        } else {
            say("prefs: " + path_ + " is corrupt (" + fault + "); could not set it aside (" + errnoText(errno) +
                "), starting empty");
        }
    }

    int openTemp(const std::string& tmp) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != ENOENT) return fd;
        // The directory is missing (a fresh --prefs location, a first run): make it.
        std::error_code ec;
        std::filesystem::path dir = directoryOf(path_);
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            errno = ec.value();
            return -1;
        }
        syncDirectory(directoryOf(dir.string()));
        return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }

    int writeAtomically(const std::string& text) {
        const std::string tmp = path_ + ".tmp";
        int fd = openTemp(tmp);
        if (fd < 0) return errno;
        int err = writeAll(fd, text);
        if (err == 0 && ::fsync(fd) < 0) err = errno;
        if (::close(fd) < 0 && err == 0) err = errno;
        if (err == 0 && ::rename(tmp.c_str(), path_.c_str()) < 0) err = errno;
        if (err != 0) {
            ::unlink(tmp.c_str());
            return err;
        }
        return syncDirectory(directoryOf(path_));
    }

    std::string path_;
    LogFn log_;
    bool failing_ = false;
};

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
