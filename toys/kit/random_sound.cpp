#include "toys/kit/random_sound.hpp"

#include <stdexcept>

namespace game::kit {

int playRandom(const std::vector<fb::Ref<fb::Sound>>& sounds, fb::Random& random) {
    // Load checks keep this from happening in a scene; a toy that builds its
    // list at run time and leaves it empty is a programming error.
    if (sounds.empty()) throw std::logic_error("playRandom: no sounds to choose from");
    const int r = random.range(0, static_cast<int>(sounds.size()));
    if (fb::Sound* s = sounds[static_cast<std::size_t>(r)].get()) s->play();
    return r;
}

}  // namespace game::kit
