// sfxgen: synthesises every sound effect and music loop of the game.
//
// Usage: sfxgen [output-dir]   (default: assets/Sounds)
//
// Output is 16-bit mono PCM WAV at 22050 Hz. Everything is deterministic (fixed seeds, no clock),
// so running the tool again reproduces the committed files bit for bit.
//
// Music loops are rendered into a circular buffer: notes and effect tails that run past the end
// wrap around to the start, and filters/delays/reverb run over the loop twice so their state at the
// start equals their state at the end. The last sample therefore flows straight into the first.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Builds each clip as a Buffer of float samples and writes it to disk as a WAV file. main walks a
// table that pairs file names with maker functions; a maker layers instrument notes or its own
// per-sample lambdas, which Render calls in time order. Oscillators and filters captured by those
// lambdas advance one step per call, so the number and order of calls shape the sound. One-shot
// effects are layered with Mix and end in FinishEffect, while music loops use MixWrapped and
// Circular and end in MasterLoop. A maker that needs noise owns an Rng, and adding or moving a
// draw changes everything drawn after it.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

// Converts a note number to hertz: 69 gives 440, and each 12 steps double or halve it, so 57 gives
// 220. Fractional notes work too, which MakeCoinShower uses for pitches between the keys.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
// Returns a frequency multiplier, not a frequency: Cents(-9.0) is about 0.9948, so oscillators
// multiplied by slightly different values drift against each other and thicken the tone.
double Cents(double c) { return std::pow(2.0, c / 1200.0); }
// Rounds to the nearest sample, so 0.0005 s is 11 samples and 0.5 s is 11025. The argument must
// not be negative, because the cast to an unsigned type would turn it into a huge length.
size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
// Turns decibels into a linear gain: -3 gives about 0.708 and -6 about 0.501.
double Db(double db) { return std::pow(10.0, db / 20.0); }

// xorshift64* with a fixed seed per sound, so each clip owns its noise.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        // A zero state would stay zero through every shift and xor, and the generator would return
        // nothing but zeros.
        if (state == 0) state = 1;
    }
    uint32_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // Takes the upper 32 bits of the 64-bit product, because the low bits of this generator
        // are its weaker ones. The multiplication wraps on purpose and does not feed back into the
        // state.
        return static_cast<uint32_t>((state * 2685821657736338717ull) >> 32);
    }
    // Divides by 2^32, so the result lies in [0, 1) and 1.0 itself is not reached. Callers rely on
    // this when they truncate a scaled value to an array index.
    double Uni() { return Next() / 4294967296.0; }
    double Bi() { return 2.0 * Uni() - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uni(); }

private:
    uint64_t state;
};

// ---------------------------------------------------------------------------------------------
// Building blocks

