#pragma once
// The preference store: ints and strings that survive restarts.
//
// A missing key, or a read of the other type, gives 0 or "". Writing one type
// replaces a value of the other type. The file form is one JSON object mapping
// each key to a JSON integer or a JSON string.
//
// A file-backed store keeps the game thread free of disk waits. A set appends
// one line to a journal beside the file ("<file>.journal.N"), a single small
// write that the kernel holds the moment it returns, so a process killed right
// after a set loses nothing. At the end of each frame the frame's sets go, as
// one batch, to a writer thread, which rewrites the whole file atomically
// (temp file, fsync, rename, directory fsync) and then removes the journals it
// covers. Opening the store reads the file and replays any journals a killed
// run left, in order. A save that fails (full disk, unwritable place) is logged
// once and the values live on in memory (and in the journals, when those could
// be written).
//
// A file that is there but cannot be read (permissions), or that may not be
// written (no write bit), is never replaced: the store keeps its values in
// memory for the run and says so. A path that is not a regular file, or a file
// above the input cap, is refused (LoadError). Symlinks are followed: the file
// they point at is the one read and replaced.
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
    // to "<path>.corrupt" with a log line through `log`, and the store starts
    // empty. `log` is only ever called on the thread that uses the store.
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

    // The end of a frame: the frame's sets leave for the disk as one write.
    virtual void endFrame() {}
    // Waits until everything set so far is in the file itself (the end of a run, tests).
    virtual void flush() {}
    // Whether a save has failed during the run (the values lived on in memory).
    virtual bool saveFailed() const { return false; }

    // Called after every set with the key and the new value (the event log listens).
    std::function<void(const std::string&, const nlohmann::json&)> onSet;

protected:
    // A key was set (value) or deleted (null) in values_; the in-memory store keeps nothing else.
    virtual void changed(const std::string& /*key*/, const Value* /*value*/) {}
    std::map<std::string, Value> values_;
};

// Parses the file form; throws LoadError(file, json path, fault) on anything else.
std::map<std::string, PrefsStore::Value> parsePrefsJson(const std::string& text, const std::string& file);

// A journal line: one set (value) or delete (null).
std::string prefsJournalLine(const std::string& key, const PrefsStore::Value* value);
// Applies a journal's lines in order and returns how many it applied. It stops
// at the first line that is incomplete or not a journal line (a write cut short).
std::size_t replayPrefsJournal(const std::string& text, std::map<std::string, PrefsStore::Value>& values);

// The file form of `values`, as the file store writes it (keys in order, one
// per line). Text that is not valid UTF-8 is written with U+FFFD in its place.
std::string formatPrefsJson(const std::map<std::string, PrefsStore::Value>& values);

}  // namespace fb
