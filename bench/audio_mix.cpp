// Mixing cost of a busy moment: 32 voices at once (pops, notes and loops at
// assorted pitches and volumes) for one 10 ms block at 44.1 kHz.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/clip_library.hpp"
#include "engine/audio/mixer.hpp"

namespace {

void mixThirtyTwoVoices(benchmark::State& state) {
    fb::ClipLibrary library;
    const char* names[] = {"pop1", "pop3", "squish_loop", "piano_C4", "xylo_G5", "toy_E5", "hum_loop", "zap_loop"};
    fb::Mixer mixer(44100);
    for (int v = 0; v < 32; ++v) {
        // Everything loops so the voice count holds for the whole run; the
        // pitches make every voice resample.
        mixer.start(library.findClip(names[v % 8]), 0.3f + 0.02f * float(v), 0.8f + 0.015f * float(v), true);
    }
    constexpr int kFrames = 441;
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        mixer.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (mixer.busyVoices() != 32) state.SkipWithError("voices ended during the run");
    state.SetItemsProcessed(state.iterations() * kFrames * 32);
}
BENCHMARK(mixThirtyTwoVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
