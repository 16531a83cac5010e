#pragma once
// The menu's cards, one per line of the catalogue (scenes/catalogue.json): at
// load each line becomes a copy of the scene's `card` (named after its scene,
// showing its picture and title, its button choosing that scene) and each
// group a copy of `heading`, all under `content`. Every frame the screen's
// width changed, the cards are set out in as many columns as fit, group by
// group under their headings, and `content` grows to hold them (a "scroll"
// on the window above it moves it). A line with a "gate" gets a copy of
// `gate` over its card, named "Gate": it takes the presses meant for the card
// and opens, for good, once the player has watched the rewarded video.
#include <string>

#include "engine/behaviour/behaviour.hpp"
#include "shell/MenuCatalogue.hpp"

namespace game {

class menuCards : public fb::Behaviour {
    FB_BEHAVIOUR(menuCards)
public:
    fb::Ref<fb::Object> content;   // the list: stretched across the window, anchored to its top
    fb::Ref<fb::Object> card;      // the model card (inactive): a button, a "Picture" image and a "Label" text
    fb::Ref<fb::Object> heading;   // the model heading (inactive): a text
    fb::Ref<fb::Object> gate;      // the model gate (inactive): its look; needed once a line has a gate
    std::string catalogue = "catalogue";
    fb::Vec2 cell{320, 400};       // the room one card takes
    float headingHeight = 96;
    float edge = 24;               // above the first heading and below the last row

    void onLoaded() override;
    void start() override;
    void update() override;

    // Sets the cards out for the content's present width (also called by the frame hook).
    void layout();
    int columns() const { return columns_; }

private:
    void addGate(fb::Object& card, const MenuActivity& a);
    MenuCatalogue catalogue_;
    std::vector<fb::Ref<fb::Object>> headings_;
    std::vector<std::vector<fb::Ref<fb::Object>>> cards_;  // by group
    float laidOutWidth_ = -1;
    int columns_ = 0;
};

}  // namespace game
