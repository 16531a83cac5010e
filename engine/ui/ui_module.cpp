/*
 * Runs the UI's share of each frame and ties canvases, pointer and input traces together.
 * afterInput() lays out the canvases, rebuilds the hit list and hands it to the scrolling lists
 * and the pointer events; drawList() lays out once more for the renderer. Hits hold raw pointers,
 * so removing a canvas, ending the frame or unloading a scene clears them and sets hitsFrame_ to a
 * value no real frame has, which makes isPointOverUI() rebuild. Trace actions either go through
 * the engine's input or wait in pending lists for the next afterInput().
 */
#include "engine/ui/ui_module.hpp"

#include <algorithm>
#include <climits>

#include "engine/app/engine.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/house_advert_card.hpp"
#include "engine/ui/ui_ad_banner.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_dial.hpp"
#include "engine/ui/ui_draw_builder.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_scroll.hpp"
#include "engine/ui/ui_slider.hpp"

namespace fb {

FB_ENGINE_MODULE(UIModule, 30);

namespace {

// The control a trace names, or a fault that says what is wrong.
template <class T>
T& traceTarget(Engine& engine, const std::string& path, const char* kind) {
    Scene* scene = engine.scene();
    if (!scene) throw LoadError::unplaced("", "no scene is loaded");
    bool ambiguous = false;
    Object* o = scene->findPath(path, &ambiguous);
    if (!o) throw LoadError::unplaced("", ambiguous ? "\"" + path + "\" matches more than one object"
                                                    : "no object \"" + path + "\" in scene " + scene->name());
    T* c = o->get<T>();
    if (!c) throw LoadError::unplaced("", "\"" + path + "\" has no " + kind);
    return *c;
}

UIModule& moduleOf(Engine& engine) {
    UIModule* ui = UIModule::of(engine);
    if (!ui) throw LoadError::unplaced("", "this engine has no user interface");
    return *ui;
}

// The lambda runs once, while this constant is initialised, so the actions are registered without
// any call from the engine.
const bool kTraceActions = [] {
    registerTraceAction(TraceEvent::Kind::Click, [](Engine& engine, const TraceEvent& e) {
        moduleOf(engine).click(traceTarget<UIButton>(engine, e.object, "button"));
    });
    registerTraceAction(TraceEvent::Kind::Press, [](Engine& engine, const TraceEvent& e) {
        moduleOf(engine).press(traceTarget<UIButton>(engine, e.object, "button"));
    });
    registerTraceAction(TraceEvent::Kind::Release, [](Engine& engine, const TraceEvent& e) {
        moduleOf(engine).release(traceTarget<UIButton>(engine, e.object, "button"));
    });
    registerTraceAction(TraceEvent::Kind::Slider, [](Engine& engine, const TraceEvent& e) {
        moduleOf(engine).setSlider(traceTarget<UISlider>(engine, e.object, "slider"), float(e.value));
    });
    registerTraceAction(TraceEvent::Kind::Dial, [](Engine& engine, const TraceEvent& e) {
        moduleOf(engine).turnDial(traceTarget<UIDial>(engine, e.object, "dial"), float(e.value));
    });
    return true;
}();

// Where an object stands in its scene's hierarchy, for ordering canvases.
std::vector<std::size_t> hierarchyKey(const Object& o) {
    // Sibling indices are gathered from the object up to its root and then reversed, so keys
    // compare from the root down. Index 2 under a root of index 1 gives {1, 2}, which sorts after
    // {1} and before {2}.
    std::vector<std::size_t> key;
    for (const Transform* t = &o.transform(); t; t = t->parent()) key.push_back(t->siblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

UIModule::UIModule(Engine& engine) : engine_(engine) {
    (void)kTraceActions;
    // With any other adverts backend card_ stays null, so each use has to check it.
    if (dynamic_cast<HouseAdverts*>(&engine.adverts().backend())) card_ = std::make_unique<HouseAdvertCard>(engine);
}

UIModule::~UIModule() {
    // The card's own little scene goes first, while this module still hears its canvas leave.
    card_.reset();
    // Whatever is still registered here outlives the module, so it must be told that the module is
    // gone.
    for (UICanvas* c : canvases_) c->forgetModule();
    for (UIDial* d : dials_) d->forgetModule();
    for (UIScroll* s : scrolls_) s->forgetModule();
}

UIModule* UIModule::of(Engine& engine) { return engine.module<UIModule>(); }

void UIModule::addCanvas(UICanvas* c) {
    // A canvas listed twice would be laid out, hit-tested and drawn twice, so a repeated call adds
    // nothing.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    hitsFrame_ = ~0ull;
}
void UIModule::removeCanvas(UICanvas* c) {
    std::erase(canvases_, c);
    // Hits may point at objects under this canvas, so they go at once and not at the end of the
    // frame.
    hits_.clear();
    hitsFrame_ = ~0ull;
}
void UIModule::addDial(UIDial* d) {
    if (std::find(dials_.begin(), dials_.end(), d) == dials_.end()) dials_.push_back(d);
}
void UIModule::removeDial(UIDial* d) { std::erase(dials_, d); }
void UIModule::addBanner(UIAdBanner* b) {
    if (std::find(banners_.begin(), banners_.end(), b) == banners_.end()) banners_.push_back(b);
}
void UIModule::removeBanner(UIAdBanner* b) { std::erase(banners_, b); }
void UIModule::addScroll(UIScroll* s) {
    if (std::find(scrolls_.begin(), scrolls_.end(), s) == scrolls_.end()) scrolls_.push_back(s);
}
void UIModule::removeScroll(UIScroll* s) { std::erase(scrolls_, s); }

std::vector<UICanvas*> UIModule::canvasesInDrawOrder() const {
    struct Entry {
        UICanvas* canvas;
        int order;
        bool inGameScene;
        std::vector<std::size_t> key;
    };
    std::vector<Entry> list;
    for (UICanvas* c : canvases_) {
        if (!c->isActiveAndEnabled() || !c->isRoot()) continue;
        list.push_back({c, c->sortOrder, &c->scene() == engine_.scene(), hierarchyKey(c->object())});
    }
    // At equal sortOrder the game's own scene comes first, so canvases of other scenes, such as
    // the advert card's, lie on top of it. Within a scene the hierarchy decides, and full ties
    // keep the order of registration.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.inGameScene != b.inGameScene) return a.inGameScene;
        return a.key < b.key;
    });
    std::vector<UICanvas*> out;
    for (auto& e : list) out.push_back(e.canvas);
    return out;
}

void UIModule::layout() {
    const Vec2 screen = engine_.input().screenSize();
    for (UICanvas* c : canvasesInDrawOrder()) c->layout(screen);
}

bool UIModule::isPointerOverUI(int fingerId) const {
    for (auto& [id, over] : touchesOverUI_)
        if (id == fingerId) return over;
    return false;
}

bool UIModule::isPointOverUI(Vec2 screen) {
    // The list is built at most once per frame here. Later questions in the same frame reuse it,
    // so they do not see objects that moved in between.
    if (hitsFrame_ != engine_.frameCount()) {
        layout();
        hits_.build(canvasesInDrawOrder());
        hitsFrame_ = engine_.frameCount();
    }
    return hits_.at(screen) != nullptr;
}

const UIDrawList& UIModule::drawList() {
    // Behaviours may have moved or resized things since afterInput(), so the layout made there
    // cannot be relied on for drawing.
    layout();
    buildDrawList(canvasesInDrawOrder(), atlas_, engine_.input().screenSize(), drawList_);
    return drawList_;
}

bool UIModule::click(UIButton& button) {
    // A button outside every live canvas is not on the screen to be pressed.
    const UICanvas* canvas = UICanvas::above(button.object());
    if (!button.canInteract() || !canvas || !canvas->isActiveAndEnabled()) return false;
    // The centre is read from the rect just below, so the layout has to be current first.
    layout();
    const Vec2 centre = UIRect::of(button.object()).screenCentre();
    Input& in = engine_.input();
    // The same input a player's tap makes: with touch emulation the finger
    // (which drives the pointer), otherwise the mouse alone.
    clickByFinger_ = engine_.options().touchEmulation;
    if (clickByFinger_) {
        in.fingerDown(0, centre);
    } else {
        in.mouseMove(centre);
        in.mouseDown(centre);
    }
    click_ = ClickState::Pressed;
    return true;
}

bool UIModule::press(UIButton& button) {
    const UICanvas* canvas = UICanvas::above(button.object());
    if (!button.canInteract() || !canvas || !canvas->isActiveAndEnabled()) return false;
    layout();
    const Vec2 centre = UIRect::of(button.object()).screenCentre();
    Input& in = engine_.input();
    pressByFinger_ = engine_.options().touchEmulation;
    if (pressByFinger_) {
        in.fingerDown(0, centre);
    } else {
        in.mouseMove(centre);
        in.mouseDown(centre);
    }
    pressedByTrace_.reset(&button);
    return true;
}

bool UIModule::release(UIButton& button) {
    // Only the button that press() holds can be released. A second release, or one after a scene
    // unload has reset the reference, returns false and leaves the input alone.
    if (pressedByTrace_.get() != &button) return false;
    if (pressByFinger_) engine_.input().fingerUp(0);
    else engine_.input().mouseUp();
    pressedByTrace_.reset();
    return true;
}

bool UIModule::setSlider(UISlider& slider, float value) {
    if (!slider.canInteract()) return false;
    // Held as a reference and checked again in applyPending(), since the slider may be destroyed
    // or disabled before its turn comes.
    pendingSliders_.push_back({Ref<Component>(&slider), value});
    return true;
}

bool UIModule::turnDial(UIDial& dial, float angle) {
    if (!dial.canInteract()) return false;
    pendingDials_.push_back({Ref<Component>(&dial), angle});
    return true;
}

void UIModule::applyPending() {
    // The list is moved out before the loop because setValue() can run bindings, and one that
    // queues another change must not grow the list being walked. Such a change waits for the next
    // frame.
    auto sliders = std::move(pendingSliders_);
    pendingSliders_.clear();
    // The downcasts hold because setSlider() and turnDial() each fill only their own list.
    for (auto& p : sliders)
        if (auto* s = static_cast<UISlider*>(p.control.get()); s && s->canInteract()) s->setValue(p.value);
    auto dials = std::move(pendingDials_);
    pendingDials_.clear();
    for (auto& p : dials)
        if (auto* d = static_cast<UIDial*>(p.control.get()); d && d->canInteract()) {
            d->turnTo(p.value);
            d->letGo();
        }
}

void UIModule::afterInput() {
    // The card and the banners are updated before the layout, so that their changes are in the
    // rectangles and hits used below.
    if (card_) card_->update();
    for (UIAdBanner* b : banners_) b->refresh();
    layout();
    const std::vector<UICanvas*> canvases = canvasesInDrawOrder();
    hits_.build(canvases);
    hitsFrame_ = engine_.frameCount();

    const Input& in = engine_.input();
    pointerOverUI_ = hits_.at(Vec2(in.mousePosition())) != nullptr;
    // Rebuilt from this frame's touches, so a finger that has lifted does not keep its old answer.
    touchesOverUI_.clear();
    for (const Touch& t : in.touches()) touchesOverUI_.push_back({t.fingerId, hits_.at(t.position) != nullptr});

    // While an advert card covers the screen, the toys under it must not feel
    // the presses meant for the card (its close button included).
    const bool cardUp = card_ && card_->showing();
    // Scrolling lists first: a press that has just become a drag is theirs
    // before a button under it could take the release. (By index: a list may go.)
    if (!cardUp)
        for (std::size_t i = 0; i < scrolls_.size(); ++i)
            if (scrolls_[i]->isActiveAndEnabled()) scrolls_[i]->process(in, hits_, pointer_, engine_.deltaTime());
    // This runs while a card is up as well, since the card's own controls need the press. The
    // input is withheld from the game only afterwards, once the UI has read it.
    pointer_.process(in, hits_, dials_);
    if (cardUp) engine_.input().withholdFromGame();

    // A trace's click was pressed in this frame: it lets go in the next one.
    if (click_ == ClickState::Pressed) {
        if (clickByFinger_) engine_.input().fingerUp(0);
        else engine_.input().mouseUp();
        click_ = ClickState::None;
    }
    // Pending values come last, so on a control that the pointer also moved in this frame the
    // trace's value wins.
    applyPending();
}

void UIModule::lateFrame(float) {
    // Objects destroyed in this frame go next; the hit list must not outlive them.
    hits_.clear();
    hitsFrame_ = ~0ull;
}

void UIModule::sceneUnloading(Scene&) {
    // A held press and queued values belong to controls of the scene that is leaving, so none of
    // them may carry over into the next one.
    pointer_.reset();
    pressedByTrace_.reset();
    hits_.clear();
    hitsFrame_ = ~0ull;
    pendingSliders_.clear();
    pendingDials_.clear();
}

bool isPointerOverUI(Engine& engine) {
    const UIModule* ui = UIModule::of(engine);
    // An engine without a UI module answers false.
    return ui && ui->isPointerOverUI();
}

bool isPointerOverUI(Engine& engine, int fingerId) {
    const UIModule* ui = UIModule::of(engine);
    return ui && ui->isPointerOverUI(fingerId);
}

}  // namespace fb