double PolyBlep(double t, double dt) {
    // Computes the correction that rounds off a waveform's jump, where t is the phase in [0, 1)
    // and dt the phase step per sample. It is zero except within one step of the wrap. For Saw at
    // phase 0 the raw value is -1 and the correction is also -1, so the output is 0, the middle of
    // the jump. With no step there is no edge to smooth, and the divisions below would fail.
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Phase-accumulating oscillator; band-limited saw and pulse keep the top octave clean at 22 kHz.
struct Osc {
    // Position within the cycle as a fraction in [0, 1). Instruments that need notes to differ set
    // it at random before the first call.
    double phase = 0.0;

    // Returns the phase from before the step, so the first sample starts exactly at the initial
    // phase. Each wave method calls this once, so one Osc must serve one voice and be called once
    // per sample; a second call would double its pitch.
    double Advance(double freq) {
        double p = phase;
        phase += freq / kRate;
        // Subtracting the floor, rather than 1, also keeps the phase in range when a step is
        // larger than a whole cycle or negative.
        phase -= std::floor(phase);
        return p;
    }
    double Sine(double freq) { return std::sin(kTwoPi * Advance(freq)); }
    // The offset pm is in radians and is not stored in the phase, so the modulation bends the
    // waveform without making the base pitch drift.
    double SinePm(double freq, double pm) { return std::sin(kTwoPi * Advance(freq) + pm); }
    double Saw(double freq) {
        // Half a cycle is the widest step allowed, so that the correction windows before and after
        // the wrap cannot overlap.
        double dt = std::min(freq / kRate, 0.5);
        double p = Advance(freq);
        return 2.0 * p - 1.0 - PolyBlep(p, dt);
    }
    // Makes a square-like wave that is +1 for the first `width` part of the cycle and -1 for the
    // rest. The rising edge at phase 0 and the falling edge at `width` each need their own
    // correction, with opposite signs.
    double Pulse(double freq, double width) {
        double dt = std::min(freq / kRate, 0.5);
        double p = Advance(freq);
        double v = p < width ? 1.0 : -1.0;
        v += PolyBlep(p, dt);
        // Shifts the phase so that the falling edge lands on the wrap point, where PolyBlep
        // expects it. With width 0.25, phase 0.20 becomes 0.95, just before the edge, and phase
        // 0.25 becomes 0.
        double q = p + 1.0 - width;
        q -= std::floor(q);
        v -= PolyBlep(q, dt);
        return v;
    }
};

// Lp and Hp share the one memory value z, so a filter should get one call of one kind per sample;
// mixing them would feed it the signal twice.
struct OnePole {
    double z = 0.0;
    double Lp(double x, double fc) {
        // The share of the gap to the input that is closed each sample, always between 0 and 1 for
        // a positive cutoff. At 3500 Hz it is about 0.63, and at 12 Hz about 0.0034, so a low
        // cutoff reacts slowly.
        double a = 1.0 - std::exp(-kTwoPi * fc / kRate);
        z += a * (x - z);
        return z;
    }
    double Hp(double x, double fc) { return x - Lp(x, fc); }
};

// Topology-preserving state-variable filter; stable under per-sample cutoff sweeps.
struct Svf {
    // The two integrator memories that carry the filter from one sample to the next. The three
    // outputs below are only results of the latest Run and are not read back by it.
    double ic1 = 0.0, ic2 = 0.0;
    double lp = 0.0, bp = 0.0, hp = 0.0;

    void Run(double x, double fc, double q) {
        // The tangent below grows without limit as the cutoff nears half the sample rate, so the
        // cutoff stops at 9922.5 Hz. The lower bound keeps swept cutoffs above zero.
        fc = std::clamp(fc, 10.0, 0.45 * kRate);
        double g = std::tan(kPi * fc / kRate);
        // Damping is the inverse of q, and the floor on q limits it to 20 and avoids a division by
        // zero.
        double k = 1.0 / std::max(q, 0.05);
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        // Solves both integrators together for the current sample, so there is no one-sample lag
        // in the feedback. That is why the cutoff may change on each call.
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both memories must be updated from the new v1 and v2 together with their own old values,
        // so this has to come after v1 and v2 are computed.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        lp = v2;
        bp = v1;
        // The high-pass is what remains of the input, so hp + k * bp + lp equals x. At the cutoff
        // lp and hp cancel, which leaves bp at q times the input: a higher q makes a band-pass
        // louder as well as narrower.
        hp = x - k * v1 - v2;
    }
    // Each of these three wrappers runs a full filter step. To take two outputs from the same
    // input, call Run once and read the fields, or use two filters as Snare and Hat do.
    double Lp(double x, double fc, double q = 0.707) { Run(x, fc, q); return lp; }
    double Bp(double x, double fc, double q = 0.707) { Run(x, fc, q); return bp; }
    double Hp(double x, double fc, double q = 0.707) { Run(x, fc, q); return hp; }
};

// Attack/decay/sustain for a gate of `gate` seconds, then a release that reaches exactly zero.
double Adsr(double t, double gate, double a, double d, double s, double r) {
    // The envelope level while the note is held. It is a lambda because the release needs it
    // again, evaluated at the moment the gate closes.
    auto held = [&](double u) {
        // A smooth S-curve from 0 to 1 with no slope at either end, so the onset has no corner. An
        // attack of zero skips this branch and with it the division.
        if (u < a) {
            double x = u / a;
            return x * x * (3.0 - 2.0 * x);
        }
        // Falls from 1 towards s, with about 37% of the distance left after d seconds. With s at
        // 1.0 the level just stays at 1 and d has no effect, as in PadNote.
        return s + (1.0 - s) * std::exp(-(u - a) / std::max(d, 1e-4));
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    double u = (t - gate) / std::max(r, 1e-4);
    if (u >= 1.0) return 0.0;
    // A plain exponential would still be at about 0.018 when the release ends. Subtracting that
    // rest and rescaling gives exactly 1 at u = 0 and 0 at u = 1.
    double shape = (std::exp(-4.0 * u) - std::exp(-4.0)) / (1.0 - std::exp(-4.0));
    // Scaling by the level at the gate's end keeps the curve continuous, even when the gate closes
    // before the attack or decay is over.
    return held(gate) * shape;
}

// Percussive envelope: short smooth attack then exponential decay.
double Perc(double t, double attack, double tau) {
    // Negative time is silence, so callers can delay a hit by passing t minus its start, as Clap
    // does for its bursts.
    if (t < 0.0) return 0.0;
    double a = t < attack ? std::sin(0.5 * kPi * t / attack) : 1.0;
    // tau is the time after the attack in which the level falls to about 37%. The curve does not
    // reach zero by itself, so instruments add their own fade at the end of the note.
    return a * std::exp(-std::max(0.0, t - attack) / tau);
}

double SoftClip(double x, double drive) { return std::tanh(drive * x) / std::tanh(drive); }

// Feedback delay with a damped feedback path.
class Delay {
public:
    // A length of zero would make the modulo in Process divide by zero, so the line holds at least
    // one sample.
    Delay(size_t length, double feedback, double damp) : line(std::max<size_t>(length, 1), 0.0f), fb(feedback), cut(damp) {}
    // Returns only the delayed signal, without x, so callers add the dry sound themselves. The
    // slot is read before it is overwritten, which makes the delay exactly as long as the line.
    double Process(double x) {
        double out = line[pos];
        // Each trip through the line is low-passed again, so later echoes are duller as well as
        // quieter. The feedback has to stay below 1 for them to die away.
        double back = lp.Lp(out, cut);
        line[pos] = static_cast<float>(x + back * fb);
        pos = (pos + 1) % line.size();
        return out;
    }

private:
    std::vector<float> line;
    size_t pos = 0;
    double fb;
    double cut;
    OnePole lp;
};

// Small Schroeder/Moorer reverb (eight damped combs into four allpasses), tuned for 22050 Hz.
class Reverb {
public:
    // Both values belong in the range from 0 to below 1: roomSize is the share each comb feeds
    // back and so sets the tail length, and a higher damping darkens the tail faster. The comb
    // lengths span roughly 25 to 37 ms and differ so that their echoes do not pile up at the same
    // moments.
    Reverb(double roomSize, double damping) : feedback(roomSize), damp(damping) {
        static constexpr std::array<size_t, 8> kComb = {558, 594, 639, 678, 711, 745, 779, 809};
        static constexpr std::array<size_t, 4> kAllpass = {278, 220, 170, 112};
        for (size_t i = 0; i < kComb.size(); ++i) combs[i].line.assign(kComb[i], 0.0f);
        for (size_t i = 0; i < kAllpass.size(); ++i) allpasses[i].line.assign(kAllpass[i], 0.0f);
    }
    double Process(double x) {
        // Eight comb outputs are added together below, so the input is turned down first to keep
        // the sum in a usable range.
        double in = x * 0.12;
        double sum = 0.0;
        for (auto& c : combs) {
            double out = c.line[c.pos];
            // A one-pole low-pass inside the feedback loop. With damp 0.3, the value fed back is
            // 70% new output and 30% of the previous one.
            c.store = out * (1.0 - damp) + c.store * damp;
            c.line[c.pos] = static_cast<float>(in + c.store * feedback);
            c.pos = (c.pos + 1) % c.line.size();
            sum += out;
        }
        // The allpasses run in series, each taking the previous one's output through `sum`. They
        // multiply the echoes into a dense tail, while the combs decide how long it lasts.
        for (auto& a : allpasses) {
            double buffered = a.line[a.pos];
            double out = buffered - sum;
            a.line[a.pos] = static_cast<float>(sum + buffered * 0.5);
            a.pos = (a.pos + 1) % a.line.size();
            sum = out;
        }
        return sum;
    }

private:
    struct Line {
        std::vector<float> line;
        size_t pos = 0;
        // The low-pass memory of a comb; the allpass stages leave it at zero.
        double store = 0.0;
    };
    std::array<Line, 8> combs;
    std::array<Line, 4> allpasses;
    double feedback;
    double damp;
};

// ---------------------------------------------------------------------------------------------
// Buffer helpers

double Peak(const Buffer& b) {
    // Starting at zero means an empty buffer has peak 0, which NormalisePeak treats like silence.
    double p = 0.0;
    for (float v : b) p = std::max(p, static_cast<double>(std::abs(v)));
    return p;
}

double Rms(const Buffer& b) {
    if (b.empty()) return 0.0;
    double s = 0.0;
    for (float v : b) s += static_cast<double>(v) * v;
    return std::sqrt(s / static_cast<double>(b.size()));
}

void Scale(Buffer& b, double g) {
    for (float& v : b) v = static_cast<float>(v * g);
}

// Silence is left as it is, since scaling it would divide by zero. NormaliseRms has the same
// guard.
void NormalisePeak(Buffer& b, double peak) {
    double p = Peak(b);
    if (p > 0.0) Scale(b, peak / p);
}

// Matches average power instead of the highest sample. The loops use it to balance layers, because
// a layer's level would otherwise depend on how many notes overlap in it.
void NormaliseRms(Buffer& b, double rms) {
    double r = Rms(b);
    if (r > 0.0) Scale(b, rms / r);
}

// Lengthens dst when src runs past its end, so notes are not cut off here. Makers that promise a
// fixed length therefore resize the buffer back before they add echo or reverb.
void Mix(Buffer& dst, const Buffer& src, double gain, size_t offset = 0) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += static_cast<float>(src[i] * gain);
}

// Adds a note into a loop; anything past the end continues at the start.
void MixWrapped(Buffer& loop, const Buffer& src, double gain, size_t offset) {
    // The loop must not be empty, because positions are taken modulo its length. A note longer
    // than the loop simply wraps more than once and adds onto itself.
    size_t n = loop.size();
    for (size_t i = 0; i < src.size(); ++i) loop[(offset + i) % n] += static_cast<float>(src[i] * gain);
}

// Runs a stateful per-sample process over a loop `passes` times and keeps the last pass, so the
// process has already "heard" the loop's end when it produces the loop's start.
Buffer Circular(const Buffer& in, const std::function<double(double)>& process, int passes = 2) {
    // The output is a separate buffer, so each pass reads the untouched input. Earlier passes only
    // warm up the state inside `process`, which must therefore be captured by reference and not
    // reset between passes.
    Buffer out(in.size(), 0.0f);
    for (int pass = 0; pass < passes; ++pass) {
        bool last = pass == passes - 1;
        for (size_t i = 0; i < in.size(); ++i) {
            double y = process(in[i]);
            if (last) out[i] = static_cast<float>(y);
        }
    }
    return out;
}

// Generates `seconds` of audio from a per-sample function of time.
Buffer Render(double seconds, const std::function<double(double)>& fn) {
    // Calls fn exactly once for each sample, in order and before returning, so lambdas may hold
    // references to local oscillators and filters. Time is computed from the index instead of
    // being summed up, so rounding errors do not build up.
    Buffer b(Samples(seconds), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(fn(static_cast<double>(i) / kRate));
    return b;
}

// Final touch for one-shot effects: remove DC, de-click both ends, set the peak.
void FinishEffect(Buffer& b, double peakDb = -3.0, double fadeIn = 0.001, double fadeOut = 0.012) {
    // The order matters. DC removal comes first, because it could leave a step at ends that were
    // already faded; the peak is set last, because both earlier steps change the level.
    OnePole dc;
    for (float& v : b) v = static_cast<float>(dc.Hp(v, 12.0));
    // Clips shorter than a fade use their whole length, which keeps the index in range, and an
    // empty clip skips both loops.
    size_t in = std::min(b.size(), Samples(fadeIn));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(static_cast<double>(i) / in);
    size_t out = std::min(b.size(), Samples(fadeOut));
    // Counts backwards from the end, so i = 0 silences the last sample. The half-cosine is flat at
    // both ends and joins the body without a corner.
    for (size_t i = 0; i < out; ++i) {
        double x = static_cast<double>(i) / out;
        b[b.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * x));
    }
    NormalisePeak(b, Db(peakDb));
}

// Adds a reverb tail in place (the buffer keeps its length; the tail fades with FinishEffect).
void AddReverb(Buffer& b, double wet, double room, double damp) {
    // The dry signal stays at full level and `wet` only sets how much reverb is added on top. The
    // level can rise, so this belongs before FinishEffect.
    Reverb rv(room, damp);
    for (float& v : b) v = static_cast<float>(v + wet * rv.Process(v));
}

// The first echo arrives at gain `wet` and each later one is lower by `feedback`: with 0.35 for
// both, the second is at about 0.12 before damping. Echoes that fall beyond the buffer's end are
// dropped.
void AddEcho(Buffer& b, double seconds, double feedback, double wet, double damp = 3000.0) {
    Delay d(Samples(seconds), feedback, damp);
    for (float& v : b) v = static_cast<float>(v + wet * d.Process(v));
}

// ---------------------------------------------------------------------------------------------
// Instruments shared by effects and music

// Detuned saw stack through a gently moving low-pass; slow attack and release.
Buffer PadNote(double freq, double gate, double attack, double release, double cutoff, Rng& rng) {
    std::array<Osc, 3> osc;
    // Random start phases keep stacked notes from lining up into one sharp peak. They also take
    // three draws from the shared Rng, so adding a pad note shifts all later randomness in that
    // piece.
    for (auto& o : osc) o.phase = rng.Uni();
    Osc sub;
    Svf f1, f2;
    const std::array<double, 3> detune = {Cents(-9.0), 1.0, Cents(8.0)};
    double total = gate + release;
    return Render(total, [&](double t) {
        double s = 0.0;
        for (size_t i = 0; i < osc.size(); ++i) s += osc[i].Saw(freq * detune[i]);
        // A sine one octave below adds weight under the averaged saws.
        s = s / 3.0 + 0.35 * sub.Sine(freq * 0.5);
        // Rises from 0.75 to 1.2 at the middle of the note and returns, so a cutoff of 1700 Hz
        // moves from 1275 to 2040 Hz and back.
        double sweep = 0.75 + 0.45 * std::sin(kPi * std::min(t / total, 1.0));
        double fc = cutoff * sweep;
        // Two low-passes in series give a steeper slope than one. The second sits 1.4 times higher
        // so that they do not both cut at the same point.
        s = f2.Lp(f1.Lp(s, fc, 0.6), fc * 1.4, 0.6);
        return s * Adsr(t, gate, attack, 1.0, 1.0, release);
    });
}

// Two-operator FM bell/electric piano.
Buffer FmNote(double freq, double seconds, double ratio, double index, double indexTau, double ampTau) {
    Osc car, mod;
    return Render(seconds, [&](double t) {
        // The modulator shifts the carrier's phase by up to `index` radians. This depth fades with
        // its own time constant, so a note starts bright and can end close to a plain sine while
        // it is still sounding.
        double m = mod.Sine(freq * ratio) * index * std::exp(-t / indexTau);
        double s = car.SinePm(freq, m);
        double env = Perc(t, 0.004, ampTau);
        // Fades the last 50 ms in a straight line, because the decay would otherwise be cut off at
        // an audible level. The max keeps rounding from turning the gain negative.
        double tail = t > seconds - 0.05 ? std::max(0.0, (seconds - t) / 0.05) : 1.0;
        return s * env * tail;
    });
}

// Plucked pulse/saw with a closing filter.
Buffer PluckNote(double freq, double seconds, double width, double bright, double tau, Rng& rng) {
    Osc a, b;
    a.phase = rng.Uni();
    b.phase = rng.Uni();
    Svf f;
    return Render(seconds, [&](double t) {
        double s = 0.6 * a.Pulse(freq, width) + 0.4 * b.Saw(freq * Cents(6.0));
        // The cutoff settles at 1.5 times the pitch, so high and low notes close to the same tone.
        // A 440 Hz note with bright 2200 starts at 2860 Hz and falls towards 660 Hz.
        double fc = freq * 1.5 + bright * std::exp(-t / (tau * 0.6));
        s = f.Lp(s, fc, 0.9);
        double tail = t > seconds - 0.03 ? std::max(0.0, (seconds - t) / 0.03) : 1.0;
        return s * Perc(t, 0.002, tau) * tail;
    });
}

// Resonant saw bass with a filter envelope and a sine sub.
Buffer BassNote(double freq, double gate, double cutoff, double envAmount, double resonance) {
    // All three oscillators start at phase zero and no Rng is involved, so equal arguments give
    // identical notes and the bass attack stays even.
    Osc saw, sq, sub;
    Svf f;
    double release = 0.03;
    return Render(gate + release, [&](double t) {
        double s = 0.55 * saw.Saw(freq) + 0.25 * sq.Pulse(freq * Cents(-5.0), 0.5);
        double fc = cutoff + envAmount * std::exp(-t / 0.07);
        s = f.Lp(s, fc, resonance);
        // The sine is added after the filter and the clipper, so the low end keeps its level
        // however far the cutoff closes.
        s = SoftClip(s * 1.4, 1.5) * 0.8 + 0.5 * sub.Sine(freq);
        return s * Adsr(t, gate, 0.003, 0.12, 0.75, release);
    });
}

// The drum's sound is a sine that drops quickly from 160 to 45 Hz, with a few milliseconds of
// filtered noise as the beater click. `punch` scales only the click. The clip lasts 1.8 times the
// decay, so a decay of 0.3 gives 0.54 s.
Buffer Kick(double decay, double punch, Rng& rng) {
    Osc body;
    OnePole clickLp;
    return Render(decay * 1.8, [&](double t) {
        double f = 45.0 + 115.0 * std::exp(-t / 0.028);
        double s = body.Sine(f) * Perc(t, 0.0008, decay);
        double click = clickLp.Lp(rng.Bi(), 3500.0) * Perc(t, 0.0005, 0.004) * punch;
        // Holds at 1 until 30 ms before the end and then falls. The last sample still lies just
        // before the end time, so the value stays above zero without a clamp.
        double tail = std::min(1.0, (decay * 1.8 - t) / 0.03);
        return SoftClip(s + click, 1.6) * tail;
    });
}

// Combines a short tone falling from 235 to 175 Hz with a longer noise burst; `tone` and `snap`
// set their levels separately.
Buffer Snare(double tone, double snap, Rng& rng) {
    Osc body;
    Svf bp, hp;
    return Render(0.32, [&](double t) {
        double f = 175.0 + 60.0 * std::exp(-t / 0.01);
        double b = body.Sine(f) * Perc(t, 0.001, 0.055) * tone;
        // One noise value feeds both filters, so the band-pass adds body to the same hiss that the
        // high-pass keeps bright. A second draw would make two unrelated noises.
        double n = rng.Bi();
        double noise = 0.6 * bp.Bp(n, 3200.0, 0.8) + 0.5 * hp.Hp(n, 1800.0);
        noise *= Perc(t, 0.0008, 0.11) * snap;
        double tail = std::min(1.0, (0.32 - t) / 0.03);
        return (b + noise) * tail;
    });
}

Buffer Hat(double tau, Rng& rng) {
    Svf hp, bp;
    // Four time constants bring the decay down to about 2% before the fade. A closed hat with tau
    // 0.022 lasts 0.088 s and an open one with 0.09 lasts 0.36 s.
    double len = std::max(0.06, tau * 4.0);
    return Render(len, [&](double t) {
        double n = rng.Bi();
        double s = 0.7 * hp.Hp(n, 7000.0, 0.8) + 0.4 * bp.Bp(n, 9500.0, 1.5);
        double tail = std::min(1.0, (len - t) / 0.01);
        return s * Perc(t, 0.0006, tau) * tail;
    });
}

Buffer Clap(Rng& rng) {
    Svf bp;
    return Render(0.3, [&](double t) {
        double env = 0.0;
        // Three quick bursts, 11 ms apart, imitate several hands that do not land together. The
        // longer tail starts with the third burst at 22 ms.
        for (int k = 0; k < 3; ++k) env += Perc(t - k * 0.011, 0.0006, 0.005) * 0.8;
        env += Perc(t - 0.022, 0.001, 0.07);
        double tail = std::min(1.0, (0.3 - t) / 0.02);
        return bp.Bp(rng.Bi(), 1300.0, 1.6) * env * tail;
    });
}

// Noise cymbal with inharmonic square partials for metal.
Buffer Crash(double seconds, Rng& rng) {
    static constexpr std::array<double, 6> kMetal = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    std::array<Osc, 6> osc;
    for (auto& o : osc) o.phase = rng.Uni();
    Svf hp, bp;
    return Render(seconds, [&](double t) {
        double m = 0.0;
        // The partials are not multiples of one another, so they do not fuse into a single note.
        // The factor moves them up to about 636 to 2480 Hz, and the band-pass then keeps mostly
        // their overtones.
        for (size_t i = 0; i < osc.size(); ++i) m += osc[i].Pulse(kMetal[i] * 3.1, 0.5);
        double s = 0.5 * bp.Bp(m / 6.0, 7200.0, 1.2) + 0.6 * hp.Hp(rng.Bi(), 4500.0, 0.7);
        double tail = std::min(1.0, (seconds - t) / 0.1);
        return s * Perc(t, 0.001, seconds * 0.3) * tail;
    });
}

// Brass-like stack: detuned saws whose filter opens with the attack.
Buffer BrassNote(double freq, double gate, double release, double vibrato, Rng& rng) {
    std::array<Osc, 3> osc;
    for (auto& o : osc) o.phase = rng.Uni();
    Osc lfo;
    Svf f;
    const std::array<double, 3> detune = {Cents(-7.0), 1.0, Cents(6.0)};
    return Render(gate + release, [&](double t) {
        // Vibrato is absent for the first 0.25 s and reaches full depth at 0.55 s, so short notes
        // stay nearly steady and long ones come alive.
        double vibDepth = vibrato * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
        double fm = 1.0 + vibDepth * lfo.Sine(5.5);
        double s = 0.0;
        for (size_t i = 0; i < osc.size(); ++i) s += osc[i].Saw(freq * detune[i] * fm);
        s /= 3.0;
        double env = Adsr(t, gate, 0.025, 0.25, 0.7, release);
        // The filter has its own envelope: it opens from 1.2 to about 6.2 times the pitch and
        // settles near 3.45 times. The tone thus brightens with the attack, and the limit below
        // keeps high notes from becoming harsh.
        double fc = freq * (1.2 + 5.0 * Adsr(t, gate, 0.03, 0.18, 0.45, release));
        s = f.Lp(s, std::min(fc, 7000.0), 0.9);
        return s * env;
    });
}

// ---------------------------------------------------------------------------------------------
// One-shot effects

Buffer MakeClick() {
    Rng rng(1);
    Osc a, b;
    Svf hp;
    Buffer out = Render(0.06, [&](double t) {
        // The pitch falls from 1800 to 950 Hz within a few milliseconds, which the ear takes as a
        // tap rather than a note. The partial and the noise fade even faster and only colour the
        // onset.
        double f = 950.0 + 850.0 * std::exp(-t / 0.006);
        double s = a.Sine(f) * Perc(t, 0.0006, 0.012);
        s += 0.3 * b.Sine(f * 2.76) * Perc(t, 0.0004, 0.005);
        s += 0.35 * hp.Hp(rng.Bi(), 3000.0) * Perc(t, 0.0003, 0.0015);
        return s;
    });
    FinishEffect(out, -3.0, 0.0005, 0.01);
    return out;
}

Buffer MakePlayerDie() {
    Rng rng(2);
    Svf noiseLp, crunchLp, toneLp;
    Osc tone1, tone2, thump, vib;
    double held = 0.0;
    double holdPhase = 0.0;
    Buffer out = Render(1.2, [&](double t) {
        double n = rng.Bi();
        double noise = noiseLp.Lp(n, 150.0 + 7000.0 * std::exp(-t / 0.25), 0.9) * Perc(t, 0.002, 0.35);

        // Sample-and-hold noise whose rate falls gives the gritty debris texture.
        holdPhase += (400.0 + 3600.0 * std::exp(-t / 0.2)) / kRate;
        // Takes a new random value each time the phase passes 1. At the start that is 4000 times a
        // second, about every 5.5 samples, and later nearer every 55. Subtracting 1 instead of
        // resetting keeps the fraction, so the average rate stays exact.
        if (holdPhase >= 1.0) {
            holdPhase -= 1.0;
            held = rng.Bi();
        }
        double crunch = crunchLp.Lp(held, 2500.0) * Perc(t, 0.002, 0.22);

        // Falls by equal ratios from 700 to 50 Hz over 1.1 s, so the drop sounds even to the ear;
        // a straight line would seem to plunge at the end.
        double f = 700.0 * std::pow(50.0 / 700.0, std::min(t / 1.1, 1.0));
        f *= 1.0 + 0.03 * vib.Sine(7.0);
        double tone = 0.5 * tone1.Saw(f) + 0.5 * tone2.Saw(f * Cents(14.0));
        tone = toneLp.Lp(tone, 300.0 + 2200.0 * std::exp(-t / 0.4), 1.2);
        // A gate of 0.02 s and a release of 1.18 s add up to the clip's 1.2 s, so the tone fades
        // over the entire length. Change these together with the duration.
        tone *= Adsr(t, 0.02, 0.01, 1.0, 1.0, 1.18);

        double tf = 35.0 + 85.0 * std::exp(-t / 0.06);
        double boom = thump.Sine(tf) * Perc(t, 0.001, 0.18);

        return SoftClip(0.9 * noise + 0.45 * crunch + 0.4 * tone + 0.8 * boom, 1.4);
    });
    FinishEffect(out, -3.0, 0.001, 0.06);
    return out;
}

// The ship's destruction, laid over player_die.wav: a deep blast with a sub-bass drop, a
// second burst as the hull breaks up, and a long rumble with falling debris crackle.
Buffer MakeShipExplode() {
    Rng rng(41);
    Svf blastLp, rumbleLp, rumbleLp2, crackleHp, secondLp;
    Osc sub, sub2;
    double held = 0.0, holdPhase = 0.0;
    Buffer out = Render(2.0, [&](double t) {
        const double n = rng.Bi();
        // The first blast: bright at the onset, closing to a dull roar.
        double blast = blastLp.Lp(n, 120.0 + 5000.0 * std::exp(-t / 0.12), 0.8) * Perc(t, 0.001, 0.3);
        // The hull breaking up 0.16 s later.
        const double t2 = t - 0.16;
        // The second burst's filter and oscillator are not run before its start, so both begin at
        // rest and the burst has a clean onset.
        double second = t2 > 0.0 ? secondLp.Lp(n, 200.0 + 2600.0 * std::exp(-t2 / 0.1), 0.9) * Perc(t2, 0.002, 0.25) : 0.0;
        // Rumble: twice low-passed noise that lasts.
        double rumble = rumbleLp2.Lp(rumbleLp.Lp(n, 260.0, 0.7), 180.0, 0.7) * Perc(t, 0.03, 0.7);
        // Sub-bass drop under both blasts.
        double f = 30.0 + 70.0 * std::exp(-t / 0.15);
        double boom = sub.Sine(f) * Perc(t, 0.001, 0.45);
        double boom2 = t2 > 0.0 ? sub2.Sine(28.0 + 40.0 * std::exp(-t2 / 0.12)) * Perc(t2, 0.001, 0.3) : 0.0;
        // Debris: sparse sample-and-hold clicks, thinning out.
        holdPhase += (60.0 + 900.0 * std::exp(-t / 0.5)) / kRate;
        if (holdPhase >= 1.0) {
            holdPhase -= 1.0;
            held = rng.Bi();
        }
        double crackle = crackleHp.Hp(held, 1800.0) * Perc(t, 0.05, 0.6) * 0.5;
        return SoftClip(0.9 * blast + 0.6 * second + 1.6 * rumble + 1.1 * boom + 0.7 * boom2 + 0.35 * crackle, 1.6);
    });
    FinishEffect(out, -3.0, 0.001, 0.2);
    return out;
}

Buffer MakeBonusBullet() {
    Rng rng(3);
    Buffer out(Samples(0.5), 0.0f);
    const std::array<int, 5> notes = {72, 76, 79, 84, 88};
    for (size_t i = 0; i < notes.size(); ++i) {
        double start = 0.055 * static_cast<double>(i);
        // Each note gets only the time left, so all five end together at 0.5 s whatever their
        // start.
        double len = 0.5 - start;
        Buffer n = PluckNote(Midi(notes[i]), len, 0.25, 4500.0, 0.11, rng);
        Buffer shine = FmNote(Midi(notes[i]) * 2.0, len, 1.0, 0.8, 0.05, 0.06);
        Mix(n, shine, 0.25);
        Mix(out, n, 0.55 + 0.08 * static_cast<double>(i), Samples(start));
    }
    Osc glide;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Climbs two octaves, from 300 to 1200 Hz, in 0.3 s and then holds, following the rising
        // notes.
        double f = 300.0 * std::pow(4.0, std::min(t / 0.3, 1.0));
        out[i] += static_cast<float>(0.18 * glide.Sine(f) * Adsr(t, 0.25, 0.02, 1.0, 1.0, 0.12));
    }
    // Starts and lengths are rounded separately, so a note may end a sample late and lengthen the
    // buffer; this restores the exact duration.
    out.resize(Samples(0.5));
    AddEcho(out, 0.075, 0.35, 0.35, 3500.0);
    FinishEffect(out, -3.0, 0.001, 0.05);
    return out;
}

