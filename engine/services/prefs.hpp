#pragma once
// The preference store: ints and strings that survive restarts.
//
// A missing key, or a read of the other type, gives 0 or "". Writing one type
// replaces a value of the other type. The file form is one JSON object mapping
// each key to a JSON integer or a JSON string. File-backed stores write the
// whole object atomically on every set (temp file, fsync, rename), so a crash
// never leaves a torn file or loses a committed value. A save that fails (full
// disk, unwritable place) is logged once and the value lives on in memory.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace fb {

class PrefsStore {
public:
    using Value = std::variant<int, std::string>;

    // A store that lives only in memory (tests, --validate).
    PrefsStore() = default;
    virtual ~PrefsStore() = default;

    // Opens (or creates) the file store at path. A file that does not parse, or
    // holds something other than an object of ints and strings, is renamed aside
    // to "<path>.corrupt" with a log line through `log`, and the store starts empty.
    static std::unique_ptr<PrefsStore> openFile(const std::string& path,
                                                const std::function<void(const std::string&)>& log = {});
    // The per-user data directory's prefs file (SDL_GetPrefPath), or "" when there is none.
    static std::string defaultPath();

    int getInt(const std::string& key) const;
    std::string getString(const std::string& key) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    // Saved like a set, but not reported through onSet.
    void deleteKey(const std::string& key);

    const std::map<std::string, Value>& values() const { return values_; }
    nlohmann::json toJson() const;

    // Called after every set with the key and the new value (the event log listens).
    std::function<void(const std::string&, const nlohmann::json&)> onSet;

protected:
    // Persists values_; the in-memory store does nothing.
    virtual void commit() {}
    std::map<std::string, Value> values_;
};

// Parses the file form; throws LoadError(file, json path, fault) on anything else.
std::map<std::string, PrefsStore::Value> parsePrefsJson(const std::string& text, const std::string& file);

// The file form of `values`, as the file store writes it (keys in order, one
// per line). Text that is not valid UTF-8 is written with U+FFFD in its place.
std::string formatPrefsJson(const std::map<std::string, PrefsStore::Value>& values);

}  // namespace fb
