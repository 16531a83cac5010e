// The menu's catalogue: what it accepts, and every fault it refuses with the
// file and the JSON path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "engine/core/error.hpp"
#include "engine/io/scene_loader.hpp"
#include "shell/MenuCatalogue.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;
using fb::test::TempDir;

namespace {

// A scenes folder with a menu, two activities in the build and one scene outside it.
struct Folder {
    TempDir dir;
    Folder() {
        dir.write("build.json", R"({"scenes": ["menu", "alpha", "beta"]})");
        // "loose" gets a scene file but no entry in build.json, so a line naming it fails for
        // another reason than "ghost", which has no file at all.
        for (const char* s : {"menu", "alpha", "beta", "loose"}) dir.write(std::string(s) + ".json", R"({"objects": []})");
    }
    // Writes the text as catalogue.json and reads it through a new engine and loader. Both end
    // with the call, so the catalogue is returned by value; a LoadError passes straight on to the
    // test.
    game::MenuCatalogue read(const std::string& text) {
        dir.write("catalogue.json", text);
        Engine engine(EngineOptions{.echoLog = false}, Services::recording());
        SceneLoader loader(engine, dir.path());
        return game::readMenuCatalogue(loader);
    }
};

// The arguments go into the JSON unescaped, so a quote or backslash in one would break the text.
// The defaults are accepted values, which lets a case spoil one field and keep the rest good.
std::string line(const std::string& scene, const std::string& picture = "menu/popit", const std::string& group = "pop") {
    return R"({"scene": ")" + scene + R"(", "title": "T", "picture": ")" + picture + R"(", "group": ")" + group + R"("})";
}

std::string gated(const std::string& scene, const std::string& gate) {
    return R"({"scene": ")" + scene + R"(", "title": "T", "picture": "menu/popit", "group": "pop", "gate": ")" + gate +
           R"("})";
}

}  // namespace

TEST(MenuCatalogue, ALineMayBeGatedBehindARewardedVideo) {
    Folder f;
    const auto c = f.read(R"({"activities": [)" + line("alpha") + "," + gated("beta", "betaVideo") + "]}");
    // at(0) throws when there is no group, and the ASSERT ends the test before the unchecked
    // indexing below could run past the end.
    ASSERT_EQ(c.groups.at(0).activities.size(), 2u);
    EXPECT_EQ(c.groups[0].activities[0].gate, "");
    EXPECT_EQ(c.groups[0].activities[1].gate, "betaVideo");
}

TEST(MenuCatalogue, GroupsComeInTheOrderOfTheirFirstActivityWithTheirHeadings) {
    Folder f;
    // "later" has a heading but no activity, so it makes no group and the count stays at two. pop
    // comes before music because alpha's line does, although only music is given a heading.
    const auto c = f.read(R"({"activities": [)" + line("alpha", "menu/popit", "pop") + "," +
                          line("beta", "menu/dimple", "music") + R"(], "groups": {"music": "Music toys", "later": "Later"}})");
    ASSERT_EQ(c.groups.size(), 2u);
    EXPECT_EQ(c.groups[0].name, "pop");
    EXPECT_EQ(c.groups[0].heading, "Pop") << "a group the catalogue gives no heading shows its name";
    EXPECT_EQ(c.groups[1].heading, "Music toys");
    ASSERT_EQ(c.groups[1].activities.size(), 1u);
    EXPECT_EQ(c.groups[1].activities[0].picture, "menu/dimple");
    EXPECT_EQ(c.size(), 2u);
}