Buffer MakeCoin() {
    Osc sq, s1, s2;
    Svf lp;
    Buffer out = Render(0.25, [&](double t) {
        bool second = t >= 0.06;
        // Only the frequency changes at the switch. The same oscillators carry on from their
        // current phase, so the waveform has no jump there.
        double f = second ? 1318.5 : 987.8;
        double v = 0.3 * lp.Lp(sq.Pulse(f, 0.5), 5000.0) + 0.7 * s1.Sine(f) + 0.12 * s2.Sine(f * 4.0) * std::exp(-t / 0.03);
        // The second note swells from where the first left off, so the switch does not click.
        double u = t - 0.06;
        // The huge time constant makes the first note's decay invisible, so it holds at 0.85. The
        // second rises from 0.85 to 1 in 2 ms and then decays.
        double env = second ? (0.85 + 0.15 * std::min(u / 0.002, 1.0)) * std::exp(-u / 0.075) : Perc(t, 0.001, 1.0e9) * 0.85;
        return v * env;
    });
    FinishEffect(out, -3.0, 0.001, 0.02);
    return out;
}

Buffer MakeEnemyHit() {
    Rng rng(5);
    Osc body;
    Svf bp;
    Buffer out = Render(0.08, [&](double t) {
        double f = 90.0 + 160.0 * std::exp(-t / 0.012);
        double s = body.Sine(f) * Perc(t, 0.0008, 0.025);
        s += 1.2 * bp.Bp(rng.Bi(), 2200.0, 1.2) * Perc(t, 0.0004, 0.01);
        return SoftClip(s, 1.5);
    });
    FinishEffect(out, -3.0, 0.0005, 0.012);
    return out;
}

