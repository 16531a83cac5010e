// The real menu's promotion banners, its rewarded-video gate and the lasting
// removal of adverts, across restarts of the game (a restart: a new engine
// that starts with the preferences the last one left).
#include <gtest/gtest.h>

#include "engine/io/scene_loader.hpp"
#include "engine/ui/ui_image.hpp"
#include "shell/RewardedVideoAdsSingle.hpp"
#include "shell/adsLink.hpp"
#include "shell/adsLink2.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;
using fb::test::Harness;
using fb::test::HarnessOptions;

namespace {

using Prefs = std::vector<std::pair<std::string, PrefsStore::Value>>;

// Copies the preferences out, so they can start another harness. They are all that passes from one
// start of the game to the next.
Prefs carried(Harness& h) {
    Prefs out;
    for (auto& [k, v] : h.prefs().values()) out.emplace_back(k, v);
    return out;
}

// With house set, the adverts play a video that takes time and can be closed. Without it the
// recording adverts answer by themselves, unless a test turns that off.
std::unique_ptr<Harness> startMenu(Prefs prefs = {}, bool house = false) {
    auto h = Harness::scene("menu", {.houseAdverts = house, .prefs = std::move(prefs)});
    h->frames(1);  // the first frame shows what the start hooks made of the menu
    return h;
}

std::string pictureOn(Harness& h, const std::string& path) { return h.component<UIImage>(path).sprite().name(); }

const char* const kGatedCard = "Canvas/Panel/Cards/dimple";
const char* const kGate = "Canvas/Panel/Cards/dimple/Gate";

// Read from the loaded gate, so the tests hold for whatever key the project's catalogue gives it.
std::string gateKey(Harness& h) { return h.component<game::RewardedVideoAdsSingle>(kGate).rewardUniqID; }

}  // namespace

TEST(PromoBanner, EachStartShowsTheNextPictureAndWrapsAfterTheLast) {
    Prefs prefs;
    std::vector<int> stored;
    std::vector<std::string> shown;
    // The first start has no stored place and shows picture 1; the next ones show 2, then 0, then
    // 1 again. Each start saves the index it shows, not the one to come, so the stored value can
    // be checked against the picture.
    for (int start = 0; start < 4; ++start) {
        auto h = startMenu(prefs);
        const auto& banner = h->component<game::adsLink>("Canvas/Promo1");
        ASSERT_EQ(banner.ads.size(), 3u) << "the menu's first banner cycles through three pictures";
        stored.push_back(h->prefs().getInt("adsVal"));
        shown.push_back(pictureOn(*h, "Canvas/Promo1"));
        EXPECT_EQ(shown.back(), banner.ads[stored.back()].name());
        // The next turn of the loop starts from these preferences; without them every start would
        // show the same picture.
        prefs = carried(*h);
    }
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_EQ(shown[0], shown[3]);
}

TEST(PromoBanner, TheTwoBannersKeepTheirOwnPlace) {
    // Only the first banner's place is given. It moves from 1 to 2, while the second, with nothing
    // stored, goes to 1 as on any first start.
    auto h = startMenu({{"adsVal", 1}});
    EXPECT_EQ(h->prefs().getInt("adsVal"), 2);
    EXPECT_EQ(h->prefs().getInt("adsVal2"), 1);
    const auto& second = h->component<game::adsLink2>("Canvas/Promo2");
    EXPECT_EQ(pictureOn(*h, "Canvas/Promo2"), second.ads[1].name());
}

