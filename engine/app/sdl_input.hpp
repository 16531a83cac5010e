#pragma once
// Turns SDL's events into the engine's input: mouse, multi-touch and the
// desktop's touch emulation, in drawable pixels from the bottom-left, y up.
//
// Touch screens: SDL's finger ids are mapped to small stable ids, the lowest
// free one from 0, so the first finger down is finger 0 and drives the
// pointer, as on a phone. SDL's mouse events made up from touches are ignored
// (the touches themselves arrive).
//
// Touch emulation (a desktop without a touch screen, unless turned off): the
// left button is finger 0, and so the pointer; the right button puts down an
// extra finger that stays where the cursor was (ids 1, 2, …); the middle
// button lifts every finger. Without emulation the buttons are the pointer's
// buttons 0 (left), 1 (right) and 2 (middle), and no touches are made.
//
// Everything here is a pure translation, so tests feed it synthetic events.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace fb {

class Input;

class SdlInput {
public:
    enum class Action { None, Quit, Screenshot, Resized, FocusLost };

    explicit SdlInput(bool touchEmulation) : emulation_(touchEmulation) {}

    // Window size in SDL's window coordinates and the drawable size in pixels
    // (larger on a high-DPI screen).
    void setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Feeds one event to `input`; returns what the window itself must do.
    Action translate(const SDL_Event& event, Input& input);

    bool touchEmulation() const { return emulation_; }
    // Window coordinates (y down) to screen pixels (y up).
    Vec2 toScreen(float windowX, float windowY) const;

private:
    void emulatedButton(const SDL_MouseButtonEvent& b, bool down, Input& input);
    void plainButton(const SDL_MouseButtonEvent& b, bool down, Input& input);
    int touchId(SDL_FingerID finger, bool allocate);
    void releaseTouch(SDL_FingerID finger);
    int nextExtraFinger() const;

    bool emulation_;
    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;

    // Emulation: is the left button's finger down, and the extra fingers.
    bool leftFinger_ = false;
    std::vector<int> extraFingers_;

    // Real touches: SDL finger id → our small id.
    struct TouchSlot {
        SDL_FingerID finger;
        int id;
    };
    std::vector<TouchSlot> touches_;
};

}  // namespace fb
