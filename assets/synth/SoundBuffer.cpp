// Additive notes, filtered noise, echo and normalisation over a mono sample buffer.
#include "assets/synth/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Level of an envelope at time t of a note lasting length seconds.
double EnvelopeAt(const Envelope& envelope, double t, double length, double decayScale) {
    double level;
    // An attack of 0 skips this branch, which avoids dividing by zero and starts the note at full
    // level.
    if (envelope.attack > 0.0 && t < envelope.attack) {
        level = t / envelope.attack;
    } else if (envelope.decay > 0.0) {
        // Decay counts from the end of the attack. With attack 0.002 and decay 0.2, the level at
        // 0.202 s is about 0.37, or 0.14 when decayScale is 2.
        level = std::exp(-(t - envelope.attack) * decayScale / envelope.decay);
    } else {
        level = 1.0;
    }
    double untilEnd = length - t;
    if (envelope.release > 0.0 && untilEnd < envelope.release) {
        // The release scales whatever level the note has reached, so it joins the decay without a
        // jump.
        level *= std::max(0.0, untilEnd / envelope.release);
    }
    return level;
}

} // namespace

SoundBuffer::SoundBuffer(int sampleRate) : sampleRate_(sampleRate) {}

double SoundBuffer::Duration() const {
    return static_cast<double>(samples_.size()) / sampleRate_;
}

std::size_t SoundBuffer::ToIndex(double seconds) const {
    // Negative times count as 0, and others round to the nearest sample: 0.1 s at 44100 Hz is
    // 4410.
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * sampleRate_));
}

void SoundBuffer::EnsureLength(std::size_t count) {
    // The buffer grows but never shrinks, and new samples are silent, so sounds can be added in
    // any order and simply mix.
    if (samples_.size() < count) {
        samples_.resize(count, 0.0);
    }
}

void SoundBuffer::AddNote(double start, double length, double freq, double peak,
                          const std::vector<Partial>& partials, const Envelope& envelope, double glideTo,
                          double vibratoDepth, double vibratoRate) {
    const std::size_t first = ToIndex(start);
    const std::size_t count = ToIndex(length);
    EnsureLength(first + count);
    const double dt = 1.0 / sampleRate_;
    // Each partial keeps a running phase, so the wave stays continuous while glide and vibrato
    // change its frequency from sample to sample.
    std::vector<double> phases(partials.size(), 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        double f = freq;
        if (glideTo > 0.0) {
            // Equal times give equal musical intervals: a glide from 180 to 140 Hz passes about
            // 158.7 Hz halfway, not 160.
            f = freq * std::pow(glideTo / freq, t / length);
        }
        if (vibratoDepth > 0.0) {
            // The vibrato fades in over the first quarter of the note, as a player's would.
            const double depth = vibratoDepth * std::min(1.0, t / (0.25 * length));
            f *= 1.0 + depth * std::sin(2.0 * std::numbers::pi * vibratoRate * t);
        }
        double value = 0.0;
        for (std::size_t p = 0; p < partials.size(); ++p) {
            const Partial& partial = partials[p];
            const double pf = f * partial.ratio;
            // A partial at or above half the sample rate would fold back as a false lower tone.
            // The test runs per sample because the pitch may move.
            if (pf >= sampleRate_ / 2.0) {
                continue;
            }
            phases[p] += 2.0 * std::numbers::pi * pf * dt;
            value +=
                partial.level * EnvelopeAt(envelope, t, length, partial.decayScale) * std::sin(phases[p]);
        }
        samples_[first + i] += peak * value;
    }
}

void SoundBuffer::AddNoise(double start, double length, double peak, double highPass, double lowPass,
                           const Envelope& envelope, std::uint32_t seed) {
    const std::size_t first = ToIndex(start);
    const std::size_t count = ToIndex(length);
    EnsureLength(first + count);
    const double dt = 1.0 / sampleRate_;
    const double lowAlpha = dt / (dt + 1.0 / (2.0 * std::numbers::pi * lowPass));
    // highPass must be above 0, since at 0 the coefficient below becomes infinity divided by
    // infinity.
    const double highRc = 1.0 / (2.0 * std::numbers::pi * highPass);
    const double highAlpha = highRc / (highRc + dt);
    std::uint32_t state = seed;
    double low = 0.0;
    double highIn = 0.0;
    double highOut = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, divided by 2^23 and shifted down by 1, give values from -1 up to just
        // below 1.
        const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
        low += lowAlpha * (white - low);
        // Needs the previous low-pass output, so highIn is updated only afterwards.
        highOut = highAlpha * (highOut + low - highIn);
        highIn = low;
        const double t = static_cast<double>(i) * dt;
        samples_[first + i] += peak * EnvelopeAt(envelope, t, length, 1.0) * highOut;
    }
}

void SoundBuffer::AddEcho(double delay, double feedback, double tail) {
    EnsureLength(samples_.size() + ToIndex(tail));
    const std::size_t offset = ToIndex(delay);
    for (std::size_t i = offset; i < samples_.size(); ++i) {
        // Working forwards in place reads samples that already carry echo, so the echo repeats:
        // feedback 0.25 gives 0.25, then 0.0625, and so on.
        samples_[i] += feedback * samples_[i - offset];
    }
}

void SoundBuffer::Finish(double peak, double fade) {
    double largest = 0.0;
    for (double s : samples_) {
        largest = std::max(largest, std::abs(s));
    }
    // A silent buffer is left alone, as there is nothing to scale and the division would be by
    // zero.
    if (largest > 0.0) {
        for (double& s : samples_) {
            s *= peak / largest;
        }
    }
    const std::size_t ramp = std::min(samples_.size(), ToIndex(fade));
    for (std::size_t i = 0; i < ramp; ++i) {
        // Counts back from the end: the last sample is multiplied by 0, and the factor rises
        // towards 1 further in.
        samples_[samples_.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(ramp);
    }
}

std::vector<std::int16_t> SoundBuffer::ToPcm16() const {
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples_.size());
    for (double s : samples_) {
        // Scaling by 32767 on both sides maps -1 to -32767, so -32768 does not occur.
        const double scaled = std::clamp(s, -1.0, 1.0) * 32767.0;
        pcm.push_back(static_cast<std::int16_t>(std::lround(scaled)));
    }
    return pcm;
}
