// The real menu holding forty activities: the cards the catalogue makes, and
// the panel scrolled by a finger, a fling, the mouse and the wheel.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_scroll.hpp"
#include "engine/ui/ui_text.hpp"
#include "shell/menuCards.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;
using fb::test::Harness;
using fb::test::HarnessOptions;
using fb::test::TempDir;

namespace {

// kGroups is indexed by i / 8, so 39 gives 4, the last group. More than forty activities would
// need more groups, or the index runs past the array.
constexpr int kActivities = 40;
const char* const kGroups[] = {"pop", "music", "cutting", "balls", "gadgets"};

// Pads to two digits, so 7 becomes "t07". The same string serves as scene name, file name and name
// of the card's object.
std::string sceneName(int i) {
    char s[8];
    std::snprintf(s, sizeof s, "t%02d", i);
    return s;
}

// The project's menu and templates beside forty small activities in five groups of eight.
struct FortyActivities {
    TempDir dir;
    FortyActivities() {
        const std::string source = FIDGET_SOURCE_DIR "/scenes/";
        dir.write("menu.json", fb::test::readFile(source + "menu.json"));
        for (const char* t : {"CanvasLoading", "HomeBar"})
            dir.write(std::string("templates/") + t + ".json", fb::test::readFile(source + "templates/" + t + ".json"));
        // "scenes" has to start as an array holding the menu, as the loop appends each activity to
        // it. The same loop builds the catalogue lines, so both lists name the same forty scenes.
        nlohmann::json build = {{"scenes", {"menu"}}}, lines = nlohmann::json::array();
        for (int i = 0; i < kActivities; ++i) {
            const std::string s = sceneName(i);
            dir.write(s + ".json", R"({"objects": []})");
            build["scenes"].push_back(s);
            lines.push_back({{"scene", s}, {"title", "Toy " + s}, {"picture", i % 2 ? "menu/dimple" : "menu/popit"},
                             {"group", kGroups[i / 8]}});
        }
        dir.write("build.json", build.dump());
        dir.write("catalogue.json", nlohmann::json{{"activities", lines}}.dump());
    }
    // A later visit (the slide-in has run): the panel rests where the scene puts it.
    std::unique_ptr<Harness> open(int width = 1080, int height = 1920) {
        // The tests declare this fixture before the harness, so the harness is destroyed first and
        // the folder stays on disk for as long as it runs.
        auto h = Harness::scene("menu", {.width = width, .height = height, .scenesDir = dir.path(),
                                         .prefs = {{"containerVal", 1}}});
        h->frames(2);
        return h;
    }
};

UIScroll& scroll(Harness& h) { return h.component<UIScroll>("Canvas/Panel"); }

std::string card(int i) { return "Canvas/Panel/Cards/" + sceneName(i); }

// Whether the card lies wholly inside the panel's window on the screen.
bool shown(Harness& h, int i) {
    const PixelRect c = UIRect::of(h.object(card(i))).screenRect();
    const PixelRect w = UIRect::of(h.object("Canvas/Panel")).screenRect();
    // Half a pixel of slack at each edge lets a card that sits flush with the window count as
    // inside despite rounding.
    return c.x >= w.x - 0.5f && c.y >= w.y - 0.5f && c.x + c.w <= w.x + w.w + 0.5f && c.y + c.h <= w.y + w.h + 0.5f;
}

// One finger from `from` to `to` in `steps` frames, held still `hold` frames, lifted.
void stroke(Harness& h, Vec2 from, Vec2 to, int steps, int hold = 3) {
    h.fingerDown(0, from);
    h.frames(1);
    // Each frame moves the finger an equal share of the way: from y 450 to 1300 in 8 steps is
    // 106.25 px a frame. The last step lands exactly on the end point.
    for (int s = 1; s <= steps; ++s) {
        h.fingerMove(0, from + (to - from) * (float(s) / float(steps)));
        h.frames(1);
    }
    // Frames without movement decide between a drag and a fling: with none the finger lifts while
    // still moving, and the list glides on.
    h.frames(hold);
    h.fingerUp(0);
    h.frames(1);
}

}  // namespace

