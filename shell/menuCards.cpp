/*
 * Builds the menu from model objects and the catalogue. While the scene loads, the models are
 * checked, the catalogue is read, and a heading per group and a card per activity are copied into
 * the content object, with a gate over the locked ones. Layout then places the copies in a centred
 * grid and sizes the list to fit; it runs again at start and whenever the list's width changes.
 * Headings and card rows share one index, the group's.
 */
#include "shell/menuCards.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/error.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "shell/RewardedVideoAdsSingle.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(menuCards) {
    d.field("content", &menuCards::content)
        .field("card", &menuCards::card)
        .field("heading", &menuCards::heading)
        .field("gate", &menuCards::gate)
        .field("catalogue", &menuCards::catalogue)
        .field("cell", &menuCards::cell)
        .field("headingHeight", &menuCards::headingHeight)
        .field("edge", &menuCards::edge)
        .state("columns", &menuCards::columns_);
}

namespace {

// Looks at direct children only and returns the first match, or null.
Object* childNamed(Object& o, const std::string& name) {
    for (auto& c : o.transform().children())
        if (c->name() == name) return c.get();
    return nullptr;
}

// The binding of the card's button that picks a scene.
UIBinding* pickBinding(Object& card) {
    UIButton* b = card.get<UIButton>();
    if (!b) return nullptr;
    // The pointer returned leads into the button's own binding list, so it must be used before
    // that list changes.
    for (auto& binding : b->onClick.bindings)
        if (binding.method == "select_Scene") return &binding;
    return nullptr;
}

// Top-centre anchoring: positions count down from the top edge of the list.
void anchorTop(UIRect& r) {
    r.anchorMin = r.anchorMax = Vec2(0.5f, 1);
    r.pivot = Vec2(0.5f, 1);
}

}  // namespace

void menuCards::onLoaded() {
    if (!content) throw LoadError::unplaced("/content", "must name the object the cards go in");
    if (!card) throw LoadError::unplaced("/card", "must name the model card");
    if (!heading) throw LoadError::unplaced("/heading", "must name the model heading");
    // The copies below use their button, picture, label and text without null checks; they rely on
    // the models having passed these tests.
    if (!pickBinding(*card))
        throw LoadError::unplaced("/card", "\"" + card->name() + "\" needs a button bound to select_Scene");
    Object* picture = childNamed(*card, "Picture");
    Object* label = childNamed(*card, "Label");
    if (!picture || !picture->get<UIImage>()) throw LoadError::unplaced("/card", "the card needs a \"Picture\" child with an image");
    if (!label || !label->get<UIText>()) throw LoadError::unplaced("/card", "the card needs a \"Label\" child with a text");
    if (!heading->get<UIText>()) throw LoadError::unplaced("/heading", "the heading needs a text");
    if (!(cell.x > 0 && cell.y > 0)) throw LoadError::unplaced("/cell", "a card's room must be wider and taller than 0");

    catalogue_ = readMenuCatalogue(sceneLoader(), catalogue);
    // The model gate may be left out as long as no activity is gated. This is settled for the
    // whole catalogue before the first copy is made.
    for (const MenuGroup& group : catalogue_.groups)
        for (const MenuActivity& a : group.activities)
            if (!a.gate.empty() && !gate)
                throw LoadError::unplaced("/gate", "the catalogue gates \"" + a.scene + "\"; the menu needs a model gate");

    // The copies are made while the scene loads, so they are part of it from
    // its first frame, as if the scene file listed them.
    for (const MenuGroup& group : catalogue_.groups) {
        Object* h = instantiate(*heading, content.get());
        h->setName("group-" + group.name);
        h->get<UIText>()->setText(group.heading);
        h->setActive(true);
        headings_.emplace_back(h);
        // Each heading gets its row of cards at the same moment; layout() reads cards_[g] for
        // headings_[g], so the two must grow together.
        cards_.emplace_back();
        for (const MenuActivity& a : group.activities) {
            Object* c = instantiate(*card, content.get());
            c->setName(a.scene);
            // The copy keeps the model's binding and changes only its argument, so each card picks
            // its own scene.
            pickBinding(*c)->arg = a.scene;
            childNamed(*c, "Picture")->get<UIImage>()->setSprite(Sprite::named(a.picture));
            childNamed(*c, "Label")->get<UIText>()->setText(a.title);
            if (!a.gate.empty()) addGate(*c, a);
            c->setActive(true);
            cards_.back().emplace_back(c);
        }
    }
    layout();
}

