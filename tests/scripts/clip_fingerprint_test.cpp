// The fingerprint a baked clip pack is checked against, worked out by the
// build script over a small source tree of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/support/run_command.hpp"
#include "tests/support/temp_dir.hpp"

namespace fb {
namespace {

// Gives each test a temporary source tree with a copy of the real script inside. The generated
// file goes to a second directory, so that writing it cannot alter the tree being fingerprinted.
class ClipFingerprintScript : public testing::Test {
protected:
    void SetUp() override {
        tree.write("CMakeLists.txt", "project(x)\n");
        tree.write("engine/audio/synth.cpp", "float tone() { return 0.5f; }\n");
        tree.write("toys/music/music_sounds.cpp", "// a bell\n");
        tree.write("toys/music/scale.hpp", "constexpr int kNotes = 12;\n");
        tree.write("tests/music_test.cpp", "// a test\n");
        tree.write("README.md", "words\n");
        // copy_file does not create missing parent directories, so this one has to exist first.
        std::filesystem::create_directories(tree.file("scripts"));
        std::filesystem::copy_file(FIDGET_SOURCE_DIR "/scripts/clip_fingerprint.cmake",
                                   tree.file("scripts/clip_fingerprint.cmake"));
    }

    // Runs the script and returns the fingerprint in the file it wrote.
    std::string fingerprint(const std::string& flags = "GNU 12 Release -O2") {
        // The build flags contain spaces, so their whole option is quoted for the shell. CMake
        // needs the -D options before -P for the script to see them.
        const test::Outcome r = test::runCommand(std::string("'") + FIDGET_CMAKE + "' -DSOURCE_DIR=" + tree.path() +
                                                 " -DOUTPUT=" + output + " '-DBUILD_FLAGS=" + flags +
                                                 "' -P " + tree.file("scripts/clip_fingerprint.cmake"));
        EXPECT_EQ(r.code, 0) << r.out;
        std::smatch m;
        // The match refers into this string, so the text must live in a named variable until the
        // result is read.
        const std::string text = test::readFile(output);
        if (!std::regex_search(text, m, std::regex("return \"([0-9a-f]{64})\";"))) {
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is recorded and the function returns by hand.
            ADD_FAILURE() << "no fingerprint in:\n" << text;
            return "";
        }
        return m[1];
    }

    test::TempDir tree;
    test::TempDir out;
    // Members are initialised in order of declaration, so this must stay below the directory it
    // takes its path from.
    std::string output = out.file("clip_fingerprint.cpp");
};

TEST_F(ClipFingerprintScript, AnUnchangedTreeKeepsItsFingerprintAndItsFileUntouched) {
    const std::string first = fingerprint();
    // Equal contents alone would not do: a rewritten file gets a new time, which makes the build
    // treat it as changed.
    const auto written = std::filesystem::last_write_time(output);
    EXPECT_EQ(fingerprint(), first);
    EXPECT_EQ(std::filesystem::last_write_time(output), written);  // nothing is recompiled
}

TEST_F(ClipFingerprintScript, ChangesWithAnythingThatCouldChangeASample) {
    struct Change {
        const char* what;
        std::function<void(test::TempDir&)> make;
    };
    // Between them the changes edit existing files and add one in a directory the tree did not
    // have.
    const Change changes[] = {
        {"a recipe", [](test::TempDir& t) { t.write("toys/music/music_sounds.cpp", "// a louder bell\n"); }},
        {"a header a recipe reads", [](test::TempDir& t) { t.write("toys/music/scale.hpp", "constexpr int kNotes = 7;\n"); }},
        {"the engine's synthesis", [](test::TempDir& t) { t.write("engine/audio/synth.cpp", "float tone() { return 1; }\n"); }},
        {"a new source file", [](test::TempDir& t) { t.write("mechanics/new_sounds.cpp", "// more\n"); }},
        {"the build file", [](test::TempDir& t) { t.write("CMakeLists.txt", "project(x)\nadd_compile_options(-ffast-math)\n"); }},
    };
    // The changes pile up in one tree, so the fingerprint is taken again before each one and every
    // comparison covers a single change.
    for (const Change& c : changes) {
        const std::string before = fingerprint();
        c.make(tree);
        EXPECT_NE(fingerprint(), before) << c.what;
    }
    const std::string before = fingerprint();
    // The tree stays as it is here; only the flags handed to the script differ.
    EXPECT_NE(fingerprint("GNU 12 Debug -O0 sanitize=ON"), before) << "the compiler flags";
}

TEST_F(ClipFingerprintScript, IgnoresFilesNoClipIsMadeFrom) {
    const std::string before = fingerprint();
    // Both files were in the tree from the start, so this covers changed contents and not added
    // files.
    tree.write("tests/music_test.cpp", "// another test\n");
    tree.write("README.md", "other words\n");
    EXPECT_EQ(fingerprint(), before);
}

}  // namespace
}  // namespace fb
