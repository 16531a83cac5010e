#include "toys/balls/GameManager.hpp"

#include <climits>
#include <string>

#include "engine/io/scene_loader.hpp"
#include "engine/services/prefs.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(GameManager) {
    d.state("currentScore", &GameManager::currentScore)
        .state("playChances", &GameManager::playChances)
        .field("roundOverCanvas", &GameManager::roundOverCanvas)
        .field("roundOverText", &GameManager::roundOverText)
        .field("gameOverCanvas", &GameManager::gameOverCanvas)
        .field("gameOverText", &GameManager::gameOverText)
        .field("scoreText", &GameManager::scoreText);
    d.method("Score", &GameManager::Score)
        .method("roundFinish", &GameManager::roundFinish)
        .method("loadLevel", &GameManager::loadLevel);
}

void GameManager::onLoaded() {
    kit::requireObject(roundOverCanvas, "roundOverCanvas");
    kit::requireObject(roundOverText, "roundOverText");
    kit::requireObject(gameOverCanvas, "gameOverCanvas");
    kit::requireObject(gameOverText, "gameOverText");
}

void GameManager::start() {
    currentScore = 0;
    roundOverCanvas->setActive(false);
    gameOverCanvas->setActive(false);
    showScore();
}

void GameManager::showScore() {
    if (!scoreText) return;
    scoreText->setText("Pins " + std::to_string(currentScore) + "   Total " +
                       std::to_string(prefs().getInt("Score") + currentScore) + "   Chances " +
                       std::to_string(prefs().getInt("Chances")));
}

void GameManager::Score() {
    ++currentScore;
    showScore();
}

void GameManager::roundFinish() {
    // The running total is an int in the store: a total that cannot grow any
    // further stays at the largest int rather than wrapping to a negative score.
    const long long total = static_cast<long long>(prefs().getInt("Score")) + currentScore;
    const int stored = total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : static_cast<int>(total);
    prefs().setInt("Score", stored);
    roundOverCanvas->setActive(true);
    roundOverText->setText(std::to_string(currentScore));
    if (prefs().getInt("Chances") <= 1) {
        gameOverCanvas->setActive(true);
        gameOverText->setText("Game over\nTotal " + std::to_string(stored));
    }
    invoke("loadLevel", kReloadDelay);
}

void GameManager::loadLevel() {
    // Chances have no lower bound, but the stored int does: the count stops at
    // the smallest int instead of wrapping round to the largest.
    const int chances = prefs().getInt("Chances");
    playChances = chances == INT_MIN ? INT_MIN : chances - 1;
    prefs().setInt("Chances", playChances);
    sceneLoader().loadScene(sceneLoader().activeSceneIndex());
}

}  // namespace game
