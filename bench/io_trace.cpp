// Playing back a long QA trace: 1,000 events spread over 10,000 frames, fed
// into an engine frame by frame (the trace player's own cost; the frames
// themselves do not run).
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/io/input_trace.hpp"

using namespace fb;

namespace {

InputTrace longTrace() {
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
        const int frame = i * 10;
        // Every fourth event by time, the others by frame, as hand-written traces mix them.
        nlohmann::json e = i % 4 == 3 ? nlohmann::json{{"t", frame / 60.0}} : nlohmann::json{{"frame", frame}};
        e["mouse"] = "move";
        e["x"] = 100 + i % 800;
        e["y"] = 200 + i % 1500;
        events.push_back(e);
    }
    return parseInputTrace(nlohmann::json{{"events", events}}.dump(), "bench.json");
}

void BM_Trace1000EventsOver10000Frames(benchmark::State& state) {
    EngineOptions o;
    o.echoLog = false;
    Engine engine(o, Services::recording());
    const InputTrace trace = longTrace();
    for (auto _ : state) {
        TracePlayer player(trace);
        for (std::uint64_t f = 0; f < 10000; ++f) player.feed(engine, f, double(f) / 60.0);
        benchmark::DoNotOptimize(player.finished());
    }
}
BENCHMARK(BM_Trace1000EventsOver10000Frames)->Unit(benchmark::kMicrosecond);

}  // namespace