TEST(PromoBanner, AStoredPlaceOutsideThePicturesStartsTheCycleOver) {
    // 2 is the last valid index and wraps in the normal way; the others lie outside 0 to 2 and
    // must also end at picture 0. The largest int is among them because adding one to it would
    // overflow.
    for (int stored : {-5, -1, 2, 3, 99, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        auto h = startMenu({{"adsVal", stored}});
        EXPECT_EQ(h->prefs().getInt("adsVal"), 0) << stored;
        EXPECT_EQ(pictureOn(*h, "Canvas/Promo1"), h->component<game::adsLink>("Canvas/Promo1").ads[0].name()) << stored;
    }
}

TEST(PromoBanner, ATapOpensThePageOfThePictureOnScreen) {
    for (int stored : {0, 1, 2}) {
        // A stored 0, 1 or 2 shows picture 1, 2 or 0, so the three rounds tap each picture once.
        auto h = startMenu({{"adsVal", stored}, {"containerVal", 1}});
        const auto& banner = h->component<game::adsLink>("Canvas/Promo1");
        const int shown = h->prefs().getInt("adsVal");
        h->click("Canvas/Promo1");
        h->frames(2);
        ASSERT_EQ(h->links().opened.size(), 1u) << stored;
        // Pictures and links are matched by index, and the index saved at the start is the one on
        // screen. Opening the link of the place before or after it would fail here.
        EXPECT_EQ(h->links().opened[0], banner.adsUrl[shown]);
        // rfind with position 0 looks only at the very beginning, so comparing its result with 0
        // is a test for a prefix.
        EXPECT_EQ(h->links().opened[0].rfind("https://", 0), 0u) << "the menu's own pages, over https";
        ASSERT_EQ(h->count("link.open"), 1u);
        EXPECT_EQ(h->count("clone"), 0u) << "a tap on a banner picks no toy";
    }
}

// A small screen with one banner whose links are all wrong.
const char* const kBadLinks = R"J({"objects": [
    {"name": "Camera", "position": [0, 0, 10], "components": [{"type": "camera"}]},
    {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
      {"name": "Promo", "components": [
         {"type": "rect", "size": [600, 200]}, {"type": "image", "sprite": "promo/popit"},
         {"type": "button", "onClick": {"target": "@Canvas/Promo", "behaviour": "adsLink", "method": "clickAds"}}],
       "behaviours": [{"type": "adsLink", "ads": ["promo/popit", "promo/dimple", "promo/gallery"],
                       "adsUrl": ["javascript:alert(1)", "file:///etc/passwd", "https://fidgetbox.org/$(id)"]}]}]}]})J";

TEST(PromoBanner, OnlyHttpAndHttpsLinksOpen) {
    for (int stored : {2, 0, 1}) {  // shows 0, 1, 2
        // Each start moves on by one, so a stored 2 shows link 0, and so on. The third link does
        // begin with https and must be refused all the same: looking at the scheme alone would not
        // pass this test.
        auto h = Harness::json(kBadLinks, {.prefs = {{"adsVal", stored}}});
        h->frames(1);
        h->click("Canvas/Promo");
        h->frames(2);
        EXPECT_TRUE(h->links().opened.empty()) << stored;
        ASSERT_EQ(h->count("link.refused"), 1u) << stored;
        const auto logs = h->logLines();
        // Exactly one log line for a refused tap; the prefix is checked and the rest of the
        // wording is left open.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].rfind("link refused: ", 0), 0u) << logs[0];
    }
}