// The gate covers the card and answers its presses itself; once its video has
// been watched it records that, goes, and takes the player into the toy.
void menuCards::addGate(Object& card, const MenuActivity& a) {
    Object* g = instantiate(*gate, &card);
    g->setName("Gate");
    UIRect::of(*g).stretchToParent();
    auto* lock = g->add<RewardedVideoAdsSingle>();
    // The key and scene come from a catalogue line that has passed its checks. The gate's own
    // start() looks the key up and switches the gate off if the video was watched before.
    lock->rewardUniqID = a.gate;
    lock->IsNavigateToNextscene = true;
    lock->sceneName = a.scene;
    UIButton* button = g->get<UIButton>();
    // A button on the model gate is kept along with its bindings; the one for the video is added
    // after them.
    if (!button) button = g->add<UIButton>();
    UIBinding watch;
    watch.target = Ref<Object>(g);
    watch.behaviour = RewardedVideoAdsSingle::kTypeName;
    watch.method = "ShowRewardeVideo";
    button->onClick.bindings.push_back(watch);
    g->setActive(true);
}

void menuCards::start() { layout(); }

void menuCards::update() {
    // Only the width is compared, so the height that layout() writes does not set it off again.
    if (content && UIRect::of(*content).rectSize().x != laidOutWidth_) layout();
}

void menuCards::layout() {
    if (!content) return;
    UIRect& list = UIRect::of(*content);
    const float width = list.rectSize().x;
    // This is the width before the list is re-anchored below; if that changes it, the next update
    // notices and lays out once more.
    laidOutWidth_ = width;
    // A list narrower than one card still gets one column, which also keeps the divisions by
    // columns_ below from dividing by zero. Width 1000 with cells 300 wide gives 3 columns, a row
    // of 900 and left -300, so the cards are centred at -300, 0 and 300.
    columns_ = std::max(1, static_cast<int>(std::floor(width / cell.x)));
    const float rowWidth = columns_ * cell.x;
    const float left = -rowWidth / 2 + cell.x / 2;

    float y = edge;
    for (std::size_t g = 0; g < headings_.size(); ++g) {
        if (Object* h = headings_[g].get()) {
            UIRect& r = UIRect::of(*h);
            anchorTop(r);
            r.size = Vec2(rowWidth - 2 * edge, headingHeight);
            r.setAnchoredPosition(Vec2(0, -y));
        }
        // The height is added even if the heading is gone, so the cards below keep their places.
        y += headingHeight;
        const auto& row = cards_[g];
        for (std::size_t i = 0; i < row.size(); ++i) {
            Object* c = row[i].get();
            // A card that no longer exists leaves a gap, since the index still counts it.
            if (!c) continue;
            UIRect& r = UIRect::of(*c);
            anchorTop(r);
            const int col = static_cast<int>(i) % columns_, line = static_cast<int>(i) / columns_;
            r.setAnchoredPosition(Vec2(left + col * cell.x, -(y + line * cell.y)));
        }
        // Rounds up to whole lines: 7 cards in 3 columns take (7 + 2) / 3 = 3.
        const int lines = (static_cast<int>(row.size()) + columns_ - 1) / columns_;
        y += lines * cell.y;
    }
    y += edge;
    // The list spans the window's width and holds every row.
    list.anchorMin = Vec2(0, 1);
    list.anchorMax = Vec2(1, 1);
    list.pivot = Vec2(0.5f, 1);
    // With edge 20, headings 60 high and cells 200 high, one group of 4 cards in 3 columns makes y
    // 20 + 60 + 400 + 20 = 500.
    list.size = Vec2(0, y);
}

}  // namespace game
