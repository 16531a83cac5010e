#pragma once
// The monkey: plays one scene the way a restless child would, for as many
// frames as asked, and checks that the game stays whole while it does.
//
// Its input is a seeded stream of trace events, applied through the same code
// as a headless run's --input (and written out as a trace on request, so that
// `fidgetbox --headless --input` replays a run frame for frame): up to five
// fingers pressing, tapping, holding and dragging, on the scene's objects and
// anywhere on the screen; mouse presses with no touch; clicks on the scene's
// buttons, sliders and dials, among them the home bar's home and replay, so
// that scenes come and go; the house advert card closed when it is up. It finds
// all of that in the running scene, so a scene needs nothing to be played but
// its place in build.json. Away from its scene for a while, it loads it again.
//
// Checks: every live object and tween count stays within a fixed margin of
// what a fresh load of the scene held (measured in the still frames after each
// load, before the monkey touches anything); nothing the game throws escapes;
// peak memory at the last mark is within a margin of the first; the prefs file
// the run wrote parses. A sanitizer build adds its own reports.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fb::monkey {

struct Options {
    std::string scene;
    std::string scenesDir;  // empty: the project's scenes/ (or FIDGET_SCENES)
    int frames = 3000;
    // The engine's seed, as --seed gives it; the monkey's own choices mix in the
    // scene's name, so that every scene of a run is played differently.
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    int width = 1080, height = 1920;
    std::string prefs;     // the run's prefs file (empty: in memory)
    std::string traceOut;  // the events applied, written as an input trace
    std::string dumpOut;   // the state dump after the last frame
    // After every scene load the monkey keeps still this long; the counts of
    // a scene's first still frames are its fresh counts.
    int settleFrames = 30;
    std::size_t objectMargin = 200, tweenMargin = 200;
    // Frames in another scene (the menu, a toy the menu led to) before the
    // monkey loads its own scene again.
    int awayFrames = 600;
    // Peak memory is read at these frames; from the first to the last it may
    // grow by memoryGrowthMb at most (checked once the last mark is reached).
    std::vector<int> memoryMarks = {5000, 50000};
    double memoryGrowthMb = 16;
};

struct SceneTally {
    std::size_t freshObjects = 0, freshTweens = 0;
    std::size_t peakObjects = 0, peakTweens = 0;
    bool measured = false;  // the fresh counts are known (a first still spell ran to its end)
    int visits = 0;
    long frames = 0;
};

struct ActionTally {
    long taps = 0, drags = 0, holds = 0, onObjects = 0, cancels = 0, mousePresses = 0;
    long clicks = 0, homes = 0, replays = 0, sliders = 0, dials = 0, cardCloses = 0, returns = 0;
};

struct Report {
    Options options;
    int framesRun = 0;
    double seconds = 0;
    std::map<std::string, SceneTally> scenes;
    std::vector<std::pair<int, long>> peakMemoryKb;  // (frame, kB) at each mark reached and at the end
    // Whether the growth between the marks was checked: the run reached the
    // last mark, and no AddressSanitizer quarantine was holding memory back.
    bool memoryChecked = false;
    ActionTally actions;
    long traceEvents = 0;
    std::vector<std::string> faults;  // empty: the run passed

    bool passed() const { return faults.empty(); }
    nlohmann::json toJson() const;
};

// The process's peak resident memory so far, in kB (0 where it cannot be read).
long peakResidentKb();

// Plays options.scene with the services of a headless run and returns what it
// saw. Throws LoadError when the scene (or the prefs file) cannot be loaded.
Report run(const Options& options);

}  // namespace fb::monkey