Buffer MakeEnemyDie() {
    Rng rng(6);
    Osc popOsc, chirp, vib;
    Svf popLp, formant, chirpLp;
    Buffer out = Render(0.35, [&](double t) {
        double pf = 120.0 + 480.0 * std::exp(-t / 0.015);
        double pop = popOsc.Sine(pf) * Perc(t, 0.0008, 0.03);
        pop += 0.5 * popLp.Lp(rng.Bi(), 3000.0) * Perc(t, 0.0005, 0.015);

        double u = t - 0.03;
        double c = 0.0;
        if (u > 0.0) {
            // Rises from 500 to 1100 Hz in 60 ms, then falls to 350 Hz over the next 240 ms. Both
            // halves meet at 1100 Hz (500 times 2.2), so changing one of these numbers needs the
            // other changed too.
            double f = u < 0.06 ? 500.0 * std::pow(2.2, u / 0.06) : 1100.0 * std::pow(350.0 / 1100.0, std::min((u - 0.06) / 0.24, 1.0));
            f *= 1.0 + 0.06 * vib.Sine(22.0);
            double v = chirp.Pulse(f, 0.3);
            v = 0.7 * formant.Bp(v, 1400.0, 2.0) + 0.3 * chirpLp.Lp(v, 3500.0);
            c = v * Adsr(u, 0.12, 0.008, 0.1, 0.8, 0.18);
        }
        return SoftClip(pop + 0.8 * c, 1.3);
    });
    FinishEffect(out, -3.0, 0.0005, 0.02);
    return out;
}

Buffer MakeEnemySpaceDie() {
    Rng rng(7);
    // The three tables share an index: frequency ratio, level and decay time of one partial.
    // Higher partials are quieter and die sooner, as in struck metal.
    static constexpr std::array<double, 7> kRatio = {1.0, 1.52, 2.37, 2.93, 3.71, 4.53, 5.87};
    static constexpr std::array<double, 7> kAmp = {1.0, 0.8, 0.6, 0.55, 0.4, 0.3, 0.2};
    static constexpr std::array<double, 7> kTau = {0.35, 0.3, 0.22, 0.2, 0.15, 0.12, 0.1};
    std::array<Osc, 7> partial;
    Osc car, mod, low;
    Svf shatter;
    struct Ping {
        double at, freq;
        Osc osc;
    };
    std::vector<Ping> pings;
    // Values inside braces are evaluated from left to right, so the start time is always drawn
    // before the frequency. Function arguments would give no such guarantee.
    for (int i = 0; i < 10; ++i) pings.push_back({rng.Range(0.02, 0.35), rng.Range(2500.0, 5000.0), Osc{}});
    Buffer out = Render(0.6, [&](double t) {
        double ring = 0.0;
        for (size_t i = 0; i < partial.size(); ++i) ring += kAmp[i] * partial[i].Sine(420.0 * kRatio[i]) * Perc(t, 0.001, kTau[i]);
        double clang = car.SinePm(600.0, 4.0 * std::exp(-t / 0.1) * mod.Sine(600.0 * 1.41)) * Perc(t, 0.001, 0.2);
        double n = rng.Bi();
        double glass = shatter.Hp(n, 2500.0, 0.9) * (Perc(t, 0.0005, 0.08) + 0.4 * Perc(t - 0.05, 0.002, 0.12));
        double tink = 0.0;
        for (auto& p : pings) {
            // A ping's oscillator stands still until its start time, so each one begins at phase
            // zero.
            if (t >= p.at) tink += p.osc.Sine(p.freq) * Perc(t - p.at, 0.0005, 0.03);
        }
        double thud = low.Sine(70.0 + 90.0 * std::exp(-t / 0.02)) * Perc(t, 0.001, 0.06);
        return SoftClip(0.3 * ring + 0.35 * clang + 0.5 * glass + 0.15 * tink + 0.6 * thud, 1.3);
    });
    FinishEffect(out, -3.0, 0.0005, 0.04);
    return out;
}

