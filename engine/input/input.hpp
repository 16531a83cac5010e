#pragma once
// The pointer and the touch list as the game sees them in one frame.
//
// Raw events (from SDL, a trace, or a test) are queued as they arrive and
// applied together at the start of the frame (snapshot()). Screen points are
// pixels from the bottom-left corner, y growing upward. Finger 0 also drives
// the pointer (mouse button 0), as the first touch does on a phone.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace fb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* touchPhaseName(TouchPhase p);

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // ---- what behaviours read ---------------------------------------------
    bool getMouseButtonDown(int button) const { return !withheld_ && valid(button) && pressed_[button]; }
    bool getMouseButton(int button) const { return !withheld_ && valid(button) && held_[button]; }
    bool getMouseButtonUp(int button) const { return !withheld_ && valid(button) && released_[button]; }
    // z is always 0.
    Vec3 mousePosition() const { return Vec3(mouse_, 0); }
    int touchCount() const { return static_cast<int>(touches().size()); }
    const Touch& getTouch(int i) const { return touches().at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& touches() const { return withheld_ ? kNoTouches : touches_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    Vec2 screenSize() const { return Vec2(width_, height_); }
    // The mouse wheel's turn this frame, in notches (y > 0: turned away from the
    // player, "scroll up"; x: a tilting wheel or a trackpad's sideways swipe).
    Vec2 mouseScrollDelta() const { return withheld_ ? Vec2(0) : scroll_; }

    // ---- what input sources feed (applied at the next snapshot) ------------
    void fingerDown(int id, Vec2 p);
    void fingerMove(int id, Vec2 p);
    void fingerUp(int id);
    void fingerCancel(int id);
    void mouseDown(Vec2 p, int button = 0);
    void mouseUp(int button = 0);
    void mouseMove(Vec2 p);
    void mouseWheel(Vec2 notches);
    void setScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Lifts every finger and button (a window losing focus, a scene load in tests).
    void releaseAll();

    // Starts a new frame: applies the queued events and works out the phases.
    void snapshot();

    // For the rest of this frame the game sees no pressed pointer and no touches:
    // a full-screen card (an advert) has them. The UI reads the input before this.
    void withholdFromGame() { withheld_ = true; }
    bool withheld() const { return withheld_; }

    // True while a finger with this id is down (after the last snapshot).
    bool fingerHeld(int id) const;

private:
    static bool valid(int b) { return b >= 0 && b < kButtons; }
    static constexpr int kButtons = 3;

    struct Raw {
        enum Kind { FingerDown, FingerMove, FingerUp, FingerCancel, MouseDown, MouseUp, MouseMove, MouseWheel } kind;
        int id;
        Vec2 p;
    };
    std::vector<Raw> queue_;

    struct Finger {
        int id;
        Vec2 position;
        Vec2 lastPosition;
        bool beganThisFrame = false;
        bool endPending = false;     // lifted in the same frame it began: ends next frame
        bool cancelPending = false;
    };
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    static const std::vector<Touch> kNoTouches;
    bool withheld_ = false;
    std::vector<int> endedIds_;  // reported as Ended this frame, gone next frame

    bool held_[kButtons] = {};
    bool pressed_[kButtons] = {};
    bool released_[kButtons] = {};
    bool releasePending_[kButtons] = {};
    Vec2 mouse_{0};
    Vec2 scroll_{0};
    int width_ = 1080, height_ = 1920;
};

}  // namespace fb
