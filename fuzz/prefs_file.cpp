// Feeds arbitrary bytes to the prefs file parser. It may refuse them (LoadError)
// but must never crash, and what it accepts must come back unchanged through
// the writer and the parser again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/error.hpp"
#include "engine/services/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, fb::PrefsStore::Value> values;
    try {
        values = fb::parsePrefsJson(text, "fuzz.json");
    } catch (const fb::LoadError&) {
        return 0;
    }
    const std::string written = fb::formatPrefsJson(values);
    if (fb::parsePrefsJson(written, "rewritten.json") != values) std::abort();
    // Writing is stable: a value read back writes the same text again.
    if (fb::formatPrefsJson(fb::parsePrefsJson(written, "rewritten.json")) != written) std::abort();
    return 0;
}
