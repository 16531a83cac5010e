#pragma once
// The tuned voices of the music toys: piano, xylophone, toy keyboard (a
// music-box tine with a toy-organ warble), hand bell, the oven's timer ding,
// and the short tunes of the music buttons. All notes are equal temperament
// with A4 = 440 Hz and keep an exactly harmonic series after the attack, so
// the pitch a player hears is the note's name.
#include "engine/audio/synth.hpp"

namespace fb::synth {

Buffer pianoNote(int midi, Rng& rng);
Buffer xylophoneNote(int midi, Rng& rng);
Buffer toyNote(int midi, Rng& rng);
Buffer handBell(Rng& rng);
Buffer timerDing(Rng& rng);
// index 1..4
Buffer tune(int index, Rng& rng);

}  // namespace fb::synth
