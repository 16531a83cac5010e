#pragma once
// Tuned voices: piano, xylophone, a music-box tine with an organ warble, a
// hand bell and a small timer bell. All notes are equal temperament with
// A4 = 440 Hz and keep an exactly harmonic series after the attack, so the
// pitch a player hears is the note's name.
#include "engine/audio/synth.hpp"

namespace fb::synth {

Buffer pianoNote(int midi, Rng& rng);
Buffer xylophoneNote(int midi, Rng& rng);
Buffer toyNote(int midi, Rng& rng);
Buffer handBell(Rng& rng);
Buffer timerDing(Rng& rng);

}  // namespace fb::synth
