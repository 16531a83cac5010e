#pragma once
// The UI's handling of the pointer (mouse button 0, or finger 0), once a
// frame: a press goes to the control under the topmost raycast target there
// (or, when no UI is under it, to a scene dial near it); that control then
// gets the drag and the release wherever the pointer goes, and a button fires
// only when the release lands back on it. Nothing is taken from the toys: the
// same press still reaches every behaviour that reads the input.
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

class Component;
class Input;
class UIControl;
class UIDial;
class UIHitList;

class UIPointerEvents {
public:
    void process(const Input& input, const UIHitList& hits, const std::vector<UIDial*>& sceneDials);
    // The control holding the press, or null.
    UIControl* held() const;
    // Drops the press without a release (scene unloading).
    void reset();
    // The held control loses the press without a release, as when it is switched
    // off (a scrolling list taking over a press that became a drag).
    void cancelPress();

private:
    static UIDial* dialNear(Vec2 p, const std::vector<UIDial*>& sceneDials);
    Ref<Component> held_;
    Ref<Component> hovered_;
    Vec2 pressPosition_{0};
};

}  // namespace fb
