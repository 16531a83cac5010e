// Feeds arbitrary bytes to the input-trace parser: LoadError or a trace, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/error.hpp"
#include "engine/io/input_trace.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        fb::parseInputTrace(text, "fuzz.json");
    } catch (const fb::LoadError&) {
    }
    return 0;
}