Buffer MakeBullet(int id) {
    // Each id gets its own seed, so changing the draws in one weapon's sound leaves the others as
    // they are. Ids without a case of their own fall to the default sound.
    Rng rng(100 + static_cast<uint64_t>(id));
    Buffer out;
    switch (id) {
    case 0: {  // basic blaster: dry tick
        Osc o;
        Svf lp, hp;
        out = Render(0.07, [&](double t) {
            double f = 500.0 + 900.0 * std::exp(-t / 0.02);
            double s = lp.Lp(o.Pulse(f, 0.5), 4000.0) * Perc(t, 0.001, 0.02);
            s += 0.4 * hp.Hp(rng.Bi(), 2500.0) * Perc(t, 0.0003, 0.003);
            return s;
        });
        break;
    }
    case 1: {  // blue blaster: bright FM pew
        Osc car, mod, saw;
        Svf lp;
        out = Render(0.1, [&](double t) {
            double f = 700.0 + 1300.0 * std::exp(-t / 0.03);
            double env = Perc(t, 0.001, 0.035);
            double s = car.SinePm(f, 1.2 * env * mod.Sine(f));
            s += 0.25 * lp.Lp(saw.Saw(f * Cents(10.0)), 3500.0);
            return s * env;
        });
        break;
    }
    case 2: {  // green spread: three staggered chirps
        std::array<Osc, 3> o;
        Svf lp, bp;
        const std::array<double, 3> f0 = {1100.0, 1300.0, 1550.0};
        out = Render(0.12, [&](double t) {
            double s = 0.0;
            // The voices enter at 0, 8 and 16 ms, and each slides down to 40% of its starting
            // pitch. Skipping a voice before its entry keeps its oscillator at phase zero.
            for (size_t i = 0; i < o.size(); ++i) {
                double u = t - 0.008 * static_cast<double>(i);
                if (u < 0.0) continue;
                double f = f0[i] * (0.4 + 0.6 * std::exp(-u / 0.025));
                s += o[i].Saw(f) * Perc(u, 0.001, 0.03);
            }
            s = lp.Lp(s / 2.0, 3500.0);
            s += 0.3 * bp.Bp(rng.Bi(), 2500.0, 1.0) * Perc(t, 0.0005, 0.01);
            return s;
        });
        break;
    }
    case 3: {  // all weapons at once: thump, chirp and crack
        Osc thump, chirp;
        Svf lp, hp;
        out = Render(0.14, [&](double t) {
            double s = 0.6 * thump.Sine(90.0 + 210.0 * std::exp(-t / 0.02)) * Perc(t, 0.001, 0.04);
            double f = 400.0 + 1400.0 * std::exp(-t / 0.025);
            s += 0.5 * lp.Lp(chirp.Pulse(f, 0.35), 4000.0) * Perc(t, 0.001, 0.03);
            s += 0.5 * hp.Hp(rng.Bi(), 2000.0) * Perc(t, 0.0004, 0.01);
            return SoftClip(s, 1.4);
        });
        break;
    }
    case 4: {  // spare slot: soft blip
        Osc o;
        out = Render(0.1, [&](double t) {
            double f = 550.0 + 250.0 * std::exp(-t / 0.03);
            // Triangle from its first three partials: soft without aliasing.
            double p = kTwoPi * o.Advance(f);
            // The odd partials have weights 1, 1/9 and 1/25 with alternating signs. At the highest
            // pitch, 800 Hz, the fifth partial is at 4000 Hz, well below half the sample rate.
            double tri = std::sin(p) - std::sin(3.0 * p) / 9.0 + std::sin(5.0 * p) / 25.0;
            return tri * Perc(t, 0.002, 0.03);
        });
        break;
    }
    case 5: {  // laser: zap into a beating hum
        Osc zap, h1, h2, sub, wob, trem;
        Svf lp;
        out = Render(0.5, [&](double t) {
            double zf = 220.0 + 2200.0 * std::exp(-t / 0.02);
            double z = zap.Saw(zf) * Perc(t, 0.001, 0.03);
            // The two saws differ by 1.7 Hz, so their fundamentals swell and fade 1.7 times a
            // second, and their overtones beat proportionally faster.
            double hum = 0.5 * h1.Saw(220.0) + 0.5 * h2.Saw(221.7) + 0.15 * sub.Sine(110.0);
            double fc = 2400.0 + 1000.0 * wob.Sine(9.0);
            hum = lp.Lp(hum + 0.6 * z, fc, 1.4);
            hum *= 1.0 + 0.25 * trem.Sine(30.0);
            return hum * Adsr(t, 0.38, 0.003, 0.05, 0.8, 0.12);
        });
        break;
    }
    case 6: {  // spark: crackle over a jittery FM buzz
        Osc car, mod;
        Svf hp;
        double jitter = 1.0;
        double hold = 0.0;
        double crackle = 0.0;
        out = Render(0.25, [&](double t) {
            hold += 1.0 / kRate;
            // Picks a new pitch factor between 0.7 and 1.3 about every 8 ms, which makes the buzz
            // jump instead of glide.
            if (hold > 0.008) {
                hold = 0.0;
                jitter = 1.0 + 0.3 * rng.Bi();
            }
            double f = 900.0 * jitter;
            double env = Perc(t, 0.001, 0.08);
            double buzz = car.SinePm(f, 2.0 * mod.Sine(f * 1.5)) * env;
            double density = 0.03 * std::exp(-t / 0.1);
            // The density is a chance per sample: 0.03 at the start is roughly 660 sparks a
            // second. Each spark then shrinks by 4% per sample, fading within about a millisecond.
            if (rng.Uni() < density) crackle = rng.Bi();
            crackle *= 0.96;
            double c = hp.Hp(crackle, 1500.0);
            return 0.45 * buzz + 0.9 * c;
        });
        break;
    }
    default: {  // particle stream: swept hiss with grain
        Svf bp, hp;
        double grain = 1.0;
        double hold = 0.0;
        OnePole grainLp;
        out = Render(0.3, [&](double t) {
            hold += 1.0 / kRate;
            if (hold > 1.0 / 60.0) {
                hold = 0.0;
                grain = 0.6 + 0.4 * rng.Uni();
            }
            double n = rng.Bi();
            double fc = 5000.0 * std::pow(0.5, std::min(t / 0.3, 1.0));
            double s = 0.8 * bp.Bp(n, fc, 1.5) + 0.3 * hp.Hp(n, 6000.0);
            // The grain level jumps 60 times a second, and the low-pass rounds those steps so that
            // they flutter without clicking.
            return s * grainLp.Lp(grain, 200.0) * Adsr(t, 0.04, 0.015, 0.15, 0.6, 0.26);
        });
        break;
    }
    }
    // The laser is still humming near its end, so it gets a longer fade than the short shots.
    FinishEffect(out, -3.0, 0.0005, id == 5 ? 0.03 : 0.012);
    return out;
}

Buffer MakeRocketLaunch() {
    Rng rng(8);
    Svf whoosh, rumbleLp, popLp;
    Osc thump, whine;
    Buffer out = Render(0.6, [&](double t) {
        double u = t / 0.6;
        double n = rng.Bi();
        // Swells over the first 30% of the clip, which is 0.18 s, then falls along a squared
        // curve. Both parts equal 1 where they meet.
        double env = u < 0.3 ? std::sin(0.5 * kPi * u / 0.3) : std::pow(1.0 - (u - 0.3) / 0.7, 2.0);
        double w = whoosh.Bp(n, 250.0 * std::pow(12.0, u), 1.2) * env;
        double rumble = rumbleLp.Lp(n, 120.0) * env * 3.0;
        double pop = popLp.Lp(n, 2500.0) * Perc(t, 0.0005, 0.01);
        pop += thump.Sine(80.0 + 120.0 * std::exp(-t / 0.015)) * Perc(t, 0.001, 0.04);
        double motor = whine.Sine(200.0 * std::pow(3.0, u)) * env * 0.12;
        return SoftClip(1.1 * w + 0.6 * rumble + 0.6 * pop + motor, 1.2);
    });
    FinishEffect(out, -3.0, 0.001, 0.03);
    return out;
}

Buffer MakeRocketBlast() {
    Rng rng(9);
    Osc boom;
    Svf noiseLp, crackBp, crackHp;
    OnePole r1, r2, mod;
    double crackle = 0.0;
    Buffer out = Render(1.5, [&](double t) {
        double n = rng.Bi();
        double b = boom.Sine(30.0 + 90.0 * std::exp(-t / 0.08)) * Perc(t, 0.001, 0.45);
        double hiss = noiseLp.Lp(n, 400.0 + 6000.0 * std::exp(-t / 0.12), 0.8) * Perc(t, 0.001, 0.5);
        double crack = crackHp.Hp(n, 1200.0) * Perc(t, 0.0005, 0.03);
        // A very low cutoff leaves only a tiny, slowly wandering value, so it is multiplied by 20
        // to become useful. The clamp below keeps the rumble from vanishing, inverting or swelling
        // too far.
        double slow = 0.5 + 0.5 * mod.Lp(rng.Bi(), 6.0) * 20.0;
        double rumble = r2.Lp(r1.Lp(n, 90.0), 90.0) * 9.0 * std::clamp(slow, 0.2, 1.5) * Perc(t, 0.05, 0.6);
        // Debris starts 80 ms in, after the blast itself, and stops at 1 s so that the tail stays
        // smooth. Uni is drawn even when the density is zero, so this window does not shift the
        // noise stream.
        double density = (t > 0.08 && t < 1.0) ? 0.012 * std::exp(-(t - 0.08) / 0.3) : 0.0;
        if (rng.Uni() < density) crackle = rng.Bi();
        crackle *= 0.97;
        double debris = crackBp.Bp(crackle, 1500.0, 1.0);
        return SoftClip(0.8 * b + 1.4 * hiss + 0.7 * rumble + 1.5 * debris + 0.6 * crack, 2.0);
    });
    FinishEffect(out, -3.0, 0.001, 0.15);
    return out;
}

Buffer MakeWave() {
    Rng rng(10);
    Buffer out(Samples(0.8), 0.0f);
    // Reverse-cymbal swell into the hit.
    {
        Svf bp;
        Buffer swell = Render(0.18, [&](double t) {
            double u = t / 0.18;
            return bp.Bp(rng.Bi(), 400.0 * std::pow(10.0, u), 1.0) * u * u;
        });
        Mix(out, swell, 0.5);
    }
    Mix(out, PluckNote(Midi(64), 0.16, 0.3, 3000.0, 0.08, rng), 0.45, 0);
    Mix(out, PluckNote(Midi(69), 0.16, 0.3, 3000.0, 0.08, rng), 0.5, Samples(0.09));
    // The swell lasts exactly this long and peaks at its end, so it leads straight into the chord
    // and the thump. Keep both durations equal.
    size_t hit = Samples(0.18);
    for (int note : {57, 64, 69, 76}) Mix(out, BrassNote(Midi(note), 0.32, 0.28, 0.0, rng), 0.35, hit);
    Osc sub;
    Buffer thump = Render(0.5, [&](double t) { return sub.Sine(55.0 + 55.0 * std::exp(-t / 0.05)) * Perc(t, 0.001, 0.15); });
    Mix(out, thump, 0.7, hit);
    out.resize(Samples(0.8));
    AddEcho(out, 0.15, 0.3, 0.3, 3000.0);
    AddReverb(out, 0.5, 0.8, 0.3);
    FinishEffect(out, -3.0, 0.001, 0.08);
    return out;
}

