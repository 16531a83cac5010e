#include "shell/RewardedVideoAdsSingle.hpp"

#include <filesystem>

#include "engine/io/scene_loader.hpp"
#include "engine/services/adverts.hpp"
#include "engine/services/prefs.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(RewardedVideoAdsSingle) {
    d.field("rewardUniqID", &RewardedVideoAdsSingle::rewardUniqID)
        .field("IsNavigateToNextscene", &RewardedVideoAdsSingle::IsNavigateToNextscene)
        .field("sceneName", &RewardedVideoAdsSingle::sceneName);
    d.method("ShowRewardeVideo", &RewardedVideoAdsSingle::ShowRewardeVideo);
}

void RewardedVideoAdsSingle::onLoaded() {
    // Without a key a watched video would be recorded nowhere the gate looks,
    // and the player would have to watch it again at every visit.
    kit::require(!rewardUniqID.empty(), "rewardUniqID", "every gate needs a key of its own for its record");
    if (IsNavigateToNextscene) {
        kit::require(sceneLoader().isValidName(sceneName), "sceneName",
                     "\"" + sceneName + "\" is not a scene name (letters, digits, '_' or '-')");
        kit::require(std::filesystem::exists(sceneLoader().scenePath(sceneName)), "sceneName",
                     "no scene file for \"" + sceneName + "\"");
    }
}

void RewardedVideoAdsSingle::start() {
    if (!rewardUniqID.empty() && prefs().getString(rewardUniqID) == kWatched) object().setActive(false);
}

void RewardedVideoAdsSingle::ShowRewardeVideo() {
    // The answer comes frames later; by then the player may have left the
    // scene and this gate be gone. It reaches the gate only while it exists.
    Ref<RewardedVideoAdsSingle> self(this);
    adverts().showRewarded([self](bool watched) {
        if (RewardedVideoAdsSingle* gate = self.get()) gate->rewardResult(watched);
    });
}

void RewardedVideoAdsSingle::rewardResult(bool watched) {
    // Skipped, failed or closed early: the gate stays, and the player may try again.
    if (!watched) return;
    prefs().setString(rewardUniqID, kWatched);
    object().setActive(false);
    if (IsNavigateToNextscene) sceneLoader().loadScene(sceneName);
}

}  // namespace game
