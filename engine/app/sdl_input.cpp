/*
 * Each SDL event enters through translate, which either feeds the given Input or returns an action
 * for the caller's loop to carry out. Mouse positions pass through toScreen, while touches are
 * scaled by the drawable size alone, so setSizes has to run before the first event and again after
 * each Resized. The left finger's flag, the extra fingers and the touch slots remember what is
 * down between events, which lets a release be matched to its press and dropped when there was
 * none.
 */
#include "engine/app/sdl_input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/input/input.hpp"

namespace fb {

void SdlInput::setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // At least 1, since toScreen divides by the window size and a size of 0 would give infinite or
    // undefined positions.
    windowW_ = std::max(1, windowWidth);
    windowH_ = std::max(1, windowHeight);
    drawableW_ = std::max(1, drawableWidth);
    drawableH_ = std::max(1, drawableHeight);
}

Vec2 SdlInput::toScreen(float windowX, float windowY) const {
    const float sx = float(drawableW_) / float(windowW_);
    const float sy = float(drawableH_) / float(windowH_);
    // With a 540x960 window and a 1080x1920 drawable both scales are 2, so a click at (100, 200)
    // becomes (200, 1920 - 400) = (200, 1520).
    return {windowX * sx, float(drawableH_) - windowY * sy};
}

int SdlInput::nextExtraFinger() const {
    // Starts at 1 because 0 belongs to the left button. The list is only ever cleared whole, so
    // ids run 1, 2, 3 and begin again at 1.
    int id = 1;
    while (std::find(extraFingers_.begin(), extraFingers_.end(), id) != extraFingers_.end()) ++id;
    return id;
}

void SdlInput::emulatedButton(const SDL_MouseButtonEvent& b, bool down, Input& input) {
    const Vec2 p = toScreen(float(b.x), float(b.y));
    if (b.button == SDL_BUTTON_LEFT) {
        // A second press, or a release after the finger was already lifted, changes nothing, so
        // downs and ups of finger 0 stay paired.
        if (down && !leftFinger_) {
            input.fingerDown(0, p);
            leftFinger_ = true;
        } else if (!down && leftFinger_) {
            input.fingerUp(0);
            leftFinger_ = false;
        }
    } else if (b.button == SDL_BUTTON_RIGHT) {
        if (!down) return;
        // The extra finger stays where it was put; it never follows the cursor.
        const int id = nextExtraFinger();
        extraFingers_.push_back(id);
        input.fingerDown(id, p);
    } else if (b.button == SDL_BUTTON_MIDDLE) {
        if (!down) return;
        // The button may still be held here; with the flag cleared, its later release is ignored
        // and motion goes back to mouseMove.
        if (leftFinger_) input.fingerUp(0);
        leftFinger_ = false;
        for (int id : extraFingers_) input.fingerUp(id);
        extraFingers_.clear();
    }
}

void SdlInput::plainButton(const SDL_MouseButtonEvent& b, bool down, Input& input) {
    int button = -1;
    if (b.button == SDL_BUTTON_LEFT) button = 0;
    else if (b.button == SDL_BUTTON_RIGHT) button = 1;
    else if (b.button == SDL_BUTTON_MIDDLE) button = 2;
    if (button < 0) return;
    if (down) input.mouseDown(toScreen(float(b.x), float(b.y)), button);
    else input.mouseUp(button);
}

// A finger already known keeps its id. Otherwise allocate takes the lowest free one: with 0 and 1
// down, lifting 0 gives the next finger 0 while the other stays 1. Without allocate the result is
// -1, and the caller drops the event.
int SdlInput::touchId(SDL_FingerID finger, bool allocate) {
    for (const TouchSlot& s : touches_)
        if (s.finger == finger) return s.id;
    if (!allocate) return -1;
    int id = 0;
    while (std::any_of(touches_.begin(), touches_.end(), [&](const TouchSlot& s) { return s.id == id; })) ++id;
    touches_.push_back({finger, id});
    return id;
}

void SdlInput::releaseTouch(SDL_FingerID finger) {
    std::erase_if(touches_, [&](const TouchSlot& s) { return s.finger == finger; });
}

SdlInput::Action SdlInput::translate(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT: return Action::Quit;
        case SDL_KEYDOWN:
            // A held F12 would otherwise ask for a screenshot on every key repeat.
            if (e.key.repeat) return Action::None;
            if (e.key.keysym.sym == SDLK_ESCAPE) return Action::Quit;
            if (e.key.keysym.sym == SDLK_F12) return Action::Screenshot;
            return Action::None;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return Action::Quit;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: return Action::Resized;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Buttons released outside the window never arrive; lift everything now.
                    input.releaseAll();
                    // Forgotten together with the release, so a late button or finger up finds
                    // nothing to lift.
                    leftFinger_ = false;
                    extraFingers_.clear();
                    touches_.clear();
                    return Action::FocusLost;
                default: return Action::None;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return Action::None;
            if (emulation_) emulatedButton(e.button, e.type == SDL_MOUSEBUTTONDOWN, input);
            else plainButton(e.button, e.type == SDL_MOUSEBUTTONDOWN, input);
            return Action::None;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
            const Vec2 p = toScreen(float(e.motion.x), float(e.motion.y));
            if (emulation_ && leftFinger_) input.fingerMove(0, p);
            else input.mouseMove(p);
            return Action::None;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return Action::None;
            // A flipped wheel reports both axes negated; the sign undoes that.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.mouseWheel(Vec2(float(e.wheel.x), float(e.wheel.y)) * flip);
            return Action::None;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions come normalised to the window, 0 to 1 from the top-left.
            const Vec2 p(e.tfinger.x * float(drawableW_), (1.0f - e.tfinger.y) * float(drawableH_));
            if (e.type == SDL_FINGERDOWN) {
                input.fingerDown(touchId(e.tfinger.fingerId, true), p);
            } else if (e.type == SDL_FINGERMOTION) {
                const int id = touchId(e.tfinger.fingerId, false);
                if (id >= 0) input.fingerMove(id, p);
            } else {
                const int id = touchId(e.tfinger.fingerId, false);
                if (id < 0) return Action::None;
                // The lift can carry a newer position than the last motion, so the finger moves
                // there before it goes up.
                input.fingerMove(id, p);
                input.fingerUp(id);
                releaseTouch(e.tfinger.fingerId);
            }
            return Action::None;
        }
        default: return Action::None;
    }
}

}  // namespace fb
