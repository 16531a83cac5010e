#include "engine/io/event_log.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/error.hpp"
#include "engine/io/output_file.hpp"

namespace fb {

EventLog::EventLog() = default;
EventLog::~EventLog() = default;

void EventLog::openFile(const std::string& path) { file_ = std::make_unique<OutputFile>(path); }

void EventLog::closeFile() {
    if (!file_) return;
    auto file = std::move(file_);
    file->commit();
}

void EventLog::emit(const char* kind, nlohmann::json fields) {
    // The line keeps frame, t and ev first for people reading the file.
    nlohmann::ordered_json line;
    line["frame"] = frame_;
    line["t"] = std::round(t_ * 1e6) / 1e6;
    line["ev"] = kind;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    // Text from outside (prefs values, names) may not be valid UTF-8; it must not break the log.
    if (file_) file_->write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
    if (keep_) {
        nlohmann::json e = fields.is_object() ? std::move(fields) : nlohmann::json::object();
        e["frame"] = frame_;
        e["t"] = line["t"].get<double>();
        e["ev"] = kind;
        entries_.push_back(std::move(e));
    }
}

void EventLog::logLine(const std::string& text) {
    if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
    emit("log", {{"text", text}});
}

std::vector<nlohmann::json> EventLog::ofKind(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& e : entries_)
        if (e["ev"] == kind) out.push_back(e);
    return out;
}

// The file is written whole when it is closed; until then there is nothing to push out.
void EventLog::flush() {}

}  // namespace fb