Buffer MakeVictory() {
    Rng rng(11);
    Buffer out(Samples(2.5), 0.0f);
    // One melody note: start time in seconds, note number and the time it is held. The release is
    // added on top, so neighbouring notes overlap a little.
    struct N {
        double at;
        int note;
        double gate;
    };
    const std::array<N, 6> melody = {{{0.00, 67, 0.11}, {0.13, 72, 0.11}, {0.26, 76, 0.11}, {0.39, 79, 0.28}, {0.72, 76, 0.13}, {0.88, 79, 1.25}}};
    for (const auto& n : melody) Mix(out, BrassNote(Midi(n.note), n.gate, 0.3, 0.006, rng), 0.5, Samples(n.at));
    for (int note : {60, 64, 67, 72}) Mix(out, BrassNote(Midi(note), 1.2, 0.35, 0.0, rng), 0.22, Samples(0.9));
    Mix(out, BrassNote(Midi(48), 1.2, 0.35, 0.0, rng), 0.25, Samples(0.9));
    // Timpani: pitched sine drops with a little noise.
    auto timp = [&](double freq, double tau) {
        Osc o;
        OnePole lp;
        return Render(0.9, [&, freq, tau](double t) {
            double s = o.Sine(freq * (1.0 + 0.15 * std::exp(-t / 0.03))) * Perc(t, 0.002, tau);
            s += 0.3 * lp.Lp(rng.Bi(), 800.0) * Perc(t, 0.001, 0.03);
            return s * std::min(1.0, (0.9 - t) / 0.05);
        });
    };
    Mix(out, timp(Midi(43), 0.25), 0.5, 0);
    Mix(out, timp(Midi(43), 0.2), 0.35, Samples(0.72));
    Mix(out, timp(Midi(48), 0.5), 0.6, Samples(0.88));
    Mix(out, Crash(1.6, rng), 0.18, Samples(0.88));
    out.resize(Samples(2.5));
    AddReverb(out, 0.6, 0.84, 0.3);
    FinishEffect(out, -3.0, 0.001, 0.2);
    return out;
}

// The campaign's end: the victory call twice, rising, over a held major chord and a roll.
Buffer MakeFinale() {
    Rng rng(21);
    Buffer out(Samples(4.5), 0.0f);
    struct N {
        double at;
        int note;
        double gate;
    };
    const std::array<N, 11> melody = {{{0.00, 67, 0.11}, {0.13, 72, 0.11}, {0.26, 76, 0.11}, {0.39, 79, 0.28},
                                       {0.72, 76, 0.13}, {0.88, 79, 0.4}, {1.40, 72, 0.11}, {1.53, 76, 0.11},
                                       {1.66, 79, 0.11}, {1.79, 84, 0.3}, {2.15, 88, 1.6}}};
    for (const auto& n : melody) Mix(out, BrassNote(Midi(n.note), n.gate, 0.35, 0.006, rng), 0.45, Samples(n.at));
    for (int note : {60, 64, 67, 72, 76}) Mix(out, BrassNote(Midi(note), 1.9, 0.5, 0.0, rng), 0.18, Samples(2.15));
    Mix(out, BrassNote(Midi(48), 1.9, 0.5, 0.0, rng), 0.24, Samples(2.15));
    // Twelve short cymbal strokes, 20 ms apart, grow from gain 0.03 to 0.14 and end just before
    // the big chord at 2.15 s.
    for (int i = 0; i < 12; ++i) Mix(out, Crash(0.12, rng), 0.03 + 0.01 * i, Samples(1.9 + 0.02 * i));
    Mix(out, Crash(2.2, rng), 0.2, Samples(2.15));
    out.resize(Samples(4.5));
    AddReverb(out, 0.7, 0.86, 0.32);
    FinishEffect(out, -3.0, 0.001, 0.4);
    return out;
}

