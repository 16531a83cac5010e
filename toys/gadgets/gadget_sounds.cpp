// The padlock's latch and bolt, a knock on wood, the plastic hammer, and
// the panda's voice.
#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/sound_shapes.hpp"

namespace game {
namespace {

using namespace fb::synth;

Buffer lockClick(Rng& rng) {
    Buffer out;
    // The latch slips first, then the bolt lands.
    addModes(out, 0.0, {{3100, 0.45, 0.003}, {5200, 0.2, 0.002}}, rng);
    // The bolt starts 45 ms after the latch, far enough apart to be heard as a second strike.
    addModes(out, 0.045, {{2150, 1.0, 0.012}, {3420, 0.6, 0.009}, {5630, 0.35, 0.006}, {420, 0.5, 0.02}}, rng);
    // Shares the bolt's start of 0.045 so that noise and modes fuse into one hit; move the two
    // together.
    addNoise(out, rng, 0.045, 0.02, Filter::Band, fixed(2500.0), 1.0,
             [](double t) { return 0.35 * attackDecay(t, 0.0002, 0.002); });
    padTo(out, 0.2);
    return out;
}

Buffer unlockClick(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{2600, 0.6, 0.004}, {4100, 0.25, 0.003}}, rng);
    // Here t counts from the burst's own start: the band climbs from 2500 at t = 0 to 4000 at t =
    // 0.08. The burst ends at 0.092, just before the modes at 0.1.
    addNoise(out, rng, 0.012, 0.08, Filter::Band, [](double t) { return 2500.0 + 1500.0 * t / 0.08; }, 2.0,
             [](double t) { return 0.25 * hump(t, 0.05, 0.08); });
    addModes(out, 0.1, {{3300, 1.0, 0.010}, {5100, 0.5, 0.007}, {1650, 0.4, 0.012}, {700, 0.3, 0.02}}, rng);
    padTo(out, 0.27);
    return out;
}

// A single strike, so the modes and the noise both start at 0.
Buffer knock(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{235, 1.0, 0.028, 0.15}, {520, 0.55, 0.018}, {1080, 0.3, 0.01}, {2300, 0.12, 0.005}}, rng);
    addNoise(out, rng, 0.0, 0.02, Filter::Band, fixed(3000.0), 1.0,
             [](double t) { return 0.3 * attackDecay(t, 0.0002, 0.002); });
    padTo(out, 0.3);
    return out;
}

Buffer hammer(Rng& rng) {
    Buffer out;
    // A hollow plastic head: a bonk that drops in pitch as it squashes.
    addModes(out, 0.0, {{330, 1.0, 0.05, 0.33, 0.015}, {930, 0.4, 0.03}, {1500, 0.25, 0.02}, {140, 0.4, 0.04}}, rng);
    addNoise(out, rng, 0.0, 0.02, Filter::High, fixed(3000.0), 0.7,
             [](double t) { return 0.25 * attackDecay(t, 0.0002, 0.003); });
    padTo(out, 0.45);
    return out;
}

Buffer laugh(Rng& rng) {
    // "Hee-hee-hee": a small, high voice with bright child-like formants.
    const std::vector<Formant> ee{{480, 110, 1.0}, {2600, 260, 0.45}, {3500, 350, 0.25}};
    struct Syllable {
        double at, length, pitch, amp;
    };
    // Starts lie 0.13 to 0.15 s apart while pitch and loudness sink, so the laugh runs down. The
    // last syllable ends at 0.95, inside the padded 1.05.
    const Syllable syllables[] = {{0.03, 0.10, 620, 1.0},  {0.18, 0.10, 600, 0.95}, {0.32, 0.095, 585, 0.9},
                                  {0.45, 0.095, 560, 0.85}, {0.58, 0.10, 545, 0.8},  {0.73, 0.22, 530, 0.75}};
    Buffer out;
    for (const Syllable& s : syllables) {
        // Each breath leads its syllable by 30 ms and overlaps it by 15 ms. The first syllable's
        // start of 0.03 puts its breath exactly at 0; an earlier start would make that time
        // negative.
        addBreath(out, rng, s.at - 0.03, 0.045, 0.12 * s.amp, 2600.0);
        // The index must stay that of the table's last row if syllables are added or removed.
        const bool last = &s == &syllables[5];
        addVoice(out, s.at, s.length,
                 [&](double t) {
                     const double u = t / s.length;
                     // The pitch bows up 7% in mid-syllable and comes back; the last syllable also
                     // sinks 15%, from 530 to 450.5.
                     return s.pitch * (1.0 + 0.07 * std::sin(kPi * u)) * (last ? 1.0 - 0.15 * u : 1.0);
                 },
                 [&](double t) { return s.amp * hump(t, 0.025, s.length); }, ee, rng);
    }
    padTo(out, 1.05);
    return out;
}

Buffer cry(Rng& rng) {
    // A short whimper: two sobs and a falling "uuuh".
    const std::vector<Formant> oo{{400, 120, 1.0}, {950, 160, 0.5}, {2700, 300, 0.15}};
    Buffer out;
    // Rises from 560 to 596 over the 0.2 s, flattening towards the end.
    addVoice(out, 0.02, 0.2, [](double t) { return 560.0 + 300.0 * t - 600.0 * t * t; },
             [](double t) { return 0.8 * hump(t, 0.05, 0.2); }, oo, rng);
    addBreath(out, rng, 0.22, 0.06, 0.05, 1500.0);
    addVoice(out, 0.3, 0.18, [](double t) { return 540.0 - 200.0 * t; },
             [](double t) { return 0.75 * hump(t, 0.04, 0.18); }, oo, rng);
    addBreath(out, rng, 0.48, 0.07, 0.06, 1500.0);
    // Voices and breaths take turns: the second breath ends at 0.55, and this voice runs from 0.56
    // to 1.16.
    addVoice(out, 0.56, 0.6,
             [](double t) {
                 // Falls from 620 to 430 with a 3% vibrato. The loudness wavers at the same 6.5
                 // Hz, one radian ahead.
                 return (620.0 - 190.0 * smoothStep(t, 0.0, 0.6)) * (1.0 + 0.03 * std::sin(kTwoPi * 6.5 * t));
             },
             [](double t) { return hump(t, 0.08, 0.6) * (1.0 + 0.2 * std::sin(kTwoPi * 6.5 * t + 1.0)); }, oo, rng);
    padTo(out, 1.22);
    return out;
}

// Registered before main(), as behaviours are.
const bool registered = [] {
    // Initialising the constant runs these calls; a new recipe needs its own line here.
    fb::registerClipRecipe("lock_click", lockClick);
    fb::registerClipRecipe("unlock", unlockClick);
    fb::registerClipRecipe("knock", knock);
    fb::registerClipRecipe("hammer", hammer);
    fb::registerClipRecipe("laugh", laugh);
    fb::registerClipRecipe("cry", cry);
    return true;
}();

}  // namespace
}  // namespace game
