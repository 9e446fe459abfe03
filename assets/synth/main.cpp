// make_sounds: synthesises the game's eight sound effects into a folder as 16-bit PCM WAVE files.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/synth/SoundBuffer.h"
#include "assets/synth/WaveWriter.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"

namespace {

constexpr int kRate = 44100;

// Equal-tempered frequency of a MIDI note number (69 is A4, 440 Hz).
double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Timbres, as overtone sets.
const std::vector<Partial> kSine = {{1.0, 1.0, 1.0}};
const std::vector<Partial> kSoft = {{1.0, 1.0, 1.0}, {2.0, 0.18, 1.5}, {3.0, 0.05, 2.0}};
// Struck metal: inharmonic upper partials that die away quickly.
const std::vector<Partial> kBell = {
    {1.0, 1.0, 1.0}, {2.0, 0.32, 1.6}, {3.0, 0.16, 2.2}, {4.16, 0.10, 3.0}, {5.43, 0.05, 4.0}};
// A reedy square-like tone, softened at the top.
const std::vector<Partial> kBright = {{1.0, 1.0, 1.0},  {2.0, 0.22, 1.2}, {3.0, 0.30, 1.4},
                                      {4.0, 0.10, 1.6}, {5.0, 0.16, 1.8}, {7.0, 0.07, 2.0}};
// A muted brass-like tone.
const std::vector<Partial> kMellow = {
    {1.0, 1.0, 1.0}, {2.0, 0.45, 1.1}, {3.0, 0.25, 1.2}, {4.0, 0.12, 1.4}, {5.0, 0.06, 1.6}};

std::vector<Partial> Buzz() {
    std::vector<Partial> partials;
    for (int k = 1; k <= 12; ++k) {
        partials.push_back({static_cast<double>(k), 1.0 / std::pow(k, 1.4), 1.0});
    }
    return partials;
}

// A soft click for every accepted key: a short tick of filtered noise over a small wooden knock.
SoundBuffer Type() {
    SoundBuffer b(kRate);
    b.AddNoise(0.0, 0.03, 0.6, 1500.0, 7000.0, {0.0005, 0.005, 0.005}, 0x51u);
    b.AddNote(0.0, 0.04, 2400.0, 0.22, kSine, {0.0005, 0.006, 0.01});
    b.AddNote(0.0, 0.05, 330.0, 0.35, kSoft, {0.001, 0.012, 0.01}, 260.0);
    b.Finish(0.4, 0.005);
    return b;
}

// A refused key: a short low buzz that sags in pitch.
SoundBuffer Miss() {
    SoundBuffer b(kRate);
    const std::vector<Partial> buzz = Buzz();
    b.AddNote(0.0, 0.19, 180.0, 1.0, buzz, {0.004, 0.12, 0.04}, 140.0);
    b.AddNote(0.0, 0.19, 183.5, 0.6, buzz, {0.004, 0.12, 0.04}, 142.0);
    b.Finish(0.5, 0.01);
    return b;
}

// A completed word: two bell strikes a fifth apart.
SoundBuffer Ok() {
    SoundBuffer b(kRate);
    b.AddNote(0.0, 0.6, Note(88), 1.0, kBell, {0.002, 0.2, 0.08});    // E6
    b.AddNote(0.075, 0.55, Note(95), 0.8, kBell, {0.002, 0.2, 0.08}); // B6
    b.Finish(0.55, 0.01);
    return b;
}

// One second of the countdown: a short beep on A5.
SoundBuffer Count() {
    SoundBuffer b(kRate);
    b.AddNote(0.0, 0.16, Note(81), 1.0, kSoft, {0.003, 0.07, 0.03});
    b.Finish(0.55, 0.005);
    return b;
}

// Go: the countdown's beep an octave up, held longer and doubled below.
SoundBuffer Start() {
    SoundBuffer b(kRate);
    b.AddNote(0.0, 0.55, Note(93), 1.0, kSoft, {0.003, 0.25, 0.08});  // A6
    b.AddNote(0.0, 0.55, Note(81), 0.45, kSoft, {0.003, 0.25, 0.08}); // A5
    b.Finish(0.6, 0.01);
    return b;
}

// Victory: a rising C major arpeggio into a held chord with a little vibrato and echo.
SoundBuffer Win() {
    SoundBuffer b(kRate);
    const int arpeggio[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        b.AddNote(0.1 * i, 0.18, Note(arpeggio[i]), 0.8, kBright, {0.004, 0.12, 0.04});
    }
    const int chord[] = {72, 76, 79, 84};
    for (int midi : chord) {
        b.AddNote(0.42, 0.9, Note(midi), 0.5, kBright, {0.01, 0.6, 0.3}, 0.0, 0.006, 5.5);
    }
    b.AddEcho(0.13, 0.25, 0.3);
    b.Finish(0.7, 0.02);
    return b;
}

// Defeat: four falling semitones, the last one held and wavering.
SoundBuffer Lose() {
    SoundBuffer b(kRate);
    const int fall[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        b.AddNote(0.32 * i, 0.3, Note(fall[i]), 0.9, kMellow, {0.02, 0.5, 0.06}, Note(fall[i]) * 0.985);
    }
    b.AddNote(0.96, 0.75, Note(64), 0.9, kMellow, {0.02, 0.8, 0.3}, Note(64) * 0.97, 0.012, 5.0);
    b.Finish(0.6, 0.02);
    return b;
}

// A menu move: a quick falling blip.
SoundBuffer Click() {
    SoundBuffer b(kRate);
    b.AddNote(0.0, 0.06, 1500.0, 1.0, kSoft, {0.001, 0.015, 0.01}, 1100.0);
    b.AddNoise(0.0, 0.006, 0.3, 2000.0, 8000.0, {0.0003, 0.002, 0.002}, 0xC1u);
    b.Finish(0.45, 0.005);
    return b;
}

struct SoundFile {
    const char* name;
    SoundBuffer (*make)();
};

const SoundFile kSounds[] = {
    {"count.wav", Count}, {"start.wav", Start}, {"win.wav", Win},   {"lose.wav", Lose},
    {"type.wav", Type},   {"ok.wav", Ok},       {"miss.wav", Miss}, {"click.wav", Click},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        for (const SoundFile& sound : kSounds) {
            const SoundBuffer buffer = sound.make();
            WaveWriter::WriteMono16(folder + "/" + sound.name, buffer.SampleRate(), buffer.ToPcm16());
        }
    } catch (const myexception& e) {
        std::fprintf(stderr, "make_sounds: %s\n", ToUtf8(e.what()).c_str());
        return 1;
    }
    return 0;
}