TEST(PromoBanner, ABannerWithoutPicturesOrWithTooFewLinksIsRefusedAtLoad) {
    struct Case {
        std::string fields, path, fault;
    };
    // Leaving "ads" out counts the same as an empty list. With two pictures and one link the fault
    // lies with /adsUrl, while a null picture is reported at its own index.
    const Case cases[] = {
        {R"("ads": [], "adsUrl": [])", "/ads", "must not be empty"},
        {R"("adsUrl": ["https://fidgetbox.org"])", "/ads", "must not be empty"},
        {R"("ads": ["promo/popit", "promo/dimple"], "adsUrl": ["https://fidgetbox.org"])", "/adsUrl",
         "2 pictures, 1 links"},
        {R"("ads": ["promo/popit", null], "adsUrl": ["https://a.org", "https://b.org"])", "/ads/1", "picture"},
    };
    for (const Case& c : cases) {
        const std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "canvas"}], "children": [
            {"name": "Promo", "components": [{"type": "rect"}, {"type": "image"}],
             "behaviours": [{"type": "adsLink2", )" + c.fields + "}]}]}]}";
        try {
            Harness::json(scene);
            ADD_FAILURE() << "accepted: " << c.fields;
        } catch (const LoadError& e) {
            // A substring is enough, because the full path also leads through the objects,
            // children and behaviours around the field.
            EXPECT_NE(e.jsonPath().find(c.path), std::string::npos) << e.what();
            EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(RewardedGate, WatchedToTheEndItIsRecordedGoesAndOpensTheToy) {
    auto h = startMenu({{"containerVal", 1}}, /*house=*/true);
    ASSERT_TRUE(h->object(kGate).activeInHierarchy());
    // Taken now, because the gate is gone once the toy's scene has replaced the menu.
    const std::string key = gateKey(*h);
    h->click(kGatedCard);  // the gate covers the card and takes its press
    h->frames(2);
    ASSERT_EQ(h->count("ad.rewarded"), 1u);
    EXPECT_EQ(h->count("clone"), 0u) << "the toy stays locked while the video plays";
    // At 60 frames a second this makes 242 frames since the press, just over four seconds: the
    // video is still running, so nothing may be recorded. The 62 frames further down bring it to
    // 304, past the 300 that five seconds take.
    h->frames(4 * 60);
    EXPECT_EQ(h->prefs().getString(key), "");
    EXPECT_EQ(h->engine().loader().activeSceneName(), "menu");
    h->frames(62);  // past the video's five seconds
    ASSERT_EQ(h->count("ad.rewarded.result"), 1u);
    EXPECT_EQ(h->events("ad.rewarded.result")[0]["watched"], true);
    EXPECT_EQ(h->prefs().getString(key), "Watched");
    const auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["name"], "dimple");
    // The gate asks for the scene directly, whereas an open card makes a loading clone first; the
    // second half of this test checks that other way.
    EXPECT_EQ(requests[0]["async"], false);
    EXPECT_EQ(h->engine().loader().activeSceneName(), "dimple");

    // The record lasts: at the next start of the game the card is open.
    auto later = startMenu(carried(*h));
    // The gate object still exists at the next start but has switched itself off, so the press
    // reaches the card beneath.
    EXPECT_FALSE(later->object(kGate).activeSelf());
    later->click(kGatedCard);
    later->frames(2);
    EXPECT_EQ(later->count("ad.rewarded"), 0u);
    ASSERT_EQ(later->count("clone"), 1u) << "the card picks its toy as every open card does";
    EXPECT_EQ(later->prefs().getString("loadScene"), "dimple");
}

TEST(RewardedGate, AVideoClosedEarlyOrReplacedLeavesTheGate) {
    // Two ways for a video to end early: the player closes it, or an interstitial takes its place.
    // Both must answer once, with watched false.
    for (bool replaced : {false, true}) {
        auto h = startMenu({{"containerVal", 1}}, /*house=*/true);
        h->click(kGatedCard);
        h->frames(60);
        if (replaced) h->engine().adverts().showInterstitial();
        else ASSERT_TRUE(h->houseAdverts().close());
        h->frames(2);
        ASSERT_EQ(h->count("ad.rewarded.result"), 1u) << replaced;
        EXPECT_EQ(h->events("ad.rewarded.result")[0]["watched"], false);
        // hasKey and not an empty string: a video that was not watched must leave no entry behind
        // at all.
        EXPECT_FALSE(h->prefs().hasKey(gateKey(*h))) << replaced;
        EXPECT_TRUE(h->object(kGate).activeSelf());
        EXPECT_EQ(h->count("scene.request"), 0u);
        // Six seconds is longer than the whole video, so a timer left running would have answered
        // by now.
        h->frames(6 * 60);  // and the answer never turns into watched later
        EXPECT_EQ(h->count("ad.rewarded.result"), 1u);
        EXPECT_EQ(h->engine().loader().activeSceneName(), "menu");
    }
}

TEST(RewardedGate, TheAnswerReachesOnlyAGateThatStillExists) {
    auto h = startMenu({{"containerVal", 1}});
    // The answer is now held in pending until the test calls it, which leaves time to remove the
    // gate in between.
    h->adverts().answerAutomatically = false;
    const std::string key = gateKey(*h);
    h->click(kGatedCard);
    h->frames(2);
    ASSERT_EQ(h->adverts().pending.size(), 1u);
    h->engine().loader().loadNow("popit");  // the menu and its gate are gone
    h->frames(1);
    // The answer arrives as watched although its gate no longer exists. The result is still
    // logged, but nothing may be saved and no scene asked for, as both are the gate's work.
    for (auto& answer : h->adverts().pending) answer(true);
    h->frames(2);
    EXPECT_EQ(h->count("ad.rewarded.result"), 1u);
    EXPECT_FALSE(h->prefs().hasKey(key));
    EXPECT_EQ(h->count("scene.request"), 0u);
    EXPECT_EQ(h->engine().loader().activeSceneName(), "popit");
}

