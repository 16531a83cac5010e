#pragma once
// The event log: one JSON object per line, {"frame", "t", "ev", ...}, in the
// order things happened. QA scripts read it, so the field names are a contract.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fb {

class OutputFile;

class EventLog {
public:
    EventLog();
    ~EventLog();

    // Every event goes to this file (an output: see engine/io/output_file.hpp).
    // Throws LoadError when the path cannot take it.
    void openFile(const std::string& path);
    // The file takes its place, complete; throws OutputError when a write failed.
    // Events after this are no longer written.
    void closeFile();
    // Keep events in memory (tests read them back); off by default in the game.
    void setKeepInMemory(bool keep) { keep_ = keep; }
    // Debug log lines ("log" events) are also written to stderr unless muted.
    void setEchoLogLines(bool echo) { echo_ = echo; }

    void setClock(std::uint64_t frame, double t) {
        frame_ = frame;
        t_ = t;
    }

    void emit(const char* kind, nlohmann::json fields = nlohmann::json::object());
    void logLine(const std::string& text);

    const std::vector<nlohmann::json>& entries() const { return entries_; }
    std::vector<nlohmann::json> ofKind(const std::string& kind) const;
    void clear() { entries_.clear(); }
    void flush();

private:
    std::unique_ptr<OutputFile> file_;
    std::vector<nlohmann::json> entries_;
    bool keep_ = false;
    bool echo_ = true;
    std::uint64_t frame_ = 0;
    double t_ = 0;
};

}  // namespace fb
