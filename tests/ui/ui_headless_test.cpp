// The headless run acts on the UI from an input trace and reports it in the
// state dump: the contract QA scripts use.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.hpp"

namespace fb::test {
namespace {

namespace fs = std::filesystem;

// The stream closes on return, so the text is on disk before the child process starts. The
// directory must already exist; a failed open goes unreported here.
void write(const fs::path& p, const std::string& text) {
    std::ofstream out(p);
    out << text;
}

// Runs the real executable in a process of its own, so scene and trace go in as files and the
// results come back only through the exit status and the dump.
TEST(UIHeadlessTest, TraceClicksSlidesAndTurnsAndTheDumpShowsIt) {
    fb::test::TempDir tmp;
    const fs::path dir = tmp.path();
    fs::create_directories(dir / "scenes");
    write(dir / "scenes/build.json", R"({"scenes": ["panel"]})");
    write(dir / "scenes/panel.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "Go", "components": [{"type": "rect", "size": [300, 120]}, {"type": "image", "sprite": "rounded"}, {"type": "button"}],
         "children": [{"name": "Label", "components": [{"type": "rect", "size": [280, 100]}, {"type": "text", "text": "Play"}]}]},
        {"name": "Level", "components": [{"type": "rect", "anchoredPosition": [0, -400], "size": [600, 60]},
                                                                    {"type": "image"}, {"type": "slider", "maxValue": 100}]},
        {"name": "Knob", "components": [{"type": "rect", "anchoredPosition": [0, 400], "size": [300, 300]},
                                         {"type": "image", "sprite": "circle"}, {"type": "dial", "maxAngle": 180, "snap": 30}]}]}]})");
    // The button is clicked once by its full path and once by its bare name, and both must reach
    // the same object. The last event comes at frame 9 of 12, which leaves the dial frames to
    // settle in.
    write(dir / "trace.json", R"({"events": [
      {"frame": 2, "click": "Canvas/Go"},
      {"frame": 5, "click": "Go"},
      {"frame": 8, "slider": "Level", "value": 60},
      {"frame": 9, "dial": "Knob", "angle": 100}]})");
    // The scene directory is passed as an environment variable set for this one command, in POSIX
    // shell syntax. The single quotes keep paths with spaces in one piece.
    const std::string cmd = "FIDGET_SCENES='" + (dir / "scenes").string() + "' '" + FIDGET_EXE +
                            "' --headless --scene panel --frames 12 --size 1920x1080 --input '" + (dir / "trace.json").string() +
                            "' --dump '" + (dir / "dump.json").string() + "' --events '" + (dir / "events.jsonl").string() + "'";
    // An ASSERT, since without a successful run there is no dump worth parsing; the command is
    // printed so that it can be repeated by hand.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dir / "dump.json");
    const nlohmann::json dump = nlohmann::json::parse(in);
    // An absent path yields a null value here, so a missing object shows up as a failed
    // comparison.
    std::map<std::string, nlohmann::json> byPath;
    for (auto& o : dump["objects"]) byPath[o["path"]] = o;
    EXPECT_EQ(byPath["Canvas/Go"]["button"]["clicks"], 2);
    EXPECT_EQ(byPath["Canvas/Go/Label"]["text"], "Play");
    EXPECT_EQ(byPath["Canvas/Level"]["slider"]["value"], 60);
    // 100 is 3.33 steps of 30, so the dial settles on the third, 90.
    EXPECT_EQ(byPath["Canvas/Knob"]["dial"]["angle"], 90);
    // UI objects report their place on the screen in pixels.
    const auto rect = byPath["Canvas/Go"]["rect"];
    // Left edge plus half the width is the centre, half of the 1920 pixel screen. The width below
    // is 300 canvas units at a scale of 1080/1920, or 168.75 pixels.
    EXPECT_NEAR(rect[0].get<double>() + rect[2].get<double>() / 2, 960, 1e-3);
    EXPECT_NEAR(rect[2].get<double>(), 300 * 1080.0 / 1920, 1e-3);
}

TEST(UIHeadlessTest, AClickOnSomethingThatIsNoButtonStopsTheRunWithExitTwo) {
    fb::test::TempDir tmp;
    const fs::path dir = tmp.path();
    fs::create_directories(dir / "scenes");
    write(dir / "scenes/build.json", R"({"scenes": ["panel"]})");
    write(dir / "scenes/panel.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "canvas"}]}]})");
    write(dir / "trace.json", R"({"events": [{"frame": 1, "click": "Canvas"}]})");
    const std::string cmd = "FIDGET_SCENES='" + (dir / "scenes").string() + "' '" + FIDGET_EXE +
                            "' --headless --scene panel --frames 3 --input '" + (dir / "trace.json").string() + "' 2>/dev/null";
    // std::system returns a wait status, not the exit code, so WIFEXITED has to hold before
    // WEXITSTATUS means anything.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace fb::test
