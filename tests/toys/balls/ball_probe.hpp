#pragma once
// Looking at the ball toys in scenario tests: behaviour state from the state
// dump, live objects under a holder, and the whole scene's object count.
#include <string>

#include "engine/scene/scene.hpp"
#include "tests/support/harness.hpp"

namespace fb::test {

// A field of a behaviour as the state dump shows it (run-time state included).
inline nlohmann::json stateOf(Harness& h, const std::string& path, const std::string& type, const std::string& field) {
    const nlohmann::json dump = h.dump();
    for (auto& o : dump["objects"])
        if (o["path"] == path)
            for (auto& b : o["behaviours"])
                if (b["type"] == type) return b["fields"][field];
    throw std::runtime_error("no " + type + " on \"" + path + "\"");
}

// Children of a holder that are not on their way out.
inline std::size_t liveChildren(Harness& h, const std::string& path) {
    std::size_t n = 0;
    for (auto& c : h.object(path).transform().children())
        if (!c->destroyPending()) ++n;
    return n;
}

inline std::size_t countLogLines(Harness& h, const std::string& text) {
    std::size_t n = 0;
    for (auto& l : h.logLines())
        if (l == text) ++n;
    return n;
}

}  // namespace fb::test