TEST(MenuCards, EveryCatalogueLineBecomesACardThatPicksItsScene) {
    FortyActivities f;
    auto h = f.open();
    Object& cards = h->object("Canvas/Panel/Cards");
    // The headings are children of the same object as the cards, hence 40 + 5 = 45.
    ASSERT_EQ(cards.transform().childCount(), std::size_t(kActivities + 5)) << "forty cards and five headings";
    for (int i = 0; i < kActivities; ++i) {
        Object& c = h->object(card(i));
        // The ASSERT guards bindings[0] on the next line, and std::get throws if the bound
        // argument is not a string.
        ASSERT_EQ(c.get<UIButton>()->onClick.bindings.size(), 1u);
        EXPECT_EQ(std::get<std::string>(c.get<UIButton>()->onClick.bindings[0].arg), sceneName(i));
        EXPECT_EQ(h->component<UIText>(card(i) + "/Label").text(), "Toy " + sceneName(i));
    }
    EXPECT_EQ(h->component<UIText>("Canvas/Panel/Cards/group-music").text(), "Music");
    EXPECT_EQ(h->count("clone"), 0u) << "the cards are part of the scene as it loads";
    // Set out in rows: the ninth card (first of the second group) sits below the eighth's row, under a heading.
    const float eighth = UIRect::of(h->object(card(7))).screenRect().y;
    // Screen y grows upwards, so a smaller y lies further down. The order from top to bottom is
    // the eighth card, the music heading, the ninth card.
    const float ninth = UIRect::of(h->object(card(8))).screenRect().y;
    const float heading = UIRect::of(h->object("Canvas/Panel/Cards/group-music")).screenRect().y;
    EXPECT_LT(heading, eighth);
    EXPECT_LT(ninth, heading);
    EXPECT_GT(scroll(*h).maxOffset(), 3000) << "forty cards do not fit on one screen";
}

TEST(MenuScroll, TheBarShowsWhereTheWindowIsAlongTheList) {
    FortyActivities f;
    auto h = f.open();
    UIScroll& s = scroll(*h);
    const PixelRect window = UIRect::of(h->object("Canvas/Panel")).screenRect();
    // A function and not a stored rect, because the bar moves once the offset is changed further
    // down.
    auto bar = [&] { return UIRect::of(h->object("Canvas/Panel/Bar")).screenRect(); };
    ASSERT_TRUE(h->object("Canvas/Panel/Bar").activeSelf());
    h->frames(1);  // the bar's rect follows the list's by a layout
    // The whole list is as tall as the window plus the furthest offset. With a window of 1000 px
    // and a maxOffset of 3000 the share is 0.25, and the bar is (1000 - 32) * 0.25 = 242 px high;
    // the 32 are 16 px left free at either end of the track.
    const float share = window.h / (window.h + s.maxOffset());
    EXPECT_NEAR(bar().h, (window.h - 32) * share, 1) << "the window's share of the track";
    EXPECT_NEAR(bar().y + bar().h, window.y + window.h - 16, 1) << "at the top while the list is at its start";
    s.setOffset(s.maxOffset());
    h->frames(2);
    EXPECT_NEAR(bar().y, window.y + 16, 1) << "at the bottom at the list's end";

    // Two cards fit: no bar.
    TempDir few;
    for (const char* name : {"menu.json", "templates/CanvasLoading.json", "templates/HomeBar.json", "t00.json",
                             "t01.json", "build.json", "catalogue.json"})
        few.write(name, fb::test::readFile(f.dir.file(name)));
    // Replaces the copied build list and catalogue, which still name all forty activities; only
    // t00 and t01 have scene files in this folder.
    few.write("build.json", R"({"scenes": ["menu", "t00", "t01"]})");
    few.write("catalogue.json", R"({"activities": [
        {"scene": "t00", "title": "A", "picture": "menu/popit", "group": "pop"},
        {"scene": "t01", "title": "B", "picture": "menu/dimple", "group": "pop"}]})");
    auto small = Harness::scene("menu", {.scenesDir = few.path(), .prefs = {{"containerVal", 1}}});
    small->frames(2);
    EXPECT_FALSE(small->object("Canvas/Panel/Bar").activeSelf());
    EXPECT_EQ(scroll(*small).maxOffset(), 0);
}

TEST(MenuCards, AsManyColumnsAsTheScreenHolds) {
    FortyActivities f;
    auto phone = f.open(1080, 1920);
    auto desktop = f.open(1280, 720);
    // The same folder serves both harnesses, so only the screen size can account for the different
    // number of columns.
    EXPECT_EQ(phone->component<game::menuCards>("Canvas/Panel/Cards").columns(), 3);
    EXPECT_GE(desktop->component<game::menuCards>("Canvas/Panel/Cards").columns(), 5);
    EXPECT_TRUE(shown(*phone, 0));
    EXPECT_TRUE(shown(*desktop, 0));
}

