#pragma once
// The user interface's place in the frame loop. Right after the input
// snapshot it lays out every canvas, works out what the pointer is over and
// hands presses, drags and releases to buttons, sliders and dials, so their
// bindings run in slot 1 of the frame. It answers "is the pointer over the
// UI?", builds the draw list for the renderer, shows the desktop house advert
// cards, and carries out the UI actions of input traces:
//
//   {"click": "Canvas/Home"}            press at the button's centre this frame,
//                                       release the next (a real press: toys see it too)
//   {"press": "Canvas/Fire"}            press at the button's centre and hold there …
//   {"release": "Canvas/Fire"}          … until this lets go (a hold control's onPress/onRelease)
//   {"slider": "Canvas/S1", "value": 60}  set the slider as a drag would; bindings called
//   {"dial": "Key", "angle": 90}        turn the dial to the angle and let go (it snaps)
//
// A click, slider or dial action on something inactive, disabled or not
// interactable does nothing; a path that names no such control is a trace error.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app/engine_module.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/ref.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_draw_list.hpp"
#include "engine/ui/ui_hit_list.hpp"
#include "engine/ui/ui_pointer_events.hpp"

namespace fb {

class Engine;
class HouseAdvertCard;
class UIButton;
class UICanvas;
class UIDial;
class UIAdBanner;
class UIScroll;
class UISlider;

class UIModule : public EngineModule {
public:
    explicit UIModule(Engine& engine);
    ~UIModule() override;

    static UIModule* of(Engine& engine);

    // ---- what behaviours ask -------------------------------------------------
    // Whether the pointer was over a raycast target of the UI at the start of
    // this frame (when the UI took in the input).
    bool isPointerOverUI() const { return pointerOverUI_; }
    // The same for a touch of this frame, by finger id (false when there is no such touch).
    bool isPointerOverUI(int fingerId) const;
    // Whether a screen point is over the UI now.
    bool isPointOverUI(Vec2 screen);

    // ---- acting on controls as a player would ------------------------------
    // Presses the pointer at the button's centre now and lets go in the next
    // frame, through the engine's input. False (and nothing happens) when the
    // button is inactive, disabled, not interactable or on no live canvas.
    bool click(UIButton& button);
    // Presses the pointer at the button's centre now and keeps it held until
    // release() of the same button lets go (in the frame release() is called
    // before). False when the button cannot be pressed, or for a release of a
    // button this did not press.
    bool press(UIButton& button);
    bool release(UIButton& button);
    // Sets a slider or turns a dial in the UI slot of the next frame, as the
    // pointer would. False when the control does not take the pointer now.
    bool setSlider(UISlider& slider, float value);
    bool turnDial(UIDial& dial, float angle);

    // ---- layout and drawing ----------------------------------------------
    // Lays out every canvas for the current screen size.
    void layout();
    // Lays out and builds the list of what the UI shows now (the renderer
    // calls this once a frame, in the render slot).
    const UIDrawList& drawList();
    UIAtlas& atlas() { return atlas_; }
    // Root canvases in draw order.
    std::vector<UICanvas*> canvasesInDrawOrder() const;
    // The house advert card, when the adverts backend is the desktop one.
    HouseAdvertCard* advertCard() { return card_.get(); }

    // ---- bookkeeping of canvases and dials (they register themselves) ------
    void addCanvas(UICanvas* c);
    void removeCanvas(UICanvas* c);
    void addDial(UIDial* d);
    void removeDial(UIDial* d);
    void addBanner(UIAdBanner* b);
    void removeBanner(UIAdBanner* b);
    void addScroll(UIScroll* s);
    void removeScroll(UIScroll* s);

    // ---- frame hooks -------------------------------------------------------
    void afterInput() override;
    void lateFrame(float dt) override;
    void sceneUnloading(Scene& scene) override;

private:
    void applyPending();

    Engine& engine_;
    UIAtlas atlas_;
    UIDrawList drawList_;
    std::vector<UIAdBanner*> banners_;
    UIHitList hits_;
    UIPointerEvents pointer_;
    std::vector<UICanvas*> canvases_;
    std::vector<UIDial*> dials_;
    std::vector<UIScroll*> scrolls_;
    bool pointerOverUI_ = false;
    std::vector<std::pair<int, bool>> touchesOverUI_;
    std::uint64_t hitsFrame_ = ~0ull;

    enum class ClickState { None, Pressed };
    ClickState click_ = ClickState::None;
    bool clickByFinger_ = true;
    Ref<Component> pressedByTrace_;  // the button press() holds down
    bool pressByFinger_ = true;
    struct Pending {
        Ref<Component> control;
        float value;
    };
    std::vector<Pending> pendingSliders_, pendingDials_;
    std::unique_ptr<HouseAdvertCard> card_;
};

// Short forms for behaviours: the pointer (or one touch) over the UI this frame.
bool isPointerOverUI(Engine& engine);
bool isPointerOverUI(Engine& engine, int fingerId);

}  // namespace fb
