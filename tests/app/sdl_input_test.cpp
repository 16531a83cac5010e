/*
 * Feeds hand-made SDL events to SdlInput and reads back from Input what a game would see: touches,
 * mouse buttons and the pointer. Desk joins the two: feed translates an event into the Input, and
 * frame takes the snapshot that the checks then read, so a check must follow a frame. Several
 * events may go into one frame. No window is opened, and the last test covers only the arithmetic
 * of the default window size.
 */
#include "engine/app/sdl_input.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/app/desktop_window.hpp"
#include "engine/input/input.hpp"

namespace fb {
namespace {

// The event starts zeroed, so its mouse id is 0 and does not mark it as made from a touch. Here
// which is the button; in motion below it is the mouse id.
SDL_Event button(bool down, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, with y down, unlike the window
// coordinates of the mouse events.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

// A 540 × 960 window drawn at twice the pixels, as on a high-DPI screen.
struct Desk {
    Input input;
    SdlInput sdl;
    // Window size first, drawable size second: mouse coordinates are doubled on the way in.
    explicit Desk(bool emulation) : sdl(emulation) { sdl.setSizes(540, 960, 1080, 1920); }
    void feed(const SDL_Event& e) { sdl.translate(e, input); }
    void frame() { input.snapshot(); }
    // Looks a finger up by id, whatever its place in the list, and gives nullptr when the snapshot
    // has none.
    const Touch* touch(int id) const {
        for (const Touch& t : input.touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
};

TEST(SdlInput, EmulationMakesTheLeftButtonFingerZeroAndTheRightOneExtraFingers) {
    Desk d(true);
    d.feed(button(true, SDL_BUTTON_LEFT, 100, 200));
    d.frame();
    ASSERT_EQ(d.input.touchCount(), 1);
    EXPECT_EQ(d.touch(0)->phase, TouchPhase::Began);
    // (100, 200) doubles to (200, 400), and y is counted from the bottom: 1920 - 400 = 1520.
    EXPECT_EQ(d.touch(0)->position, Vec2(200, 1920 - 400)) << "drawable pixels, y up";
    EXPECT_TRUE(d.input.getMouseButtonDown(0)) << "finger 0 is the pointer";

    d.feed(motion(110, 200));
    d.frame();
    EXPECT_EQ(d.touch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(d.touch(0)->position, Vec2(220, 1520));
    EXPECT_EQ(Vec2(d.input.mousePosition()), Vec2(220, 1520));

    // Right clicks put down fingers 1 and 2 that stay where they were put.
    d.feed(button(true, SDL_BUTTON_RIGHT, 300, 100));
    // Releasing the right button does not lift the finger it put down, so the next right click
    // adds a second one.
    d.feed(button(false, SDL_BUTTON_RIGHT, 300, 100));
    d.feed(motion(400, 500));
    d.feed(button(true, SDL_BUTTON_RIGHT, 400, 500));
    d.frame();
    ASSERT_EQ(d.input.touchCount(), 3);
    EXPECT_EQ(d.touch(1)->position, Vec2(600, 1720));
    // (400, 500) doubles to (800, 1000), and 1920 - 1000 = 920.
    EXPECT_EQ(d.touch(2)->position, Vec2(800, 920));
    d.feed(motion(10, 10));
    d.frame();
    EXPECT_EQ(d.touch(1)->phase, TouchPhase::Stationary);
    EXPECT_EQ(d.touch(1)->position, Vec2(600, 1720));
    EXPECT_EQ(d.touch(0)->position, Vec2(20, 1900)) << "finger 0 follows the held left button";

    // The middle button lifts them all; the left button's release then changes nothing.
    d.feed(button(true, SDL_BUTTON_MIDDLE, 10, 10));
    d.frame();
    // Ended fingers stay in the list for one snapshot, so that the game can see them end; the next
    // one drops them.
    ASSERT_EQ(d.input.touchCount(), 3);
    for (const Touch& t : d.input.touches()) EXPECT_EQ(t.phase, TouchPhase::Ended) << t.fingerId;
    EXPECT_TRUE(d.input.getMouseButtonUp(0));
    d.feed(button(false, SDL_BUTTON_LEFT, 10, 10));
    d.frame();
    EXPECT_EQ(d.input.touchCount(), 0);
    EXPECT_FALSE(d.input.getMouseButton(0));

    // Ids are handed out afresh from 1.
    d.feed(button(true, SDL_BUTTON_RIGHT, 50, 50));
    d.frame();
    ASSERT_NE(d.touch(1), nullptr);
    EXPECT_EQ(d.input.touchCount(), 1);
    EXPECT_FALSE(d.input.getMouseButton(0)) << "an extra finger is not the pointer";
}

TEST(SdlInput, WithoutEmulationButtonsAreThePointersAndThereAreNoTouches) {
    Desk d(false);
    d.feed(button(true, SDL_BUTTON_LEFT, 100, 200));
    d.feed(button(true, SDL_BUTTON_RIGHT, 100, 200));
    d.frame();
    EXPECT_EQ(d.input.touchCount(), 0);
    EXPECT_TRUE(d.input.getMouseButtonDown(0));
    EXPECT_TRUE(d.input.getMouseButtonDown(1));
    EXPECT_EQ(Vec2(d.input.mousePosition()), Vec2(200, 1520));
    d.feed(motion(270, 480));
    d.feed(button(false, SDL_BUTTON_LEFT, 270, 480));
    d.frame();
    EXPECT_EQ(Vec2(d.input.mousePosition()), Vec2(540, 960));
    EXPECT_TRUE(d.input.getMouseButtonUp(0));
    // Only the left button was released, so the right one is still held.
    EXPECT_TRUE(d.input.getMouseButton(1));
}

TEST(SdlInput, TouchesGetSmallStableIdsAndTheFirstDrivesThePointer) {
    Desk d(false);
    // The ids follow the order of arrival, not SDL's values: 7001 becomes 0 and 42 becomes 1. The
    // position is 0.25 * 1080 = 270 and 1920 - 0.5 * 1920 = 960.
    d.feed(finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f));
    d.feed(finger(SDL_FINGERDOWN, 42, 0.75f, 0.25f));
    // SDL's mouse events made from touches do not count twice.
    d.feed(motion(500, 500, SDL_TOUCH_MOUSEID));
    d.frame();
    ASSERT_EQ(d.input.touchCount(), 2);
    EXPECT_EQ(d.touch(0)->position, Vec2(270, 960));
    EXPECT_EQ(d.touch(1)->position, Vec2(810, 1440));
    EXPECT_TRUE(d.input.getMouseButtonDown(0));
    // Had the mouse event counted, the pointer would be at (1000, 920).
    EXPECT_EQ(Vec2(d.input.mousePosition()), Vec2(270, 960));

    d.feed(finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
    d.feed(finger(SDL_FINGERUP, 7001, 0.3f, 0.5f));
    d.frame();
    EXPECT_EQ(d.touch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(d.touch(1)->position, Vec2(540, 960));
    EXPECT_TRUE(d.input.getMouseButtonUp(0));

    // A new touch takes the lowest free id: 0 again, while finger 1 stays 1.
    d.feed(finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f));
    // Finger 7001 ended in the snapshot before, which is what frees id 0.
    d.frame();
    EXPECT_EQ(d.touch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(d.touch(1)->phase, TouchPhase::Stationary);
    // Motion of a finger never seen going down is dropped.
    d.feed(finger(SDL_FINGERMOTION, 555, 0.9f, 0.9f));
    d.frame();
    EXPECT_EQ(d.input.touchCount(), 2);
}

TEST(SdlInput, WindowActions) {
    Desk d(true);
    // The returned action is for whoever runs the window; these tests call translate directly
    // because feed drops it.
    EXPECT_EQ(d.sdl.translate(key(SDLK_ESCAPE), d.input), SdlInput::Action::Quit);
    EXPECT_EQ(d.sdl.translate(key(SDLK_F12), d.input), SdlInput::Action::Screenshot);
    EXPECT_EQ(d.sdl.translate(key(SDLK_a), d.input), SdlInput::Action::None);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(d.sdl.translate(close, d.input), SdlInput::Action::Quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(d.sdl.translate(quit, d.input), SdlInput::Action::Quit);

    // Losing focus lifts whatever is held, so nothing stays pressed behind the player's back.
    d.feed(button(true, SDL_BUTTON_LEFT, 10, 10));
    d.feed(button(true, SDL_BUTTON_RIGHT, 20, 20));
    d.frame();
    SDL_Event blur{};
    blur.type = SDL_WINDOWEVENT;
    blur.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(d.sdl.translate(blur, d.input), SdlInput::Action::FocusLost);
    // The first frame after the loss reports the release, and the second has no touches left.
    d.frame();
    EXPECT_TRUE(d.input.getMouseButtonUp(0));
    d.frame();
    EXPECT_EQ(d.input.touchCount(), 0);
    d.feed(button(true, SDL_BUTTON_RIGHT, 20, 20));
    d.frame();
    EXPECT_NE(d.touch(1), nullptr) << "extra fingers start again from 1";
}

TEST(SdlInput, DefaultWindowIsPortraitAndFitsTheDesktop) {
    struct Case {
        int usable;
        int width, height;
    };
    // The height is 90% of the usable height and the width 9/16 of that, rounded: 1040 gives 936
    // and 526.5, so 527. A usable height of 0 gives the plain 540 by 960. For 200 the 90% would be
    // 180, so the lower bound of 180 by 320 holds, even though it is taller than the desktop.
    for (const Case& c : {Case{0, 540, 960}, Case{1040, 527, 936}, Case{2100, 1063, 1890}, Case{200, 180, 320}}) {
        const WindowSize s = defaultWindowSize(c.usable);
        EXPECT_EQ(s.width, c.width) << c.usable;
        EXPECT_EQ(s.height, c.height) << c.usable;
    }
}

}  // namespace
}  // namespace fb
