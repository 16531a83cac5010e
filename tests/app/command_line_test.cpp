/*
 * Checks the command line at two levels. Some tests start the real executable through a shell and
 * judge its exit code, its output and the files it leaves; others call fb::parseCommandLine inside
 * the test process and look at the options or the UsageError it gives. The process tests go
 * through run, which builds the shell command and returns an Outcome. Tests that need files of
 * their own put them in a TempDir and pass its paths in the arguments, or the whole directory as
 * FIDGET_SCENES.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/command_line.hpp"
#include "engine/core/error.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/temp_dir.hpp"

using fb::test::Outcome;
using fb::test::runCommand;
using fb::test::TempDir;

namespace {

// Runs the real executable, as a QA script would.
Outcome run(const std::string& args, const std::string& scenesDir = "") {
    // Without a scenesDir no assignment is added, so the run keeps the FIDGET_SCENES of the test's
    // own environment, if there is one. The shell splits args at spaces, so a path with spaces
    // would need its own quotes.
    std::string cmd = scenesDir.empty() ? "" : "FIDGET_SCENES='" + scenesDir + "' ";
    cmd += std::string("'") + FIDGET_EXE + "' " + args;
    return runCommand(cmd);
}

// A file that cannot be opened reads as an empty string: the scene.loaded count then stays 0, or
// the JSON parser throws, and the test fails either way.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(CommandLine, HeadlessDemoWritesTheEventLogAndTheDump) {
    TempDir dir;
    const Outcome r = run("--headless --scene demo --frames 120 --events " + dir.file("e.jsonl") + " --dump " + dir.file("d.json"));
    ASSERT_EQ(r.code, 0) << r.out;
    std::istringstream lines(slurp(dir.file("e.jsonl")));
    std::string line;
    int logs = 0, loaded = 0;
    while (std::getline(lines, line)) {
        const auto e = nlohmann::json::parse(line);
        ASSERT_TRUE(e.contains("frame") && e.contains("t") && e.contains("ev")) << line;
        // The comparison is a bool, so it adds 1 for a match and 0 otherwise.
        logs += e["ev"] == "log";
        loaded += e["ev"] == "scene.loaded";
    }
    EXPECT_EQ(loaded, 1);
    EXPECT_GE(logs, 3);
    const auto d = nlohmann::json::parse(slurp(dir.file("d.json")));
    EXPECT_EQ(d["scene"], "demo");
    // Frames count from 0, so the last of 120 is 119.
    EXPECT_EQ(d["frame"], 119);
    EXPECT_EQ(d["screen"], nlohmann::json({1080, 1920}));
    // The checks on the ball run only if the dump lists it; the flag makes a dump without it fail
    // too.
    bool sawBall = false;
    for (auto& o : d["objects"])
        if (o["path"] == "Ball") {
            sawBall = true;
            EXPECT_EQ(o["behaviours"][0]["type"], "demoPulse");
            EXPECT_EQ(o["behaviours"][0]["fields"]["turns"], 3);
            EXPECT_EQ(o["local"]["rotation"].size(), 4u);
            EXPECT_EQ(o["screen"].size(), 3u);
        }
    EXPECT_TRUE(sawBall);
    EXPECT_TRUE(d["statics"].is_object());
    EXPECT_TRUE(d["prefs"].is_object());
}

TEST(CommandLine, BadInputIsExitCodeTwoWithTheFileAndPathNamed) {
    TempDir dir;
    // The build order lists only good. The --validate case below still expects broken.json to be
    // reported, so validation has to look beyond this list.
    dir.write("build.json", R"({"scenes": ["good"]})");
    dir.write("good.json", R"({"objects": [{"name": "A"}]})");
    dir.write("broken.json", R"({"objects": [{"name": "A", "position": [1, 2, "x"]}]})");
    dir.write("truncated.json", R"({"objects": [{"name": )");
    const std::string trace = dir.write("trace.json", R"({"events": [{"frame": 1, "down": {"id": 0}}]})");
    // This trace is well formed and only its object does not exist. Its case runs 3 frames (0, 1
    // and 2) so that the event at frame 1 is reached.
    const std::string traceToNowhere = dir.write("nowhere.json", R"({"events": [{"frame": 1, "down": {"id": 0, "object": "Ghost"}}]})");
    struct Case {
        std::string args;
        std::string mustSay;
    };
    const Case cases[] = {
        {"--headless --scene broken --frames 1", "broken.json: at /objects/0/position"},
        {"--headless --scene truncated --frames 1", "truncated.json: line 1"},
        {"--headless --scene missing --frames 1", "no scene named \"missing\""},
        {"--headless --scene ../good --frames 1", "not a scene name"},
        {"--headless --scene good --frames 1 --input " + trace, "trace.json: at /events/0/down"},
        {"--headless --scene good --frames 3 --input " + traceToNowhere, "no object \"Ghost\""},
        {"--headless --scene good --input " + dir.file("absent.json"), "absent.json: cannot be opened"},
        {"--headless --frames ten", "--frames expects a whole number"},
        {"--bogus", "unknown argument"},
        {"--frames 3", "belongs to a --headless run"},
        {"--validate", "broken.json: at /objects/0/position"},
    };
    // Each case gets the same scenes directory, and EXPECT lets the later cases run after one
    // fails.
    for (const Case& c : cases) {
        const Outcome r = run(c.args, dir.path());
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.mustSay), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(CommandLine, ValidateChecksEverySceneOfTheProject) {
    const Outcome r = run("--validate");
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(CommandLine, ListScenesShowsTheBuildOrder) {
    const Outcome r = run("--list-scenes");
    ASSERT_EQ(r.code, 0) << r.out;
    // A search backwards from position 0 can match only at the very start, so this asks that the
    // output begins with that line.
    EXPECT_EQ(r.out.rfind("0 menu\n", 0), 0u) << r.out;
}

TEST(CommandLine, ParserTakesEveryDocumentedFlag) {
    const auto o = fb::parseCommandLine({"--headless", "--scene", "popit", "--frames", "10", "--dt", "0.02", "--seed",
                                         "7", "--prefs", "p.json", "--input", "t.json", "--events", "e.jsonl", "--dump",
                                         "d.json", "--screenshot", "s.png", "--size", "720x1280", "--audio-out", "a.wav"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "popit");
    EXPECT_EQ(*o.frames, 10);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(*o.width, 720);
    EXPECT_EQ(*o.height, 1280);
    EXPECT_EQ(o.audioOut, "a.wav");
    EXPECT_THROW(fb::parseCommandLine({"--headless", "--validate"}), fb::UsageError);
    // A size needs both width and height, as in 720x1280.
    EXPECT_THROW(fb::parseCommandLine({"--size", "12"}), fb::UsageError);
    EXPECT_THROW(fb::parseCommandLine({"--dt", "0"}), fb::UsageError);
}

TEST(CommandLine, BakeClipsTakesTheFileToWriteAndNoOtherMode) {
    EXPECT_EQ(fb::parseCommandLine({"--bake-clips", "clips.pack"}).bakeClips, "clips.pack");
    EXPECT_THROW(fb::parseCommandLine({"--bake-clips"}), fb::UsageError);
    EXPECT_THROW(fb::parseCommandLine({"--bake-clips", ""}), fb::UsageError);
    // The modes exclude each other whichever comes first, so the next line tries the other order.
    EXPECT_THROW(fb::parseCommandLine({"--bake-clips", "clips.pack", "--validate"}), fb::UsageError);
    EXPECT_THROW(fb::parseCommandLine({"--headless", "--bake-clips", "clips.pack"}), fb::UsageError);
}

TEST(CommandLine, BakeClipsIntoAPlaceThatCannotBeWrittenFailsSayingWhere) {
    TempDir dir;
    const std::string pack = dir.file("no/such/dir/clips.pack");
    const Outcome r = run("--bake-clips " + pack);
    // The arguments are valid and the failure comes from the file system, so the code is 1, not
    // the 2 of bad input.
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(pack), std::string::npos) << r.out;
}
