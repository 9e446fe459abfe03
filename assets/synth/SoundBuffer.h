// A mono sample buffer with the few synthesis operations the game's sound effects are made of.
#pragma once

#include <cstdint>
#include <vector>

// One overtone of a note: frequency as a multiple of the note's, level relative to the note, and how much
// faster than the fundamental it dies away (1 = as fast, 2 = twice as fast).
struct Partial {
    double ratio;
    double level;
    double decayScale;
};

// How a note starts and ends. Times in seconds. The level rises linearly over attack, then falls
// exponentially with the time constant decay (0 keeps it level), and fades linearly to 0 over the
// last release seconds of the note.
struct Envelope {
    double attack;
    double decay;
    double release;
};

// Samples are doubles at the buffer's rate, nominally within -1..1 once normalised.
// Not thread-safe; every operation grows the buffer as far as it writes.
class SoundBuffer final {
public:
    explicit SoundBuffer(int sampleRate);

    int SampleRate() const { return sampleRate_; }
    const std::vector<double>& Samples() const { return samples_; }
    double Duration() const;

    // A note starting at start (seconds) and lasting length seconds at frequency freq (Hz), its pitch
    // gliding exponentially to glideTo (Hz) over the note when glideTo > 0, with a vibrato of depth
    // (fraction of the frequency) and rate (Hz). peak is the level of the fundamental at the end of
    // the attack.
    void AddNote(double start, double length, double freq, double peak, const std::vector<Partial>& partials,
                 const Envelope& envelope, double glideTo = 0.0, double vibratoDepth = 0.0,
                 double vibratoRate = 0.0);

    // Deterministic noise (the same seed gives the same samples) through a one-pole high-pass at
    // highPass and a one-pole low-pass at lowPass (Hz), so it keeps mostly the band between them.
    void AddNoise(double start, double length, double peak, double highPass, double lowPass,
                  const Envelope& envelope, std::uint32_t seed);

    // Feedback echo: every sample gets feedback times the sample delay seconds earlier; the buffer is
    // lengthened by tail seconds so the echoes can ring out.
    void AddEcho(double delay, double feedback, double tail);

    // Scales the buffer so that its largest magnitude is peak, and ramps the last fade seconds to 0 so
    // that playback never ends on a step.
    void Finish(double peak, double fade);

    // The buffer as 16-bit signed samples (clamped).
    std::vector<std::int16_t> ToPcm16() const;

private:
    void EnsureLength(std::size_t count);
    std::size_t ToIndex(double seconds) const;

    int sampleRate_;
    std::vector<double> samples_;
};
