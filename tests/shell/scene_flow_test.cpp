/*
 * Plays the way from the menu to a toy and back, frame by frame in a harness, and checks when
 * things happen and what they leave behind. A test queues an action, runs frames, then reads the
 * event log, the prefs and the objects; frames count from 0, and the opening scene's load is
 * logged as frame 0. The scenes pass a choice on through the prefs: the menu stores a name under
 * "loadScene", the key from which the root switcher reads a number. Tests built on Flow bring
 * their own small scene files, while the Real and HomeBar ones open the project's scenes and so
 * depend on what is authored there. game::Home::isVibrate is static, so its value carries over
 * from one test to the next in the same process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/io/scene_loader.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_image.hpp"
#include "shell/Home.hpp"
#include "shell/loadingScreen.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;
using fb::test::Harness;
using fb::test::HarnessOptions;
using fb::test::TempDir;

namespace {

// A small world: a menu with a panel, an overlay template, an activity with three roots.
struct Flow {
    // Owned by Flow, so a test declares its Flow before the harness: locals are destroyed in
    // reverse order, and the folder then outlives the engine that loads from it.
    TempDir dir;
    Flow() {
        dir.write("build.json", R"({"scenes": ["menu", "toy"]})");
        dir.write("menu.json", R"({"objects": [
            {"name": "Panel", "position": [0, -900, 0]},
            {"name": "Menu", "behaviours": [{"type": "selectionScene", "container": "@Panel", "contPos": 40}]}]})");
        dir.write("templates/CanvasLoading.json", R"({"name": "CanvasLoading", "position": [0, 0, 5],
            "behaviours": [{"type": "loadingScreen"}]})");
        dir.write("toy.json", R"({"objects": [
            {"name": "R1", "active": false}, {"name": "R2", "active": false}, {"name": "R3", "active": false},
            {"name": "Switch", "behaviours": [{"type": "activeScript", "activities": ["@R1", "@R2", "@R3"]}]}]})");
    }
    // Replaces whatever scenesDir the caller set, so the options given here matter just for the
    // rest, such as prefs.
    std::unique_ptr<Harness> open(const std::string& scene, HarnessOptions o = {}) {
        o.scenesDir = dir.path();
        return Harness::scene(scene, std::move(o));
    }
};

// Keeps log order and duplicates, so comparing the result with a full list also checks how many
// events there were.
std::vector<std::uint64_t> framesOf(const std::vector<nlohmann::json>& events) {
    std::vector<std::uint64_t> out;
    for (auto& e : events) out.push_back(e["frame"].get<std::uint64_t>());
    return out;
}

}  // namespace

TEST(Menu, PanelSlidesInOnTheFirstVisitOnly) {
    Flow f;
    auto h = f.open("menu");
    h->frames(1);
    EXPECT_EQ(h->prefs().getInt("containerVal"), 1);
    // The first frame starts the slide without moving it on, so 18 more frames make exactly half:
    // -900 + 470 = -430. A frame moves the panel about 26 units, so a tolerance of 1 catches a
    // slip of a single frame.
    h->frames(18);  // 0.3 s of the 0.6 s linear slide
    EXPECT_NEAR(h->object("Panel").transform().localPosition().y, -900 + 0.5f * 940, 1);
    // 48 frames after the start is past the 36 that the slide takes, so the panel must rest
    // exactly on contPos.
    h->frames(30);
    EXPECT_FLOAT_EQ(h->object("Panel").transform().localPosition().y, 40);

    auto again = f.open("menu", {.prefs = {{"containerVal", 1}}});
    again->frames(60);
    EXPECT_FLOAT_EQ(again->object("Panel").transform().localPosition().y, -900);
}

TEST(LoadingOverlay, TimelineFromChoiceToLoad) {
    Flow f;
    auto h = f.open("menu");
    h->frames(5);
    // Frames 0 to 4 have run, so the queued call is carried out at the start of frame 5; the frame
    // numbers below count from there.
    h->call("selectionScene", "select_Scene", "toy");  // in frame 5
    h->frames(60);
    EXPECT_EQ(h->prefs().getString("loadScene"), "toy");
    ASSERT_EQ(h->count("clone"), 1u);
    EXPECT_EQ(h->events("clone")[0]["template"], "CanvasLoading");
    // The 14th frame hook (frame 5 + 13) asks for the advert ...
    EXPECT_EQ(framesOf(h->events("ad.interstitial")), std::vector<std::uint64_t>{18});
    // ... 0.3 s later (18 frames) the routine resumes ...
    std::vector<std::uint64_t> again;
    // The text is matched letter for letter with what the overlay logs, so its spelling has to
    // change in both places or in neither.
    for (auto& e : h->events("log"))
        if (e["text"] == "laod again") again.push_back(e["frame"]);
    EXPECT_EQ(again, std::vector<std::uint64_t>{36});
    // ... and the fifth hook after that asks for the load, once, asynchronously.
    const auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    // 36 + 5 = 41. The asynchronous load then completes one frame later, which gives the 42 in the
    // list of loaded scenes below.
    EXPECT_EQ(requests[0]["frame"], 41);
    EXPECT_EQ(requests[0]["name"], "toy");
    EXPECT_EQ(requests[0]["async"], true);
    EXPECT_EQ(h->engine().loader().activeSceneName(), "toy");
    EXPECT_EQ(framesOf(h->events("scene.loaded")), (std::vector<std::uint64_t>{0, 42}));
}

TEST(LoadingOverlay, WithAdvertsRemovedItStillWaitsAndLogsButAsksForNoAdvert) {
    Flow f;
    auto h = f.open("menu", {.prefs = {{"removeAds", 1}, {"containerVal", 1}}});
    // No frame has run yet, so the choice falls in frame 0 and the request is due at 0 + 13 + 18 +
    // 5 = 36.
    h->call("selectionScene", "select_Scene", "toy");
    h->frames(60);
    EXPECT_EQ(h->count("ad.interstitial"), 0u);
    EXPECT_EQ(h->adverts().interstitials, 0);
    // Kept in a variable because logLines() returns a new vector per call; begin() and end() must
    // come from the same one.
    const auto logs = h->logLines();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "laod again"), 1);
    ASSERT_EQ(h->count("scene.request"), 1u);
    EXPECT_EQ(h->events("scene.request")[0]["frame"], 36);  // same timeline as with adverts
}

TEST(LoadingOverlay, AnUnknownSceneLeavesTheOverlayIdle) {
    Flow f;
    auto h = f.open("menu");
    h->call("selectionScene", "select_Scene", "nowhere");
    // The request goes out in frame 36, so 80 frames leave over 40 in which a second request or a
    // scene change would show up.
    h->frames(80);
    EXPECT_EQ(h->engine().loader().activeSceneName(), "menu");
    EXPECT_EQ(h->count("scene.request"), 1u);
    ASSERT_NE(h->tryObject("CanvasLoading"), nullptr);
}

TEST(Menu, RemoveAdsIsRememberedAndRemovesTheBanner) {
    Flow f;
    auto h = f.open("menu");
    h->call("selectionScene", "removeAds");
    h->frames(1);
    EXPECT_EQ(h->prefs().getInt("removeAds"), 1);
    EXPECT_EQ(h->adverts().bannerRemovals, 1);
    EXPECT_EQ(h->count("ad.banner.remove"), 1u);
}

TEST(RootSwitcher, ActivatesTheEntryTheStoredNumberNames) {
    struct Case {
        // No value means the key is left out of the prefs altogether, which is a different case
        // from a stored 0.
        std::optional<PrefsStore::Value> stored;
        std::vector<bool> active;
    };
    // The stored number counts from 1: 1 wakes R1 and 3 wakes R3. Numbers outside 1 to 3, a text
    // and a missing key leave the three roots inactive, as they were authored.
    const Case cases[] = {
        {1, {true, false, false}},
        {3, {false, false, true}},
        {4, {false, false, false}},
        {0, {false, false, false}},
        {std::string("toy"), {false, false, false}},  // the menu leaves a name under the same key
        {std::nullopt, {false, false, false}},
    };
    for (const Case& c : cases) {
        Flow f;
        HarnessOptions o;
        if (c.stored) o.prefs.push_back({"loadScene", *c.stored});
        auto h = f.open("toy", o);
        h->frames(1);
        // The index counts from 0 and the names from 1, so a failure that prints 2 is about R3.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(h->object("R" + std::to_string(i + 1)).activeSelf(), c.active[i]) << i;
    }
}

// Uses twelve roots so that the eleventh has a neighbour on both sides; an error of one in either
// direction would wake R10 or R12.
TEST(RootSwitcher, EleventhEntry) {
    TempDir dir;
    std::string roots, refs;
    for (int i = 1; i <= 12; ++i) {
        // A root ends in a comma because the object S follows the list, whereas the references put
        // the comma in front of entries after the first, since JSON allows no trailing one.
        roots += R"({"name": "R)" + std::to_string(i) + R"(", "active": false},)";
        refs += std::string(i > 1 ? ", " : "") + "\"@R" + std::to_string(i) + "\"";
    }
    dir.write("build.json", R"({"scenes": ["sand"]})");
    dir.write("sand.json", R"({"objects": [)" + roots + R"({"name": "S", "behaviours": [{"type": "activeScript", "activities": [)" + refs + "]}]}]}");
    auto h = Harness::scene("sand", {.scenesDir = dir.path(), .prefs = {{"loadScene", 11}}});
    h->frames(1);
    EXPECT_TRUE(h->object("R11").activeSelf());
    EXPECT_FALSE(h->object("R10").activeSelf());
    EXPECT_FALSE(h->object("R12").activeSelf());
}

// ---- the real menu, overlay and home bar -------------------------------------

namespace {

// Scenes in the build list that are no activity of the menu.
const std::set<std::string> kNotActivities = {"menu", "demo", "gallery", "mechanics"};

const std::string& homeVibrate() {
    static const std::string path = "HomeBar/Right/Vibrate";
    return path;
}

}  // namespace

TEST(RealMenu, PanelSlidesUpToItsPlaceOnTheFirstVisitOnly) {
    auto first = Harness::scene("menu");
    Object& panel = first->object("Canvas/Panel");
    // Read before the first frame, while the panel still stands where the scene file puts it; this
    // and contPos let the test follow changes to the authored layout.
    const float authored = panel.transform().localPosition().y;
    const float rest = first->field<float>("Canvas", "selectionScene", "contPos");
    ASSERT_GT(rest, authored) << "the panel slides up";
    first->frames(1);
    EXPECT_EQ(first->prefs().getInt("containerVal"), 1);
    first->frames(18);
    EXPECT_NEAR(panel.transform().localPosition().y, authored + 0.5f * (rest - authored), 0.5f);
    first->frames(20);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().y, rest);

    auto later = Harness::scene("menu", {.prefs = {{"containerVal", 1}}});
    later->frames(60);
    EXPECT_FLOAT_EQ(later->object("Canvas/Panel").transform().localPosition().y, authored);
}

TEST(RealMenu, ListsExactlyTheActivitiesOfTheBuildAndEachCarriesTheHomeBar) {
    auto h = Harness::scene("menu");
    std::set<std::string> offered;
    // A std::function rather than auto, because the lambda calls itself through the captured name.
    std::function<void(Object&)> walk = [&](Object& o) {
        if (auto* b = o.get<UIButton>())
            for (auto& binding : b->onClick.bindings)
                if (binding.method == "select_Scene") offered.insert(std::get<std::string>(binding.arg));
        for (std::size_t i = 0; i < o.transform().childCount(); ++i) walk(o.transform().child(i).object());
    };
    walk(h->object("Canvas"));
    std::set<std::string> activities;
    for (const std::string& name : h->engine().loader().buildList())
        if (!kNotActivities.count(name)) activities.insert(name);
    EXPECT_EQ(offered, activities);
    // Two empty sets would also be equal; naming two known toys rules out that hollow pass.
    EXPECT_TRUE(activities.count("popit") && activities.count("dimple"));

    for (const std::string& name : activities) {
        auto activity = Harness::scene(name);
        // A missing HomeBar object throws from object(), while a bar without the Home behaviour
        // gives the null that is checked here.
        EXPECT_NE(activity->object("HomeBar").get<game::Home>(), nullptr) << name;
    }
}

TEST(RealMenu, PickingAToyShowsTheOverlayAndOpensTheToyWithVibrationOn) {
    // Starts from false so that the last check proves that opening the toy switched it on,
    // whatever earlier tests left behind.
    game::Home::isVibrate = false;
    auto h = Harness::scene("menu", {.prefs = {{"containerVal", 1}}});
    h->frames(2);
    h->click("Canvas/Panel/Cards/popit");
    h->frames(3);
    EXPECT_EQ(h->prefs().getString("loadScene"), "popit");
    ASSERT_EQ(h->count("clone"), 1u);
    Object& overlay = h->object("CanvasLoading");
    EXPECT_NE(overlay.get<game::loadingScreen>(), nullptr);
    EXPECT_TRUE(overlay.get<UICanvas>()->isActiveAndEnabled());
    // From clone to request takes 13 + 18 + 5 = 36 frames and the load one more, so 45 are enough.
    // The overlay reference must not be used after this, as its object goes with the menu.
    h->frames(45);
    EXPECT_EQ(h->adverts().interstitials, 1);
    EXPECT_EQ(h->engine().loader().activeSceneName(), "popit");
    EXPECT_EQ(h->tryObject("CanvasLoading"), nullptr) << "the overlay goes with the menu";
    EXPECT_TRUE(game::Home::isVibrate);
}

TEST(HomeBar, TheVibrationButtonTogglesTheSwitchAndItsPicture) {
    struct Case {
        int presses;
        bool on;
        const char* sprite;
    };
    for (const Case& c : {Case{0, true, "icon/vibrate_on"}, Case{1, false, "icon/vibrate_off"},
                          Case{2, true, "icon/vibrate_on"}, Case{3, false, "icon/vibrate_off"}}) {
        // Opening the scene has to switch vibration on again: the one-press case leaves the static
        // false, and two presses starting from there would end at false instead of the expected
        // true.
        auto h = Harness::scene("popit");
        h->frames(1);
        for (int i = 0; i < c.presses; ++i) {
            h->click(homeVibrate());
            // A click takes two frames, one to press and one to release, so both must run before
            // the next click is queued.
            h->frames(2);
        }
        EXPECT_EQ(game::Home::isVibrate, c.on) << c.presses;
        EXPECT_EQ(h->component<UIImage>(homeVibrate()).sprite().name(), c.sprite) << c.presses;
    }
}

TEST(HomeBar, ReplayReloadsTheActivityByItsBuildIndexAndSwitchesVibrationOnAgain) {
    auto h = Harness::scene("dimple");
    h->frames(1);
    h->click(homeVibrate());
    h->frames(2);
    ASSERT_FALSE(game::Home::isVibrate);
    h->object("Board").transform().setLocalPosition({0, 5, 0});  // something the new scene will not have
    h->click("HomeBar/Left/Replay");
    h->frames(2);  // pressed, released: asked for
    const auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["index"], h->engine().loader().buildIndexOf("dimple"));
    EXPECT_FALSE(requests[0].contains("name")) << "by build index, not by name";
    EXPECT_EQ(requests[0]["async"], true);
    EXPECT_FALSE(game::Home::isVibrate) << "nothing is loaded before the end of the next frame";
    h->frames(2);
    EXPECT_EQ(h->engine().loader().activeSceneName(), "dimple");
    // The active scene has the same name before and after, so the reload shows in this second load
    // event and in the Board being back from y = 5.
    EXPECT_EQ(h->count("scene.loaded"), 2u);
    EXPECT_NE(h->object("Board").transform().localPosition().y, 5);
    EXPECT_TRUE(game::Home::isVibrate);
    EXPECT_EQ(h->component<UIImage>(homeVibrate()).sprite().name(), "icon/vibrate_on");
}

TEST(HomeBar, HomeGoesBackToTheMenuByNameAndSettingsDoesNothing) {
    auto h = Harness::scene("popit");
    h->frames(1);
    h->click("HomeBar/Right/Settings");
    h->frames(3);
    EXPECT_EQ(h->count("scene.request"), 0u);
    EXPECT_TRUE(game::Home::isVibrate);
    h->click("HomeBar/Left/Home");
    h->frames(2);
    const auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["name"], "menu");
    EXPECT_EQ(requests[0]["async"], true);
    h->frames(2);
    EXPECT_EQ(h->engine().loader().activeSceneName(), "menu");
    EXPECT_EQ(h->count("sound.play"), 0u) << "pressing the bar pops no bubble";
}

TEST(LevelButton, LoadsItsSceneByNameAtTheEndOfTheSameFrame) {
    Flow f;
    // Overwrites the menu that Flow's constructor wrote; this must come before open(), which reads
    // the file.
    f.dir.write("menu.json", R"({"objects": [
        {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
          {"name": "Go", "components": [{"type": "rect", "size": [300, 120]}, {"type": "image"},
            {"type": "button", "onClick": {"target": "@Canvas/Go", "behaviour": "ButtonLevelLoad", "method": "loadLevel"}}],
           "behaviours": [{"type": "ButtonLevelLoad", "LeveltoLoad": "toy"}]}]}]})");
    auto h = f.open("menu");
    h->frames(1);
    h->click("Canvas/Go");
    h->frames(2);  // pressed, released: loaded
    const auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["name"], "toy");
    EXPECT_EQ(requests[0]["async"], false);
    // A synchronous load is logged in the frame of its request, where the overlay's asynchronous
    // one comes a frame later (41, then 42).
    EXPECT_EQ(framesOf(h->events("scene.loaded")), (std::vector<std::uint64_t>{0, requests[0]["frame"].get<std::uint64_t>()}));
    EXPECT_EQ(h->engine().loader().activeSceneName(), "toy");
}

TEST(Menu, TheRemoveAdvertsButtonTakesTheBannerAway) {
    // Looks at the Banner object and not at adverts(), since that accessor throws when the house
    // adverts are in use.
    for (bool house : {false, true}) {
        auto h = Harness::scene("menu", {.houseAdverts = house});
        h->frames(2);
        EXPECT_TRUE(h->object("Canvas/Banner").activeSelf());
        h->click("Canvas/NoAds");
        h->frames(3);
        EXPECT_EQ(h->prefs().getInt("removeAds"), 1);
        EXPECT_FALSE(h->object("Canvas/Banner").activeSelf()) << (house ? "house adverts" : "recording adverts");
    }
}
