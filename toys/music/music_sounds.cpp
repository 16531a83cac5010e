// The notes of the piano, the xylophone and the toy keyboards, the hand bell,
// and the short tunes the music buttons play. Clip names carry the note with
// sharps written "s" (piano_Cs4), as clip names stay plain.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/instruments.hpp"

namespace game {
namespace {

using namespace fb::synth;

std::string noteName(int midi) {
    static const char* const names[] = {"C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"};
    return std::string(names[midi % 12]) + std::to_string(midi / 12 - 1);
}

using Voice = std::function<Buffer(int, Rng&)>;

struct Note {
    int midi;
    double beat;    // start, in beats
    double gain = 1.0;
};

void addNotes(Buffer& out, const Voice& voice, const std::vector<Note>& notes, double beatSec, Rng& rng) {
    for (const Note& n : notes) addAt(out, voice(n.midi, rng), n.beat * beatSec, n.gain);
}

Buffer tune(int index, Rng& rng) {
    Buffer out;
    switch (index) {
        case 1: {  // a bouncing xylophone arpeggio that lands on the high C
            addNotes(out, xylophoneNote,
                     {{72, 0}, {76, 1}, {79, 2}, {76, 3}, {77, 4}, {81, 5}, {79, 6}, {76, 8}, {79, 9},
                      {84, 10, 1.1}},
                     0.18, rng);
            addNotes(out, toyNote, {{60, 0, 0.35}, {65, 4, 0.35}, {67, 8, 0.35}, {60, 10, 0.4}}, 0.18, rng);
            break;
        }
        case 2: {  // a music-box waltz
            addNotes(out, toyNote,
                     {{79, 0}, {76, 1}, {76, 2}, {77, 3}, {74, 4}, {74, 5}, {72, 6}, {76, 7}, {79, 8},
                      {84, 9, 1.1}},
                     0.27, rng);
            addNotes(out, toyNote, {{60, 0, 0.4}, {55, 3, 0.4}, {60, 6, 0.4}, {48, 9, 0.45}}, 0.27, rng);
            break;
        }
        case 3: {  // a little piano march ending on a C major chord
            addNotes(out, pianoNote,
                     {{72, 0}, {74, 1}, {76, 2}, {79, 3}, {76, 5}, {79, 6}, {72, 8, 0.55}, {76, 8, 0.55},
                      {79, 8, 0.55}, {84, 8, 0.7}},
                     0.17, rng);
            addNotes(out, pianoNote, {{48, 0, 0.4}, {55, 4, 0.4}, {48, 8, 0.45}}, 0.17, rng);
            break;
        }
        default: {  // xylophone down and up again over a toy-keyboard bass
            addNotes(out, xylophoneNote,
                     {{84, 0}, {79, 1}, {76, 2}, {79, 3}, {81, 4}, {79, 5}, {77, 6}, {76, 7}, {74, 8},
                      {76, 9}, {72, 10, 1.1}},
                     0.16, rng);
            addNotes(out, toyNote, {{60, 0, 0.4}, {57, 4, 0.4}, {55, 8, 0.4}, {60, 10, 0.45}}, 0.16, rng);
            break;
        }
    }
    // Tunes are kept to a few seconds: the last chord rings out under a fade.
    const int limit = frames(3.6);
    if (static_cast<int>(out.size()) > limit) out.resize(limit);
    fadeOut(out, 0.5);
    return out;
}


// Registered before main(), as behaviours are.
const bool registered = [] {
    for (int m = 60; m <= 84; ++m) {
        fb::registerClipRecipe("piano_" + noteName(m), [m](Rng& r) { return pianoNote(m, r); });
        fb::registerClipRecipe("toy_" + noteName(m), [m](Rng& r) { return toyNote(m, r); });
    }
    for (int m = 72; m <= 96; ++m)
        fb::registerClipRecipe("xylo_" + noteName(m), [m](Rng& r) { return xylophoneNote(m, r); });
    fb::registerClipRecipe("bell", handBell);
    for (int i = 1; i <= 4; ++i)
        fb::registerClipRecipe("tune" + std::to_string(i), [i](Rng& r) { return tune(i, r); });
    return true;
}();

}  // namespace
}  // namespace game