Buffer MakeGameOver() {
    Rng rng(12);
    Buffer out(Samples(2.0), 0.0f);
    // Start times and notes step down by semitones, 67, 66, 65, and the longer, drooping 64 below
    // completes the fall.
    const std::array<std::pair<double, int>, 3> steps = {{{0.0, 67}, {0.38, 66}, {0.76, 65}}};
    auto voice = [&](double freq, double gate, double release, double droop) {
        Osc a, b, lfo;
        Svf lp;
        return Render(gate + release, [&, freq, gate, release, droop](double t) {
            // Bends the pitch down by up to `droop` semitones between 0.4 and 1.2 s. The last note
            // lasts 0.8 s in total, so with a droop of 2 it has sunk one semitone when it ends.
            // Zero leaves the pitch alone.
            double bend = droop > 0.0 ? std::pow(2.0, -droop * std::clamp((t - 0.4) / 0.8, 0.0, 1.0) / 12.0) : 1.0;
            double vib = 1.0 + 0.008 * std::clamp((t - 0.2) / 0.4, 0.0, 1.0) * lfo.Sine(5.0);
            double f = freq * bend * vib;
            double s = 0.6 * a.Pulse(f, 0.4) + 0.4 * b.Saw(f * Cents(7.0));
            s = lp.Lp(s, 1500.0 * (0.6 + 0.4 * std::exp(-t / 0.4)), 0.8);
            return s * Adsr(t, gate, 0.015, 0.2, 0.75, release);
        });
    };
    for (const auto& [at, note] : steps) Mix(out, voice(Midi(note), 0.3, 0.08, 0.0), 0.5, Samples(at));
    Mix(out, voice(Midi(64), 0.7, 0.1, 2.0), 0.45, Samples(1.14));
    for (int note : {52, 55, 59}) Mix(out, PadNote(Midi(note), 1.4, 0.5, 0.45, 1000.0, rng), 0.1, Samples(0.1));
    out.resize(Samples(2.0));
    AddReverb(out, 0.35, 0.8, 0.35);
    FinishEffect(out, -3.0, 0.001, 0.15);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Music loops

struct Tempo {
    size_t sixteenth;  // samples per sixteenth note (exact integer so bars tile the loop)
    size_t Beat() const { return sixteenth * 4; }
    size_t Bar() const { return sixteenth * 16; }
    // Accepts fractions, so a note can be shorter than its step. Positions in a loop are computed
    // in whole samples instead, which keeps the grid free of rounding.
    double Seconds(double sixteenths) const { return sixteenths * static_cast<double>(sixteenth) / kRate; }
};

// The lucky wheel's peg passing the pointer: a short woody clack with a bright click on top.
Buffer MakeSpinTick() {
    Rng rng(21);
    Svf body;
    Osc ping;
    Buffer out = Render(0.05, [&](double t) {
        // A q of 4 makes the noise ring at 1900 Hz, which gives the knock a woody pitch, and the
        // short decay keeps it dry.
        double knock = body.Bp(rng.Bi(), 1900.0, 4.0) * Perc(t, 0.0004, 0.008);
        double click = ping.Sine(3400.0 - 1200.0 * std::min(t / 0.01, 1.0)) * Perc(t, 0.0003, 0.006);
        return 1.6 * knock + 0.5 * click;
    });
    FinishEffect(out, -6.0, 0.0003, 0.01);
    return out;
}

// A prize won on the wheel: a bright rising brass call over a held major chord and a cymbal.
Buffer MakePrizeFanfare() {
    Rng rng(22);
    Buffer out(Samples(1.9), 0.0f);
    struct N {
        double at;
        int note;
        double gate;
    };
    const std::array<N, 5> call = {{{0.00, 72, 0.09}, {0.10, 72, 0.09}, {0.20, 72, 0.09}, {0.32, 76, 0.16}, {0.52, 79, 0.9}}};
    for (const auto& n : call) Mix(out, BrassNote(Midi(n.note), n.gate, 0.25, 0.005, rng), 0.5, Samples(n.at));
    for (int note : {60, 67, 72, 76}) Mix(out, BrassNote(Midi(note), 0.85, 0.3, 0.0, rng), 0.2, Samples(0.52));
    // Glockenspiel sparkle on the final note.
    for (int i = 0; i < 4; ++i) {
        // The remainder cycles the notes through 84, 88, 92 and back to 84, so the sparkle rises
        // and then starts over.
        Buffer bell = FmNote(Midi(84 + 4 * (i % 3)), 0.6, 3.5, 2.0, 0.08, 0.2);
        Mix(out, bell, 0.16, Samples(0.52 + 0.07 * i));
    }
    Mix(out, Crash(1.2, rng), 0.14, Samples(0.52));
    out.resize(Samples(1.9));
    AddReverb(out, 0.5, 0.8, 0.3);
    FinishEffect(out, -3.0, 0.001, 0.15);
    return out;
}

// Coins paid out: a shower of small bright dings at scattered times and pitches, thinning out.
Buffer MakeCoinShower() {
    Rng rng(23);
    Buffer out(Samples(1.5), 0.0f);
    for (int i = 0; i < 26; ++i) {
        // The exponent pushes start times towards the beginning: a draw of 0.5 lands at about 0.36
        // s instead of 0.55 s. The latest start is below 1.1 s, so each 0.3 s ding fits in the
        // clip.
        double at = 1.1 * std::pow(rng.Uni(), 1.6);
        double f = Midi(rng.Range(88.0, 100.0));
        Osc a, b;
        Buffer ding = Render(0.3, [&](double t) {
            return (0.7 * a.Sine(f) + 0.25 * b.Sine(f * 2.41) * std::exp(-t / 0.02)) * Perc(t, 0.0008, 0.06);
        });
        Mix(out, ding, 0.22 + 0.1 * rng.Uni(), Samples(at));
    }
    out.resize(Samples(1.5));
    AddReverb(out, 0.35, 0.7, 0.4);
    FinishEffect(out, -4.0, 0.001, 0.08);
    return out;
}

// Returns only the reverb, with the tail from the loop's end already sounding at its start. The
// caller sets its level and adds it to the dry layers.
Buffer Reverbed(const Buffer& in, double room, double damp) {
    Reverb rv(room, damp);
    return Circular(in, [&](double x) { return rv.Process(x); });
}

Buffer Delayed(const Buffer& in, size_t length, double feedback, double damp) {
    Delay d(length, feedback, damp);
    // Three passes instead of two, because a long delay with feedback needs more time to settle
    // than the reverb; otherwise the echoes at the seam would not match.
    return Circular(in, [&](double x) { return d.Process(x); }, 3);
}

// Mastering: DC removal, gentle glue and the final peak level.
void MasterLoop(Buffer& mix, double peakDb) {
    OnePole dc;
    mix = Circular(mix, [&](double x) { return dc.Hp(x, 20.0); });
    // Brings the peak to 1 so that the clipper bends each piece by a similar amount, whatever the
    // layers added up to. The clipper has no memory, so it cannot disturb the seam.
    NormalisePeak(mix, 1.0);
    for (float& v : mix) v = static_cast<float>(SoftClip(v, 1.3));
    NormalisePeak(mix, Db(peakDb));
}

// Home screen: slow D minor pad, bell arpeggio through a long delay, soft sub.
Buffer MakeMenuLoop() {
    Rng rng(20);
    const Tempo tempo{4410};  // 75 BPM
    const size_t bars = 8;
    // 8 bars of 70560 samples make 564480 samples, or 25.6 s. Each layer has exactly this length,
    // so that they all wrap at the same point.
    const size_t n = tempo.Bar() * bars;
    struct Chord {
        int bass;
        std::array<int, 4> pad;
        std::array<int, 6> arp;
    };
    const std::array<Chord, 4> chords = {{
        {38, {50, 57, 64, 65}, {62, 64, 65, 69, 72, 76}},  // Dm9
        {34, {50, 57, 62, 65}, {58, 62, 65, 69, 70, 74}},  // Bbmaj7
        {43, {53, 57, 58, 62}, {58, 62, 65, 67, 69, 74}},  // Gm9
        {45, {52, 55, 57, 62}, {57, 62, 64, 67, 69, 74}},  // A7sus4
    }};
    Buffer pad(n, 0.0f), arp(n, 0.0f), bass(n, 0.0f), sparkle(n, 0.0f);
    const std::array<int, 16> pattern = {0, 2, 4, 1, 3, 5, 2, 4, 0, 2, 3, 5, 4, 2, 3, 1};
    for (size_t c = 0; c < chords.size(); ++c) {
        const Chord& ch = chords[c];
        size_t start = c * 2 * tempo.Bar();
        double gate = tempo.Seconds(32);
        // The gate fills the chord's two bars (6.4 s) and the 1.8 s release rings into the next
        // chord. For the last chord, that release wraps into the first.
        for (int note : ch.pad) MixWrapped(pad, PadNote(Midi(note), gate, 1.2, 1.8, 1700.0, rng), 1.0, start);
        Osc b1, b2;
        Buffer sub = Render(gate + 1.5, [&](double t) {
            double f = Midi(ch.bass);
            return (b1.Sine(f) + 0.25 * b2.Sine(2.0 * f)) * Adsr(t, gate, 0.5, 1.0, 1.0, 1.5);
        });
        MixWrapped(bass, sub, 1.0, start);
        for (size_t step = 0; step < 16; ++step) {
            int note = ch.arp[static_cast<size_t>(pattern[step])] + 12;
            double vel = (step % 2 == 0 ? 1.0 : 0.7) * rng.Range(0.85, 1.0);
            Buffer bell = FmNote(Midi(note), 1.6, 2.0, 1.6, 0.25, 0.45);
            // Each step is two sixteenths, so the 16 pattern entries spread over the chord's two
            // bars.
            MixWrapped(arp, bell, vel, start + step * 2 * tempo.sixteenth);
        }
        // A couple of high glints per chord.
        for (int k = 0; k < 2; ++k) {
            // Truncation gives a whole slot from 0 to 31, and the next line an index from 0 to 5.
            // The upper limits stay just below 32 and 6 so that no index can leave the range.
            size_t slot = static_cast<size_t>(rng.Range(0.0, 31.99));
            int note = ch.arp[static_cast<size_t>(rng.Range(0.0, 5.99))] + 24;
            MixWrapped(sparkle, FmNote(Midi(note), 2.0, 2.0, 0.6, 0.1, 0.6), rng.Range(0.5, 1.0), start + slot * tempo.sixteenth);
        }
    }
    // Fixes the balance between layers before anything is derived from them: the echo and the
    // reverb send below take their levels from these, so normalising later would change the blend.
    NormaliseRms(pad, 0.16);
    NormaliseRms(arp, 0.07);
    NormaliseRms(bass, 0.06);
    NormaliseRms(sparkle, 0.025);
    // Six sixteenths is 1.2 s here, a whole number of grid steps, so repeats land on the rhythm.
    Buffer echo = Delayed(arp, tempo.sixteenth * 6, 0.45, 2200.0);
    Buffer send(n, 0.0f);
    Mix(send, pad, 0.5);
    Mix(send, arp, 0.8);
    Mix(send, echo, 0.6);
    Mix(send, sparkle, 1.0);
    Buffer wet = Reverbed(send, 0.88, 0.35);
    // The reverb's loudness depends on what was sent into it, so it is set to a known level before
    // the final mix.
    NormaliseRms(wet, 0.09);
    Buffer mix(n, 0.0f);
    Mix(mix, pad, 1.0);
    Mix(mix, arp, 1.0);
    Mix(mix, echo, 0.45);
    Mix(mix, bass, 1.0);
    Mix(mix, sparkle, 0.6);
    Mix(mix, wet, 1.0);
    MasterLoop(mix, -6.0);
    return mix;
}

// Level select: A minor, electric piano stabs, plucked arpeggio, soft kick/clap/shaker.
Buffer MakeLevelLoop() {
    Rng rng(30);
    const Tempo tempo{3675};  // 90 BPM
    const size_t bars = 8;
    const size_t n = tempo.Bar() * bars;
    struct Chord {
        int bass;
        std::array<int, 4> keys;
        std::array<int, 4> arp;
    };
    const std::array<Chord, 4> chords = {{
        {45, {60, 64, 67, 71}, {69, 72, 76, 79}},  // Am9
        {41, {57, 60, 64, 67}, {69, 72, 76, 77}},  // Fmaj9
        {36, {55, 60, 62, 64}, {67, 72, 74, 76}},  // Cadd9
        {43, {55, 59, 62, 64}, {67, 71, 74, 79}},  // G6
    }};
    Buffer keys(n, 0.0f), bass(n, 0.0f), arp(n, 0.0f), pad(n, 0.0f), drums(n, 0.0f), clap(n, 0.0f);
    // Start and length of each stab in sixteenths; stabVel holds the matching loudness at the same
    // index.
    const std::array<std::pair<size_t, size_t>, 3> stabs = {{{0, 5}, {6, 3}, {10, 5}}};
    const std::array<double, 3> stabVel = {0.9, 0.6, 0.75};
    struct B {
        size_t at, len;
        int offset;
    };
    // The offset is in semitones above the chord's bass note: root, fifth (7) and octave (12).
    const std::array<B, 4> bassLine = {{{0, 5, 0}, {6, 2, 0}, {10, 2, 7}, {12, 4, 12}}};
    const std::array<int, 8> arpPattern = {0, 1, 2, 3, 2, 1, 2, 3};
    for (size_t bar = 0; bar < bars; ++bar) {
        // Integer division holds each chord for two bars, so the 8 bars use each of the 4 chords
        // once.
        const Chord& ch = chords[bar / 2];
        size_t base = bar * tempo.Bar();
        for (size_t s = 0; s < stabs.size(); ++s) {
            for (int note : ch.keys) {
                double len = tempo.Seconds(static_cast<double>(stabs[s].second)) + 0.35;
                Buffer k = FmNote(Midi(note), len, 1.0, 1.1, 0.25, 0.6);
                // Adds a faint, quickly fading tone two octaves up, which gives the key a
                // hammer-like attack.
                Mix(k, FmNote(Midi(note) * 4.0, len, 1.0, 0.3, 0.05, 0.08), 0.12);
                MixWrapped(keys, k, stabVel[s] * rng.Range(0.9, 1.0), base + stabs[s].first * tempo.sixteenth);
            }
        }
        for (const auto& b : bassLine) {
            Buffer note = BassNote(Midi(ch.bass + b.offset), tempo.Seconds(static_cast<double>(b.len)) * 0.9, 180.0, 700.0, 0.9);
            MixWrapped(bass, note, 1.0, base + b.at * tempo.sixteenth);
        }
        for (size_t step = 0; step < 8; ++step) {
            int note = ch.arp[static_cast<size_t>(arpPattern[step])];
            double vel = (step % 2 == 1 ? 1.0 : 0.75) * rng.Range(0.85, 1.0);
            MixWrapped(arp, PluckNote(Midi(note), 0.5, 0.5, 2200.0, 0.14, rng), vel, base + step * 2 * tempo.sixteenth);
        }
        MixWrapped(drums, Kick(0.2, 0.3, rng), 1.0, base);
        MixWrapped(drums, Kick(0.2, 0.3, rng), 0.85, base + 8 * tempo.sixteenth);
        if (bar % 2 == 1) MixWrapped(drums, Kick(0.18, 0.2, rng), 0.5, base + 14 * tempo.sixteenth);
        MixWrapped(clap, Clap(rng), 0.8, base + 4 * tempo.sixteenth);
        MixWrapped(clap, Clap(rng), 0.9, base + 12 * tempo.sixteenth);
        const std::array<double, 4> shakeVel = {0.25, 0.12, 0.5, 0.12};
        for (size_t s = 0; s < 16; ++s) MixWrapped(drums, Hat(0.022, rng), 0.4 * shakeVel[s % 4] * rng.Range(0.8, 1.0), base + s * tempo.sixteenth);
        // The pad is held for two bars, so it is started only in the bar where the chord changes.
        if (bar % 2 == 0) {
            double gate = tempo.Seconds(32);
            for (int note : ch.keys) MixWrapped(pad, PadNote(Midi(note - 12), gate, 0.8, 1.2, 700.0, rng), 1.0, base);
        }
    }
    NormaliseRms(keys, 0.07);
    NormaliseRms(bass, 0.09);
    NormaliseRms(arp, 0.045);
    NormaliseRms(pad, 0.05);
    NormaliseRms(drums, 0.07);
    NormaliseRms(clap, 0.025);
    Buffer echo = Delayed(arp, tempo.sixteenth * 3, 0.35, 2500.0);
    Buffer send(n, 0.0f);
    Mix(send, keys, 0.5);
    Mix(send, arp, 0.6);
    Mix(send, clap, 0.8);
    Mix(send, pad, 0.4);
    Buffer wet = Reverbed(send, 0.82, 0.4);
    NormaliseRms(wet, 0.05);
    Buffer mix(n, 0.0f);
    for (const Buffer* b : {&keys, &bass, &arp, &pad, &drums, &clap}) Mix(mix, *b, 1.0);
    Mix(mix, echo, 0.4);
    Mix(mix, wet, 1.0);
    MasterLoop(mix, -6.0);
    return mix;
}

// Gameplay: E minor at 126 BPM, rolling sixteenth bass, four-on-the-floor kit, pulse arpeggio.
Buffer MakeGameplayLoop() {
    Rng rng(40);
    const Tempo tempo{2625};  // 126 BPM
    const size_t bars = 16;
    const size_t n = tempo.Bar() * bars;
    struct Chord {
        int bass;
        std::array<int, 3> pad;
        std::array<int, 4> arp;
    };
    const std::array<Chord, 8> chords = {{
        {40, {52, 55, 59}, {64, 67, 71, 76}},  // Em
        {36, {52, 55, 60}, {64, 67, 72, 76}},  // C
        {38, {50, 54, 57}, {62, 66, 69, 74}},  // D
        {35, {50, 54, 59}, {62, 66, 71, 74}},  // Bm
        {40, {52, 55, 59}, {64, 67, 71, 76}},  // Em
        {36, {52, 55, 60}, {64, 67, 72, 76}},  // C
        {33, {52, 57, 60}, {64, 69, 72, 76}},  // Am
        {35, {51, 54, 59}, {63, 66, 71, 75}},  // B
    }};
    Buffer kick(n, 0.0f), snare(n, 0.0f), hats(n, 0.0f), bass(n, 0.0f), pad(n, 0.0f), lead(n, 0.0f), crash(n, 0.0f);
    const std::array<int, 16> bassOct = {0, 0, 12, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 12, 0, 12};
    const std::array<int, 16> arpPattern = {0, 1, 2, 3, 1, 2, 3, 2, 0, 1, 2, 3, 3, 2, 1, 2};
    const std::array<double, 4> hatVel = {0.35, 0.2, 0.8, 0.2};
    for (size_t bar = 0; bar < bars; ++bar) {
        const Chord& ch = chords[bar / 2];
        size_t base = bar * tempo.Bar();
        // The second half repeats the chords' layout with more energy: open hats, a brighter bass
        // and lead, and a higher end to the arpeggio.
        bool second = bar >= 8;
        for (size_t beat = 0; beat < 4; ++beat) MixWrapped(kick, Kick(0.3, 0.5, rng), 1.0, base + beat * tempo.Beat());
        MixWrapped(snare, Snare(0.8, 1.0, rng), 1.0, base + 4 * tempo.sixteenth);
        MixWrapped(snare, Snare(0.8, 1.0, rng), 1.0, base + 12 * tempo.sixteenth);
        if (bar % 8 == 7) {
            // A snare fill in bars 7 and 15 leads into the next section, or back to the loop's
            // start. The gains rise through 0.35, 0.5 and 0.65, and s - 13 cannot wrap because s
            // starts at 13.
            for (size_t s : {13u, 14u, 15u}) MixWrapped(snare, Snare(0.5, 0.8, rng), 0.35 + 0.15 * static_cast<double>(s - 13), base + s * tempo.sixteenth);
        }
        for (size_t s = 0; s < 16; ++s) {
            bool open = second && s % 4 == 2;
            Buffer h = Hat(open ? 0.09 : 0.022, rng);
            MixWrapped(hats, h, hatVel[s % 4] * rng.Range(0.85, 1.0) * (open ? 0.8 : 1.0), base + s * tempo.sixteenth);
        }
        if (bar % 8 == 0) MixWrapped(crash, Crash(2.0, rng), 1.0, base);
        for (size_t s = 0; s < 16; ++s) {
            double accent = s % 4 == 0 ? 1.0 : 0.8;
            // The gate is 80% of a sixteenth, about 95 ms, so each note is already in its short
            // release when the next one starts.
            Buffer note = BassNote(Midi(ch.bass + bassOct[s]), tempo.Seconds(0.8), 160.0, second ? 1400.0 : 1000.0, 1.6);
            MixWrapped(bass, note, accent, base + s * tempo.sixteenth);
        }
        for (size_t s = 0; s < 16; ++s) {
            // In the second half the last four steps of each bar jump up an octave.
            int note = ch.arp[static_cast<size_t>(arpPattern[s])] + (second && s >= 12 ? 12 : 0);
            double vel = (s % 4 == 0 ? 1.0 : 0.75) * rng.Range(0.9, 1.0);
            Buffer p = PluckNote(Midi(note), 0.28, 0.25, second ? 3500.0 : 2500.0, 0.09, rng);
            MixWrapped(lead, p, vel, base + s * tempo.sixteenth);
        }
        if (bar % 2 == 0) {
            double gate = tempo.Seconds(32);
            for (int note : ch.pad) MixWrapped(pad, PadNote(Midi(note), gate, 0.3, 0.6, 1300.0, rng), 1.0, base);
        }
    }
    // Duck bass and pad under each kick; the curve repeats every beat, so it tiles the loop.
    for (size_t i = 0; i < n; ++i) {
        // Counts time from the latest kick. The gain drops from 1 to 0.55 in 4 ms and has almost
        // fully recovered when the next beat begins, so its restart is not heard. This runs before
        // NormaliseRms, so the levels set below include the ducking.
        double t = static_cast<double>(i % tempo.Beat()) / kRate;
        double d = t < 0.004 ? t / 0.004 : std::exp(-(t - 0.004) / 0.09);
        float g = static_cast<float>(1.0 - 0.45 * d);
        bass[i] *= g;
        pad[i] *= g;
    }
    NormaliseRms(kick, 0.11);
    NormaliseRms(snare, 0.05);
    NormaliseRms(hats, 0.025);
    NormaliseRms(bass, 0.1);
    NormaliseRms(pad, 0.035);
    NormaliseRms(lead, 0.05);
    NormaliseRms(crash, 0.02);
    Buffer echo = Delayed(lead, tempo.sixteenth * 3, 0.3, 3000.0);
    Buffer send(n, 0.0f);
    Mix(send, snare, 0.6);
    Mix(send, lead, 0.5);
    Mix(send, pad, 0.5);
    Buffer wet = Reverbed(send, 0.78, 0.4);
    NormaliseRms(wet, 0.03);
    Buffer mix(n, 0.0f);
    for (const Buffer* b : {&kick, &snare, &hats, &bass, &pad, &lead, &crash}) Mix(mix, *b, 1.0);
    Mix(mix, echo, 0.45);
    Mix(mix, wet, 1.0);
    MasterLoop(mix, -6.0);
    return mix;
}

// ---------------------------------------------------------------------------------------------
// Output

void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    // Writes the lowest byte first through shifts, so the file comes out the same on machines of
    // either byte order.
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const Buffer& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Two bytes per sample. The size has to fit in 32 bits, since the header has no wider field
    // for it.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size field counts everything after itself: 36 remaining header bytes plus the samples.
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kRate, 4);
    // Bytes per second, then bytes per sample frame and bits per sample. These three follow from
    // 16-bit mono and must change together with the sample format.
    PutLe(out, kRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (float v : samples) {
        // Clamping first keeps values beyond full scale from wrapping to the opposite sign.
        // Scaling by 32767 maps -1 and 1 symmetrically, so -32768 is not used.
        long q = std::lround(std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0);
        // Going through the unsigned 16-bit type keeps the bit pattern and avoids sign extension:
        // -1 becomes 0xFFFF.
        PutLe(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))), 2);
    }
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for wrong usage, 1 when the directory or a file cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: sfxgen [output-dir]\n";
        return 2;
    }
    const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/Sounds";
    std::error_code ec;
    // An existing directory is not an error, so repeated runs pass. The error_code form reports
    // failure without throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "sfxgen: cannot create output directory '" << dir.string() << "': " << ec.message() << "\n";
        return 1;
    }

    std::vector<std::pair<std::string, std::function<Buffer()>>> clips = {
        {"click.wav", MakeClick},
        {"player_die.wav", MakePlayerDie},
        {"ship_explode.wav", MakeShipExplode},
        {"bonus_bullet.wav", MakeBonusBullet},
        {"coin.wav", MakeCoin},
        {"enemy_hit.wav", MakeEnemyHit},
        {"enemy_die.wav", MakeEnemyDie},
        {"enemy_space_die.wav", MakeEnemySpaceDie},
        {"rocket_launch.wav", MakeRocketLaunch},
        {"rocket_blast.wav", MakeRocketBlast},
        {"wave.wav", MakeWave},
        {"victory.wav", MakeVictory},
        {"gameover.wav", MakeGameOver},
        {"spin_tick.wav", MakeSpinTick},
        {"prize_fanfare.wav", MakePrizeFanfare},
        {"coin_shower.wav", MakeCoinShower},
        {"finale.wav", MakeFinale},
        {"bg_menu.wav", MakeMenuLoop},
        {"bg_level.wav", MakeLevelLoop},
        {"bg_gameplay.wav", MakeGameplayLoop},
    };
    // The index is captured by value, because the lambda runs after this loop has ended.
    for (int i = 0; i < 8; ++i) clips.emplace_back("bullet" + std::to_string(i) + ".wav", [i] { return MakeBullet(i); });

    for (const auto& [name, make] : clips) {
        // Clips are rendered and written one at a time, so only one is held in memory. A failed
        // write stops the run, and the files written before it stay on disk.
        Buffer b = make();
        const std::filesystem::path path = dir / name;
        if (!WriteWav(path, b)) {
            std::cerr << "sfxgen: cannot write '" << path.string() << "'\n";
            return 1;
        }
        // The levels are measured on the buffer before conversion to 16 bits. The floor of 1e-9
        // makes a silent clip print -180 dB instead of minus infinity.
        std::printf("%-22s %7.3f s  peak %6.2f dBFS  rms %6.2f dBFS\n", name.c_str(), static_cast<double>(b.size()) / kRate,
                    20.0 * std::log10(std::max(Peak(b), 1e-9)), 20.0 * std::log10(std::max(Rms(b), 1e-9)));
    }
    return 0;
}
