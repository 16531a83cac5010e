// What a preference set costs the game thread: the journal line of each set
// and the hand-over at the end of the frame. The file itself is rewritten on
// the writer thread, so its size should not show here.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/services/prefs.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;

namespace {

// A store whose file holds `padBytes` of other values besides the keys the game sets.
std::unique_ptr<PrefsStore> storeWith(const test::TempDir& dir, std::size_t padBytes) {
    auto store = PrefsStore::openFile(dir.file("prefs.json"));
    if (padBytes > 0) store->setString("pad", std::string(padBytes, 'x'));
    store->flush();
    return store;
}

// One set per frame, the usual case (a menu choice, a score).
void BM_PrefsSetThenEndFrame(benchmark::State& state) {
    test::TempDir dir;
    auto store = storeWith(dir, static_cast<std::size_t>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        store->setInt("Score", ++i);
        store->endFrame();
    }
    store->flush();  // after the timed loop: the writer's own time is not the game thread's
    state.SetLabel(std::to_string(state.range(0) >> 10) + " kB file");
}
BENCHMARK(BM_PrefsSetThenEndFrame)->Arg(0)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

// Three sets in one frame, as the menu makes when a toy is picked.
void BM_PrefsThreeSetsInAFrame(benchmark::State& state) {
    test::TempDir dir;
    auto store = storeWith(dir, static_cast<std::size_t>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        store->setInt("containerVal", 1);
        store->setString("loadScene", "popit");
        store->setInt("Score", ++i);
        store->endFrame();
    }
    store->flush();  // after the timed loop: the writer's own time is not the game thread's
    state.SetLabel(std::to_string(state.range(0) >> 10) + " kB file");
}
BENCHMARK(BM_PrefsThreeSetsInAFrame)->Arg(0)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