TEST(MenuScroll, ACardBelowTheScreenIsDraggedIntoViewAndPicked) {
    FortyActivities f;
    auto h = f.open();
    // Card 38 falls in the last group (38 / 8 = 4), far below what the first screen shows; the
    // ASSERT makes sure of that before the press is tried.
    const int far = 38;
    ASSERT_FALSE(shown(*h, far));
    h->click(card(far));
    h->frames(3);
    EXPECT_EQ(h->prefs().getString("loadScene"), "") << "a card off the screen cannot be pressed";

    // Moving the finger up the screen brings later cards into view. The loop stops as soon as the
    // whole card is visible, and the limit of 20 strokes turns a list that will not move into a
    // failed check and not an endless loop.
    for (int strokes = 0; strokes < 20 && !shown(*h, far); ++strokes) stroke(*h, {540, 450}, {540, 1300}, 8);
    ASSERT_TRUE(shown(*h, far)) << "offset " << scroll(*h).offset();
    EXPECT_EQ(h->prefs().getString("loadScene"), "") << "drags that began on cards picked none of them";
    EXPECT_EQ(h->count("clone"), 0u);
    h->frames(30);  // whatever glide is left comes to rest

    h->click(card(far));
    h->frames(3);
    EXPECT_EQ(h->prefs().getString("loadScene"), sceneName(far));
    // A picked card makes one clone, the loading canvas, and leaves its scene name in the
    // preferences. The ASSERT on the count must come before events[0] is read.
    ASSERT_EQ(h->count("clone"), 1u);
    EXPECT_EQ(h->events("clone")[0]["template"], "CanvasLoading");
}

TEST(MenuScroll, ATapOnACardStillPicksIt) {
    FortyActivities f;
    auto h = f.open();
    // Card 1 and not card 0, so that a press which always picked the first card would fail.
    const Vec2 centre = UIRect::of(h->object(card(1))).screenCentre();
    // A finger that wobbles less than the drag threshold is a tap.
    stroke(*h, centre, centre + Vec2(0, 10), 2, 0);
    h->frames(2);
    EXPECT_EQ(h->prefs().getString("loadScene"), sceneName(1));
    EXPECT_EQ(scroll(*h).offset(), 0);
}

TEST(MenuScroll, AFlungListGlidesOnSlowingDownAndStopsWithinItsEnds) {
    FortyActivities f;
    auto h = f.open();
    // Quick: 150 px a frame, lifted while moving.
    stroke(*h, {540, 450}, {540, 1050}, 4, 0);
    // Offset and speed are read after the finger has lifted, so whatever the list gains from here
    // on is the glide alone.
    const float released = scroll(*h).offset();
    float speed = scroll(*h).velocity();
    ASSERT_GT(speed, 1000);
    float last = released;
    int gliding = 0;
    // In every frame the offset may only grow or stay and the speed may only fall or stay; a jump
    // back or a new push fails at the frame named. The frames that really moved are counted apart,
    // as a list that stopped at once would pass both checks.
    for (int i = 0; i < 240; ++i) {
        h->frames(1);
        const float now = scroll(*h).offset();
        if (now > last) ++gliding;
        EXPECT_GE(now, last) << "frame " << i;
        EXPECT_LE(scroll(*h).velocity(), speed) << "frame " << i;
        speed = scroll(*h).velocity();
        last = now;
    }
    EXPECT_GT(gliding, 20);
    EXPECT_GT(last, released + 500);
    EXPECT_EQ(scroll(*h).velocity(), 0) << "the glide has come to rest";
    EXPECT_LE(last, scroll(*h).maxOffset());

    // A slow drag that stops before the finger lifts does not fling.
    const float before = scroll(*h).offset();
    // 200 px in 10 frames, then 5 frames of rest before the lift. The offset right after the lift
    // must still hold 60 frames later, give or take 1.
    stroke(*h, {540, 450}, {540, 650}, 10, 5);
    const float after = scroll(*h).offset();
    h->frames(60);
    EXPECT_NEAR(scroll(*h).offset(), after, 1) << "from " << before;
}

