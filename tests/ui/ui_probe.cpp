/*
 * Records the calls that the UI makes on uiProbe, as text with the frame number, and registers its
 * methods under the names that scene bindings use.
 */
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {

FB_DESCRIBE(uiProbe) {
    d.method("ping", &uiProbe::ping)
        .method("pick", &uiProbe::pick)
        .method("go", &uiProbe::go)
        .method("level", &uiProbe::level)
        .method("notch", &uiProbe::notch)
        .method("flag", &uiProbe::flag);
}

void uiProbe::update() {
    if (input().getMouseButtonDown(0)) ++pressesSeen;
}

void uiProbe::note(std::string what) {
    // calls and frames grow together, so one index fits both; values grows only in level and notch
    // and needs its own.
    calls.push_back(std::move(what));
    frames.push_back(engine().frameCount());
}

void uiProbe::ping() { note("ping"); }
void uiProbe::pick(int i) { note("pick " + std::to_string(i)); }
void uiProbe::go(std::string scene) { note("go " + scene); }
void uiProbe::level(float v) {
    values.push_back(v);
    note("level");
}
void uiProbe::notch(int v) {
    values.push_back(float(v));
    note("notch " + std::to_string(v));
}
void uiProbe::flag(bool b) { note(b ? "flag on" : "flag off"); }

}  // namespace fb::test
