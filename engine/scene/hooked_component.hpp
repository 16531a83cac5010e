#pragma once
// A component the scene calls in the frame loop's start and frame slots, in
// scene order: start once before its first frame hook, then update every
// frame while active and enabled. Behaviours are built on it; the scene needs
// to know no more of them than this.
#include <cstddef>

#include "engine/scene/component.hpp"

namespace fb {

class HookedComponent : public Component {
public:
    // Once, before the first frame hook (for one added at run time or first
    // enabled later: in the start slot of the frame loop after that).
    virtual void start() {}
    // Every frame while active and enabled.
    virtual void update() {}

    bool started() const { return started_; }

    // Engine bookkeeping.
    void markStarted() { started_ = true; }
    std::size_t sceneSlot = static_cast<std::size_t>(-1);

private:
    bool started_ = false;
};

}  // namespace fb