TEST(MenuScroll, PulledPastAnEndItFollowsAtHalfPaceAndSpringsBack) {
    FortyActivities f;
    auto h = f.open();
    // Down from the top: the list is at its start already.
    h->fingerDown(0, Vec2(540, 1300));
    h->frames(1);
    // Ten moves of 40 px take the finger from 1300 down to 900, which pulls a list already at its
    // start 400 px past it.
    for (int s = 1; s <= 10; ++s) {
        h->fingerMove(0, Vec2(540, 1300 - 40 * s));
        h->frames(1);
    }
    h->frames(3);
    const float pulled = scroll(*h).offset();
    EXPECT_LT(pulled, -100);
    // The first 24 px are used up by the drag threshold and the rest counts half: (400 - 24) * 0.5
    // = 188, so the offset may reach about -188, with 1 to spare.
    EXPECT_GT(pulled, -(400 - 24) * 0.5f - 1) << "half of the way the finger went past the threshold";
    h->fingerUp(0);
    h->frames(60);
    EXPECT_EQ(scroll(*h).offset(), 0);

    // And past the far end.
    scroll(*h).setOffset(1e6f);
    // The far too large offset was cut to the end of the list, which gives the exact value the
    // spring has to return to.
    const float end = scroll(*h).offset();
    EXPECT_EQ(end, scroll(*h).maxOffset());
    stroke(*h, {540, 450}, {540, 850}, 10, 3);
    h->frames(60);
    EXPECT_EQ(scroll(*h).offset(), end);
}

TEST(MenuScroll, TheWheelEasesTheListAStepANotchWhenThePointerIsOverIt) {
    FortyActivities f;
    auto h = f.open(1280, 720);
    const Vec2 over = UIRect::of(h->object("Canvas/Panel")).screenCentre();
    // Read from the component, so the expectations below follow if the step is changed.
    const float step = scroll(*h).wheelStep;
    auto turn = [&](Vec2 at, double notches) {
        h->wheel(at, notches);
        h->frames(1);
    };
    // Negative notches move towards the end of the list, positive ones back to its start.
    turn(over, -2);
    EXPECT_GT(scroll(*h).offset(), 0);
    EXPECT_LT(scroll(*h).offset(), 2 * step) << "on its way, not there at once";
    h->frames(40);
    EXPECT_FLOAT_EQ(scroll(*h).offset(), 2 * step);
    turn(over, 1);
    // From 2 steps, one notch back and three on give 2 - 1 + 3 = 4 steps. This only comes out if
    // each turn shifts the point the list is heading for and not the place it has reached so far.
    turn(over, -3);  // before the first has arrived: they add up
    h->frames(40);
    EXPECT_FLOAT_EQ(scroll(*h).offset(), 4 * step);
    turn(over, 50);
    h->frames(40);
    EXPECT_FLOAT_EQ(scroll(*h).offset(), 0) << "no further than the start";
    turn(over, -1000);
    h->frames(40);
    EXPECT_FLOAT_EQ(scroll(*h).offset(), scroll(*h).maxOffset()) << "no further than the end";
    // Over the banner, not the list: nothing moves.
    turn(UIRect::of(h->object("Canvas/Banner")).screenCentre(), 3);
    h->frames(40);
    EXPECT_FLOAT_EQ(scroll(*h).offset(), scroll(*h).maxOffset());
}

TEST(MenuScroll, TheMouseAloneDragsTheListOnADesktop) {
    FortyActivities f;
    auto h = f.open(1280, 720);
    const Vec2 c = UIRect::of(h->object("Canvas/Panel")).screenCentre();
    h->mouseDown(c + Vec2(0, -100));
    h->frames(1);
    // The pointer rises from 100 px below the centre to 100 px above it, 25 px a frame and 200 px
    // in all.
    for (int s = 1; s <= 8; ++s) {
        h->mouseMove(c + Vec2(0, -100 + 25 * s));
        h->frames(1);
    }
    // Holding still before the release keeps a fling from adding to the offset measured below.
    h->frames(3);
    h->mouseUp();
    h->frames(2);
    // The list follows the pointer from where the press became a drag (its first move of 25 px).
    const float pixelsPerUnit = UIRect::of(h->object("Canvas/Panel")).toScreen().applyVector(Vec2(0, 1)).y;
    // Offsets are in the canvas's units while the mouse moves in pixels, hence the division: at
    // 0.5 px a unit, 175 px would be 350 units. On the 1080 by 1920 screen the other tests compare
    // the two directly.
    EXPECT_NEAR(scroll(*h).offset(), (200 - 25) / pixelsPerUnit, 1);
    EXPECT_EQ(h->prefs().getString("loadScene"), "");
}
