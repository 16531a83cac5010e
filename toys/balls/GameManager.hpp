#pragma once
// One per bowling scene: counts the pins of this round, shows the round's
// score when the round is over, adds it to the running total, takes a chance
// off and plays the next round in a fresh copy of the scene.
//
// Preference keys: "Score" (the running total) and "Chances" (chances left).
// The game-over screen shows over the round's score when this round used the
// last chance; rounds go on after it as before (the menu starts a new game).
#include "engine/behaviour/behaviour.hpp"
#include "engine/ui/ui_text.hpp"

namespace game {

class GameManager : public fb::Behaviour {
    FB_BEHAVIOUR(GameManager)
public:
    fb::Ref<fb::Object> roundOverCanvas;
    fb::Ref<fb::UIText> roundOverText;
    fb::Ref<fb::Object> gameOverCanvas;
    fb::Ref<fb::UIText> gameOverText;
    // A line the player reads while bowling: this round's pins, the total and the chances (optional).
    fb::Ref<fb::UIText> scoreText;

    void start() override;
    void Score();
    void roundFinish();
    void loadLevel();

    static constexpr float kReloadDelay = 2;

protected:
    void onLoaded() override;

private:
    void showScore();
    int currentScore = 0;  // pins of this round
    int playChances = 0;   // chances left after the last round, as stored
};

}  // namespace game
