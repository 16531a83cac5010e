#pragma once
// The desktop stand-in for adverts: while the house adverts backend has an
// interstitial or a rewarded card up, a full-screen fidgetbox card shows over
// everything (the game's own glyph and line, a countdown, and a close button
// once the card may be closed). It lives in a little scene of its own, outside the
// game's scene, so it never shows in the game's dump or lookups. Nothing is
// fetched and nothing real is advertised.
#include <memory>
#include <string>

namespace fb {

class Engine;
class HouseAdverts;
class Object;
class Scene;
class UIButton;
class UIImage;
class UIText;

// What the card says about the game; the game sets it before main(), from
// its own content.
struct HouseAdvertContent {
    std::string glyph = "icon/star";  // a sprite name
    std::string line;
};
void setHouseAdvertContent(HouseAdvertContent content);
const HouseAdvertContent& houseAdvertContent();

class HouseAdvertCard {
public:
    // The seconds the house backend keeps each card up: an interstitial may
    // be closed after 2 s, a rewarded card counts as watched after 5 s.
    static constexpr double kInterstitialWait = 2.0;
    static constexpr double kRewardedLength = 5.0;

    explicit HouseAdvertCard(Engine& engine);
    ~HouseAdvertCard();

    // Shows, refreshes or hides the card for what the backend has up.
    void update();
    bool showing() const;
    // Null until a card has been shown once.
    UIButton* closeButton() const { return closeButton_; }
    UIText* countdown() const { return countdown_; }

private:
    HouseAdverts* house() const;
    void build();

    Engine& engine_;
    std::unique_ptr<Scene> scene_;
    Object* root_ = nullptr;
    Object* close_ = nullptr;
    UIButton* closeButton_ = nullptr;
    UIText* ribbon_ = nullptr;
    UIText* countdown_ = nullptr;
    UIImage* timer_ = nullptr;
};

}  // namespace fb