// Each case holds one fault and the place it must be reported at. Indexes in the path count from
// zero: with alpha good and ghost second, the fault lies at /activities/1/scene.
TEST(MenuCatalogue, ABadLineIsRefusedWithTheFileAndItsJsonPath) {
    struct Case {
        std::string text, path, fault;
    };
    const std::string ok = line("alpha");
    // A repeated scene or gate is reported at the later line, and the message points back to the
    // first. Faults of the whole text, such as a missing "activities" or JSON cut short, have an
    // empty path.
    const Case cases[] = {
        {R"({"activities": [)" + ok + "," + line("ghost") + "]}", "/activities/1/scene", "no scene file for \"ghost\""},
        {R"({"activities": [)" + line("loose") + "]}", "/activities/0/scene", "\"loose\" is not in build.json"},
        {R"({"activities": [)" + line("alpha", "menu/nothing") + "]}", "/activities/0/picture", "no sprite \"menu/nothing\""},
        {R"({"activities": [)" + ok + "," + line("beta") + "," + line("alpha") + "]}", "/activities/2/scene",
         "\"alpha\" is listed twice (first at /activities/0)"},
        {R"({"activities": [)" + line("menu") + "]}", "/activities/0/scene", "the menu itself"},
        {R"({"activities": [)" + line("../menu") + "]}", "/activities/0/scene", "not a scene name"},
        {R"({"activities": [)" + line("alpha", "menu/popit", "a/b") + "]}", "/activities/0/group", "not a group name"},
        {R"({"activities": [{"scene": "alpha", "picture": "menu/popit", "group": "pop"}]})", "/activities/0",
         "missing \"title\""},
        {R"({"activities": [{"scene": "alpha", "title": 3, "picture": "menu/popit", "group": "pop"}]})",
         "/activities/0/title", "non-empty string"},
        {R"({"activities": [{"scene": "alpha", "titel": "T", "title": "T", "picture": "menu/popit", "group": "pop"}]})",
         "/activities/0/titel", "unknown key \"titel\""},
        {R"({"activities": ["alpha"]})", "/activities/0", "expected"},
        {R"({"activities": [], "sections": 1})", "/sections", "unknown key"},
        {R"({"activities": [], "groups": {"pop": 1}})", "/groups/pop", "heading"},
        {R"({"scenes": []})", "", "expected {\"activities\""},
        {R"({"activities": [)", "", "line"},
        {R"({"activities": [)" + gated("alpha", "") + "]}", "/activities/0/gate", "non-empty string"},
        {R"({"activities": [)" + gated("alpha", "../x") + "]}", "/activities/0/gate", "not a gate name"},
        {R"({"activities": [)" + gated("alpha", "v1") + "," + gated("beta", "v1") + "]}", "/activities/1/gate",
         "\"v1\" is already the gate at /activities/0"},
        {R"({"activities": [)" + gated("alpha", "removeAds") + "]}", "/activities/0/gate", "would overwrite it"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's catalogue from reaching the next.
        Folder f;
        try {
            f.read(c.text);
            // ADD_FAILURE records the miss without leaving the loop, so the remaining cases still
            // run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), f.dir.file("catalogue.json")) << c.text;
            EXPECT_EQ(e.jsonPath(), c.path) << c.text << "\n" << e.what();
            // The path above must match exactly, but the fault only has to contain the expected
            // words, so the rest of a message can be reworded without touching this table.
            EXPECT_NE(e.fault().find(c.fault), std::string::npos) << c.text << "\n" << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line: " << e.what();
        }
    }
}

TEST(MenuCatalogue, ValidateRefusesTheMenuOfABadCatalogueWithExitCode2) {
    TempDir dir;
    const std::string source = FIDGET_SOURCE_DIR "/scenes/";
    dir.write("menu.json", fb::test::readFile(source + "menu.json"));
    for (const char* t : {"CanvasLoading", "HomeBar"})
        dir.write(std::string("templates/") + t + ".json", fb::test::readFile(source + "templates/" + t + ".json"));
    dir.write("popit.json", fb::test::readFile(source + "popit.json"));
    dir.write("build.json", R"({"scenes": ["menu", "popit"]})");
    // popit has its file and its place in the build, so the only fault is dimple at index 1: no
    // dimple.json was written to this folder.
    dir.write("catalogue.json", R"({"activities": [)" + line("popit") + "," + line("dimple") + "]}");
    const std::string out = dir.file("out.txt");
    // The variable is set for this one command. 2>&1 comes after the redirection to the file, so
    // that error output lands there too.
    const std::string cmd = "FIDGET_SCENES='" + dir.path() + "' '" + FIDGET_EXE + "' --validate > '" + out + "' 2>&1";
    // std::system returns a wait status, not the exit code itself; WEXITSTATUS means something
    // only once WIFEXITED has held.
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string said = fb::test::readFile(out);
    EXPECT_NE(said.find(dir.file("catalogue.json") + ": at /activities/1/scene: no scene file for \"dimple\""),
              std::string::npos)
        << said;
}