// The project's menu over a catalogue of our own: the gate is catalogue data alone.
struct OwnCatalogue {
    fb::test::TempDir dir;
    // An empty menu stands for the project's own menu.json; a test passes its own text to change
    // the menu as well.
    explicit OwnCatalogue(const std::string& catalogue, std::string menu = "") {
        const std::string source = FIDGET_SOURCE_DIR "/scenes/";
        if (menu.empty()) menu = fb::test::readFile(source + "menu.json");
        dir.write("menu.json", menu);
        for (const char* t : {"CanvasLoading", "HomeBar"})
            dir.write(std::string("templates/") + t + ".json", fb::test::readFile(source + "templates/" + t + ".json"));
        dir.write("build.json", R"({"scenes": ["menu", "alpha", "beta"]})");
        for (const char* s : {"alpha", "beta"}) dir.write(std::string(s) + ".json", R"({"objects": []})");
        dir.write("catalogue.json", catalogue);
    }
};

// Only alpha carries a gate. beta is the control: the same group and the same menu, but no gate
// object on its card.
const char* const kTwoLines = R"({"activities": [
    {"scene": "alpha", "title": "A", "picture": "menu/popit", "group": "pop", "gate": "alphaVideo"},
    {"scene": "beta", "title": "B", "picture": "menu/dimple", "group": "pop"}]})";

TEST(RewardedGate, AnyCatalogueLineIsGatedByItsDataAlone) {
    OwnCatalogue own(kTwoLines);
    auto h = Harness::scene("menu", {.scenesDir = own.dir.path(), .prefs = {{"containerVal", 1}}});
    h->frames(1);
    EXPECT_EQ(h->tryObject("Canvas/Panel/Cards/beta/Gate"), nullptr);
    auto& gate = h->component<game::RewardedVideoAdsSingle>("Canvas/Panel/Cards/alpha/Gate");
    EXPECT_EQ(gate.rewardUniqID, "alphaVideo");
    // The catalogue line names its scene once, and the gate's target is filled in from it together
    // with the navigation flag.
    EXPECT_EQ(gate.sceneName, "alpha");
    EXPECT_TRUE(gate.IsNavigateToNextscene);
    h->click("Canvas/Panel/Cards/alpha");
    h->frames(3);  // the recording adverts answer watched at once
    EXPECT_EQ(h->prefs().getString("alphaVideo"), "Watched");
    EXPECT_EQ(h->engine().loader().activeSceneName(), "alpha");
    // The toy was opened by the gate itself, so the card's loading clone must not appear as well.
    EXPECT_EQ(h->count("clone"), 0u);
}

TEST(RewardedGate, AGatedCatalogueNeedsAMenuWithAModelGate) {
    std::string menu = fb::test::readFile(FIDGET_SOURCE_DIR "/scenes/menu.json");
    // Matched as plain text, line break and indentation included. If menu.json is laid out
    // differently the search fails at the ASSERT, and the test cannot go on with an unchanged
    // menu.
    const std::string field = R"(,
                  "gate": "@CardModels/Gate")";
    const auto at = menu.find(field);
    ASSERT_NE(at, std::string::npos);
    // The leading comma goes with the field, so what is left is still valid JSON and the load
    // fails for the missing gate alone.
    menu.erase(at, field.size());
    OwnCatalogue own(kTwoLines, menu);
    try {
        Harness::scene("menu", {.scenesDir = own.dir.path()});
        ADD_FAILURE() << "a gated line on a menu without a model gate was accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(e.jsonPath().find("/gate"), std::string::npos) << e.what();
        // The path points to the menu's field, while the message names the activity that needs it.
        EXPECT_NE(e.fault().find("alpha"), std::string::npos) << e.what();
    }
}

