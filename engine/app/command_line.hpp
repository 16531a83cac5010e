#pragma once
// The fidgetbox command line:
//   fidgetbox [--scene NAME] [--size WxH] [--no-touch-emulation] [--prefs FILE]   a window (the menu by default)
//   fidgetbox --headless --scene NAME --frames N [--dt S] [--seed N] [--prefs FILE]
//             [--input TRACE.json] [--events OUT.jsonl] [--dump OUT.json]
//             [--screenshot OUT.png [--size WxH]] [--audio-out OUT.wav]
//   fidgetbox --validate        fidgetbox --list-scenes
//   fidgetbox --bake-clips FILE  every synthesized clip into one pack (a build step)
// Exit codes: 0 done, 2 bad arguments or input files, 1 internal error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fb {

struct RunOptions {
    bool headless = false;
    bool validate = false;
    bool listScenes = false;
    bool help = false;
    std::string bakeClips;  // the pack to write
    std::string scene;  // empty: the first scene of the build list
    std::optional<int> frames;
    float dt = 1.0f / 60.0f;
    std::uint64_t seed = 1;
    std::string prefs;
    std::string input, events, dump, screenshot, audioOut;
    std::optional<int> width, height;
    bool touchEmulation = true;
};

// Throws UsageError for anything it cannot take.
RunOptions parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

int runCommandLine(int argc, char** argv);
int runHeadless(const RunOptions& options);
int runValidate(const RunOptions& options);
int runListScenes(const RunOptions& options);
int runBakeClips(const RunOptions& options);
// A real window; implemented with the platform layer.
int runWindow(const RunOptions& options);

}  // namespace fb
