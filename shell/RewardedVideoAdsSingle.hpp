#pragma once
// A gate that stays until the player has watched a rewarded video to its end
// once. The record is kept under the gate's own preference key, so from then
// on the gate is gone at every start, across restarts of the game; a finished
// video may also take the player straight into a scene.
#include <string>

#include "engine/behaviour/behaviour.hpp"

namespace game {

class RewardedVideoAdsSingle : public fb::Behaviour {
    FB_BEHAVIOUR(RewardedVideoAdsSingle)
public:
    std::string rewardUniqID;            // the preference key of this gate's record ("Watched")
    bool IsNavigateToNextscene = false;  // a finished video also loads sceneName, at once
    std::string sceneName;

    void onLoaded() override;
    void start() override;
    // The gate's button: asks for the rewarded video.
    void ShowRewardeVideo();
    // The video's answer: true when it was watched to its end.
    void rewardResult(bool watched);

    static constexpr const char* kWatched = "Watched";
};

}  // namespace game