TEST(RewardedGate, AGateWithoutAKeyOrWithANavigationToNowhereIsRefusedAtLoad) {
    struct Case {
        std::string fields, path;
    };
    // The first gate has no key to save its record under. The other two have one but would lead to
    // a scene that does not exist, or to a path where a scene name belongs; both are refused at
    // load, before anyone watches a video for nothing.
    const Case cases[] = {
        {R"("IsNavigateToNextscene": false)", "/rewardUniqID"},
        {R"("rewardUniqID": "v", "IsNavigateToNextscene": true, "sceneName": "nowhere")", "/sceneName"},
        {R"("rewardUniqID": "v", "IsNavigateToNextscene": true, "sceneName": "../menu")", "/sceneName"},
    };
    for (const Case& c : cases) {
        try {
            Harness::json(R"({"objects": [{"name": "Gate", "behaviours": [{"type": "RewardedVideoAdsSingle", )" +
                          c.fields + "}]}]}");
            ADD_FAILURE() << "accepted: " << c.fields;
        } catch (const LoadError& e) {
            EXPECT_NE(e.jsonPath().find(c.path), std::string::npos) << e.what();
        }
    }
}

TEST(RewardedGate, WatchedWithoutNavigationItHidesAndStays) {
    // A scene name is given but the navigation flag is left out, so the name alone must not open
    // popit.
    auto h = Harness::json(R"({"objects": [{"name": "Gate", "behaviours": [
        {"type": "RewardedVideoAdsSingle", "rewardUniqID": "bonus", "sceneName": "popit"}]}]})");
    h->frames(1);
    h->call("RewardedVideoAdsSingle", "ShowRewardeVideo");
    h->frames(2);
    EXPECT_EQ(h->prefs().getString("bonus"), "Watched");
    EXPECT_FALSE(h->object("Gate").activeSelf());
    EXPECT_EQ(h->count("scene.request"), 0u);
}

TEST(RemoveAds, LastsAcrossRestartsBannerGoneButtonHidden) {
    auto first = startMenu({{"containerVal", 1}});
    ASSERT_TRUE(first->object("Canvas/Banner").activeSelf());
    ASSERT_TRUE(first->object("Canvas/NoAds").activeSelf());
    // The press has to take effect twice: in the running menu at once, and through the saved
    // removeAds at the next start.
    first->click("Canvas/NoAds");
    first->frames(2);
    EXPECT_EQ(first->prefs().getInt("removeAds"), 1);
    EXPECT_FALSE(first->object("Canvas/Banner").activeSelf());
    EXPECT_FALSE(first->object("Canvas/NoAds").activeSelf());

    auto later = startMenu(carried(*first));
    // The second start asks for the banner's removal by itself, without a press, just from the
    // stored 1.
    EXPECT_EQ(later->count("ad.banner.remove"), 1u);
    EXPECT_FALSE(later->object("Canvas/Banner").activeSelf());
    EXPECT_FALSE(later->object("Canvas/NoAds").activeSelf());
    // Banners for our own toys are no adverts, and the rewarded gate is the player's own choice.
    EXPECT_TRUE(later->object("Canvas/Promo1").activeSelf());
    EXPECT_TRUE(later->object("Canvas/Promo2").activeSelf());
    EXPECT_TRUE(later->object(kGate).activeSelf());
    // And no interstitial on the way to a toy.
    later->click("Canvas/Panel/Cards/popit");
    // Time enough for the loading canvas to finish and the toy to open, which is when an
    // interstitial would have shown.
    later->frames(60);
    EXPECT_EQ(later->count("ad.interstitial"), 0u);
    EXPECT_EQ(later->engine().loader().activeSceneName(), "popit");
}

TEST(RemoveAds, WithoutItTheBannerAndButtonStay) {
    // Only the exact value 1 removes the adverts; 2 and -1 are not zero and still leave the banner
    // and its button in place.
    for (int stored : {0, 2, -1}) {
        auto h = startMenu({{"removeAds", stored}});
        EXPECT_EQ(h->count("ad.banner.remove"), 0u) << stored;
        EXPECT_TRUE(h->object("Canvas/Banner").activeSelf()) << stored;
        EXPECT_TRUE(h->object("Canvas/NoAds").activeSelf()) << stored;
    }
}
