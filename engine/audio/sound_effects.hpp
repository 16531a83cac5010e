#pragma once
// The game's untuned sounds: pops, clicks, squishes, cutting and scraping,
// machines, knocks, the panda's voice and airy sounds. Each returns the raw
// take; the clip library fades, cleans and levels it. The loops (the *Loop
// functions) come back already closed: their last sample runs on into their
// first.
#include "engine/audio/synth.hpp"

namespace fb::synth {

inline constexpr double kLoopCrossfade = 0.15;

Buffer pop(int variant, Rng& rng);  // 1..6
Buffer softPop(Rng& rng);

Buffer click(Rng& rng);
Buffer click2(Rng& rng);
Buffer tick(Rng& rng);
Buffer lockClick(Rng& rng);
Buffer unlockClick(Rng& rng);

Buffer squish(int variant, Rng& rng);  // 1..3
Buffer squishLoop(Rng& rng);
Buffer slimeLoop(Rng& rng);

Buffer scrape(Rng& rng);
Buffer sandCut(Rng& rng);
Buffer chop(Rng& rng);
Buffer slice(Rng& rng);
Buffer soapCut(Rng& rng);
Buffer crunch(Rng& rng);
Buffer scrubLoop(Rng& rng);

Buffer humLoop(Rng& rng);
Buffer motor(Rng& rng);
Buffer blade(Rng& rng);

Buffer knock(Rng& rng);
Buffer thud(Rng& rng);
Buffer hammer(Rng& rng);
Buffer boing(Rng& rng);
Buffer pins(Rng& rng);
Buffer rollLoop(Rng& rng);

Buffer laugh(Rng& rng);
Buffer cry(Rng& rng);

Buffer whoosh(Rng& rng);
Buffer zapLoop(Rng& rng);
Buffer pluck(Rng& rng);

}  // namespace fb::synth
