/*
 * Turns queued raw finger and mouse events into the state a game reads during one frame. The
 * feeding methods only append to a queue; snapshot() drops the previous frame's one-frame flags,
 * replays the queue in arrival order and then builds the touch list from the tracked fingers. A
 * finger that goes down and up within one replay is held over, so its Began and its end appear in
 * successive frames, whereas a button shows both edges in the same frame.
 */
#include "engine/input/input.hpp"

#include <algorithm>

namespace fb {

// touches() returns a reference, so the withheld case needs a list that outlives the call; this
// one stays empty.
const std::vector<Touch> Input::kNoTouches;

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "cancelled";
    }
    return "?";
}

void Input::fingerDown(int id, Vec2 p) { queue_.push_back({Raw::FingerDown, id, p}); }
void Input::fingerMove(int id, Vec2 p) { queue_.push_back({Raw::FingerMove, id, p}); }
void Input::fingerUp(int id) { queue_.push_back({Raw::FingerUp, id, {}}); }
void Input::fingerCancel(int id) { queue_.push_back({Raw::FingerCancel, id, {}}); }
void Input::mouseDown(Vec2 p, int button) { queue_.push_back({Raw::MouseDown, button, p}); }
void Input::mouseUp(int button) { queue_.push_back({Raw::MouseUp, button, {}}); }
void Input::mouseMove(Vec2 p) { queue_.push_back({Raw::MouseMove, 0, p}); }
void Input::mouseWheel(Vec2 notches) { queue_.push_back({Raw::MouseWheel, 0, notches}); }

// Queues lifts instead of clearing state, so everything ends through the normal phases at the next
// snapshot(). With finger 0 down, button 0 is lifted twice, by the finger and by the button;
// pointerUp() gives the same result for both.
void Input::releaseAll() {
    for (auto& f : fingers_) queue_.push_back({Raw::FingerUp, f.id, {}});
    for (int b = 0; b < kButtons; ++b)
        if (held_[b]) queue_.push_back({Raw::MouseUp, b, {}});
}

bool Input::fingerHeld(int id) const {
    return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
}

void Input::snapshot() {
    withheld_ = false;
    scroll_ = Vec2(0);
    // Last frame's one-frame flags go.
    for (int b = 0; b < kButtons; ++b) {
        pressed_[b] = false;
        released_[b] = false;
        if (releasePending_[b]) {
            // Pressed and released within one frame: that frame reported both
            // and counted as held; now the button is simply up.
            releasePending_[b] = false;
            held_[b] = false;
        }
    }
    // Fingers that were lifted in the frame they began end now.
    std::vector<std::pair<int, TouchPhase>> ending;
    for (auto& f : fingers_) {
        f.beganThisFrame = false;
        // Taken before the queue is replayed, so several moves in one frame make one delta: x
        // going 10, 14, 20 reports 10.
        f.lastPosition = f.position;
        if (f.endPending) ending.push_back({f.id, TouchPhase::Ended});
        if (f.cancelPending) ending.push_back({f.id, TouchPhase::Canceled});
    }

    auto findFinger = [&](int id) -> Finger* {
        for (auto& f : fingers_)
            if (f.id == id) return &f;
        return nullptr;
    };
    auto endFinger = [&](int id, TouchPhase phase) {
        Finger* f = findFinger(id);
        if (!f) return;
        // Ending now would overwrite Began, and the game would never see the touch start. The flag
        // makes the next snapshot put the finger in the ending list.
        if (f->beganThisFrame) {
            (phase == TouchPhase::Ended ? f->endPending : f->cancelPending) = true;
            return;
        }
        ending.push_back({id, phase});
    };
    auto pointerDown = [&](int button, Vec2 p) {
        mouse_ = p;
        if (!held_[button]) {
            held_[button] = true;
            pressed_[button] = true;
        }
    };
    auto pointerUp = [&](int button) {
        if (!held_[button]) return;
        // The press came in this same replay. held_ stays true so that the frame reads as held
        // too, and the pending flag clears it next time.
        if (pressed_[button]) {
            released_[button] = true;
            releasePending_[button] = true;
        } else {
            held_[button] = false;
            released_[button] = true;
        }
    };

    for (const Raw& r : queue_) {
        switch (r.kind) {
            case Raw::FingerDown:
                if (!findFinger(r.id)) {
                    Finger f{r.id, r.p, r.p};
                    f.beganThisFrame = true;
                    fingers_.push_back(f);
                }
                if (r.id == 0) pointerDown(0, r.p);
                break;
            case Raw::FingerMove:
                if (Finger* f = findFinger(r.id)) f->position = r.p;
                // Finger 0 moves the pointer only while button 0 is held.
                if (r.id == 0 && held_[0]) mouse_ = r.p;
                break;
            case Raw::FingerUp:
            case Raw::FingerCancel:
                endFinger(r.id, r.kind == Raw::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled);
                if (r.id == 0) pointerUp(0);
                break;
            case Raw::MouseDown: pointerDown(r.id, r.p); break;
            case Raw::MouseUp: pointerUp(r.id); break;
            case Raw::MouseMove: mouse_ = r.p; break;
            case Raw::MouseWheel: scroll_ += r.p; break;
        }
    }
    queue_.clear();

    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.beganThisFrame ? Vec2(0) : f.position - f.lastPosition;
        t.phase = f.beganThisFrame ? TouchPhase::Began
                  : (f.position != f.lastPosition) ? TouchPhase::Moved
                                                   : TouchPhase::Stationary;
        // An ending replaces Moved or Stationary but leaves the delta, so motion just before a
        // lift is still reported.
        for (auto& [id, phase] : ending)
            if (id == f.id) t.phase = phase;
        touches_.push_back(t);
    }
    // An ended touch is reported once, in the frame it ends, then forgotten.
    std::erase_if(fingers_, [&](const Finger& f) {
        for (auto& [id, phase] : ending)
            if (id == f.id) return true;
        return false;
    });
}

}  // namespace fb
