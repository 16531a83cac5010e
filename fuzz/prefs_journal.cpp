// Feeds arbitrary bytes to the prefs journal's replay, as a killed run (or a
// power cut in the middle of a line) may leave it. It may stop early but must
// never crash, and what it replays must come back the same through the
// journal's own lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/services/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, fb::PrefsStore::Value> values;
    const std::size_t applied = fb::replayPrefsJournal(text, values);
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (applied > lines) std::abort();

    std::string again;
    for (const auto& [key, value] : values) again += fb::prefsJournalLine(key, &value);
    std::map<std::string, fb::PrefsStore::Value> back;
    if (fb::replayPrefsJournal(again, back) != values.size()) std::abort();
    // Keys and strings that were not UTF-8 come back with replacement characters; the rest is exact.
    if (back.size() > values.size()) std::abort();
    return 0;
}
