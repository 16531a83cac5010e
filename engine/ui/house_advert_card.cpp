/*
 * Draws a full-screen card that mirrors the state of the house adverts backend. Each update() asks
 * the backend which card is up: none hides the root, and the first real one builds the scene,
 * which is then kept and only switched on and off. Texts, timer ring and close button are
 * refreshed from the backend's clock and its say on closing. With another kind of backend,
 * update() does nothing.
 */
#include "engine/ui/house_advert_card.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/app/engine.hpp"
#include "engine/scene/scene.hpp"
#include "engine/services/adverts.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace fb {

namespace {
// A function-local static is constructed on first call, so a setter that runs before main() finds
// it ready whatever the order of static initialisation.
HouseAdvertContent& content() {
    static HouseAdvertContent c;
    return c;
}
}  // namespace

void setHouseAdvertContent(HouseAdvertContent c) { content() = std::move(c); }
const HouseAdvertContent& houseAdvertContent() { return content(); }

namespace {

// Reads 0xRRGGBB: 0xFF7AA2 gives 255, 122 and 162, or about 1, 0.48 and 0.64.
Color hex(unsigned rgb, float a = 1) {
    return {float((rgb >> 16) & 255) / 255, float((rgb >> 8) & 255) / 255, float(rgb & 255) / 255, a};
}

Object* box(Scene& s, Object* parent, const char* name, Vec2 size, Vec2 at, Vec2 anchor = Vec2(0.5f)) {
    Object* o = s.create(name, parent);
    UIRect* r = o->add<UIRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->size = size;
    o->transform().setLocalPosition(Vec3(at, 0));
    return o;
}

UIImage* paint(Object* o, const std::string& sprite, Color c) {
    UIImage* img = o->add<UIImage>();
    img->setSprite(Sprite::named(sprite));
    img->color = c;
    return img;
}

UIText* label(Object* o, const std::string& text, float size, Color c) {
    UIText* t = o->add<UIText>();
    t->setText(text);
    t->fontSize = size;
    t->color = c;
    return t;
}

}  // namespace

HouseAdvertCard::HouseAdvertCard(Engine& engine) : engine_(engine) {}

HouseAdvertCard::~HouseAdvertCard() = default;

// The cast gives null when the active backend is of another type, so callers test the result.
HouseAdverts* HouseAdvertCard::house() const { return dynamic_cast<HouseAdverts*>(&engine_.adverts().backend()); }

bool HouseAdvertCard::showing() const { return root_ && root_->activeInHierarchy(); }

// Runs once, when update() first has a card to show. The raw pointers it stores refer to objects
// of scene_, which is not replaced afterwards.
void HouseAdvertCard::build() {
    scene_ = std::make_unique<Scene>(engine_, "house-advert", -1);
    Scene& s = *scene_;
    root_ = s.create("HouseAdvert");
    root_->add<UIRect>();
    root_->add<UICanvas>()->sortOrder = INT_MAX;  // over every canvas of the game

    Object* shade = s.create("Shade", root_);
    shade->add<UIRect>()->stretchToParent();
    paint(shade, "rect", hex(0x141026, 0.78f));  // catches every press: the game's UI sits beneath

    Object* card = box(s, root_, "Card", {880, 1240}, {0, 0});
    UIImage* face = paint(card, "rounded", hex(0xFFF4E0));
    face->cornerRadius = 72;

    // Kept clear of the close button in the corner.
    ribbon_ = label(box(s, card, "Ribbon", {560, 60}, {0, -90}, {0.5f, 1}), "", 40, hex(0x8A7F99));
    ribbon_->wrap = false;
    ribbon_->bestFit = true;
    label(box(s, card, "Title", {800, 140}, {0, -190}, {0.5f, 1}), "fidgetbox", 112, hex(0x5B3FD9));

    Object* halo = box(s, card, "Halo", {470, 470}, {0, 40});
    paint(halo, "ring", hex(0xFFD166))->thickness = 16;
    // Same size, place and thickness as the halo, so the filled part of the ring lies exactly over
    // it.
    timer_ = paint(box(s, card, "Timer", {470, 470}, {0, 40}), "ring", hex(0xFF7AA2));
    timer_->thickness = 16;
    timer_->fillMethod = FillMethod::Radial;
    timer_->fillOrigin = 2;  // from the top, clockwise, like a clock
    // The glyph here and the line below are read once; content set after the card is built does
    // not reach it.
    paint(box(s, card, "Toy", {330, 330}, {0, 40}), houseAdvertContent().glyph, hex(0xFF7AA2));

    UIText* line = label(box(s, card, "Line", {760, 150}, {0, -300}), houseAdvertContent().line, 44, hex(0x3A3347));
    line->wrap = true;
    countdown_ = label(box(s, card, "Countdown", {760, 70}, {0, -460}), "", 38, hex(0x8A7F99));

    close_ = box(s, card, "Close", {128, 128}, {-84, -84}, {1, 1});
    paint(close_, "circle", hex(0x5B3FD9));
    closeButton_ = close_->add<UIButton>();
    // The cross lies over the button, so it must not take the press itself.
    paint(box(s, close_, "Cross", {60, 60}, {0, 0}), "icon/close", hex(0xFFFFFF))->raycastTarget = false;
    closeButton_->addListener([this] {
        // The backend is told first; update() then reads its new state and can hide the card at
        // once.
        if (HouseAdverts* h = house()) h->close();
        update();
    });

    s.activate();
}

void HouseAdvertCard::update() {
    HouseAdverts* h = house();
    if (!h) return;
    const HouseAdverts::Card card = h->shown().card;
    if (card == HouseAdverts::Card::None) {
        // There is no root yet if no card has ever been shown.
        if (root_) root_->setActive(false);
        return;
    }
    if (!scene_) build();
    root_->setActive(true);

    const bool rewarded = card == HouseAdverts::Card::Rewarded;
    const double length = rewarded ? kRewardedLength : kInterstitialWait;
    const double up = h->shownFor();
    // Rounds up, so 3.8 s left reads 4 and zero appears only at the end. The tiny subtraction
    // keeps a floating-point excess, such as 3.0000000001, from reading 4.
    const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0, length - up) - 1e-9));
    ribbon_->setText(rewarded ? "Watch it all for a reward" : "A little break");
    if (rewarded) countdown_->setText(secondsLeft > 0 ? "Reward in " + std::to_string(secondsLeft) + " s" : "");
    else countdown_->setText(h->canClose() ? "Tap the cross to go back to your toy"
                                           : "You can close this in " + std::to_string(secondsLeft) + " s");
    // Capped because a card may stay up past its length; 1 s of a 2 s wait fills half the ring.
    timer_->setFillAmount(float(std::min(1.0, up / length)));
    // The backend decides, not the seconds computed above, so the interstitial's text and the
    // button change together.
    close_->setActive(h->canClose());
}

}  // namespace fb
