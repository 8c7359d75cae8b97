/*
 * Turns a JSON recipe into mono samples and packs them as a WAV file. render checks the recipe's
 * global values, then addLayer gives each layer its own random stream, generator, envelope and
 * filters and adds the result to one shared mix; render then removes the offset, fades the end and
 * scales to the wanted peak. Problems found on the way are thrown and become render's false result
 * and message. Generators and filters carry state between samples, so they must be run once per
 * sample, in time order.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace soundsynth {

namespace {

using nlohmann::json;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Carries a message meant for the recipe's writer. render catches it as std::exception, together
// with the JSON library's own errors for wrong types or missing elements.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// splitmix64: tiny, fast and the same on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // can be 0 but never 1.
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double bipolar() { return 2.0 * uniform() - 1.0; }

private:
    uint64_t state_;
};

// Only a missing key takes the fallback. A key that is present with another type, null included,
// throws.
double number(const json& j, const char* key, double fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw RecipeError(std::string("\"") + key + "\" must be a number");
    return j[key].get<double>();
}

// A value that is either fixed or moves along [time, value] points (linear between them,
// held before the first and after the last).
class Curve {
public:
    Curve() = default;
    explicit Curve(double v) : points_{{0.0, v}} {}
    static Curve read(const json& j, const char* key, double fallback) {
        if (!j.contains(key)) return Curve(fallback);
        const json& v = j[key];
        if (v.is_number()) return Curve(v.get<double>());
        if (!v.is_array() || v.empty())
            throw RecipeError(std::string("\"") + key +
                              "\" must be a number or [time, value] points");
        Curve c;
        for (const json& p : v) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                throw RecipeError(std::string("\"") + key + "\": each point is [time, value]");
            double t = p[0].get<double>();
            // Equal times are allowed and make a sudden jump in value. Going back is refused
            // because at() searches the points in time order.
            if (!c.points_.empty() && t < c.points_.back().first)
                throw RecipeError(std::string("\"") + key + "\": point times must not go back");
            c.points_.push_back({t, p[1].get<double>()});
        }
        return c;
    }
    // Finds the first point at or after t and interpolates from the one before it. With points [0,
    // 100] and [2, 300], t = 0.5 gives 100 + 200 * 0.25 = 150.
    double at(double t) const {
        if (t <= points_.front().first) return points_.front().second;
        for (size_t i = 1; i < points_.size(); ++i) {
            const auto& [t1, v1] = points_[i];
            if (t <= t1) {
                const auto& [t0, v0] = points_[i - 1];
                return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
            }
        }
        return points_.back().second;
    }

private:
    // Times never decrease. The list is empty only in a default-made curve, which must be assigned
    // before at() is called.
    std::vector<std::pair<double, double>> points_;
};

// Amplitude over a layer's time: either points, or a quick linear attack, a hold and an
// exponential decay (the natural fade of struck and exploding things).
class Envelope {
public:
    explicit Envelope(const json& layer) {
        // Without an envelope the three times stay 0, and at() then returns 1 for the whole layer.
        if (!layer.contains("envelope")) return;
        const json& e = layer["envelope"];
        if (e.is_array()) {
            usePoints_ = true;
            // Curve::read looks the key up itself, so it gets the layer and not the array.
            points_ = Curve::read(layer, "envelope", 1.0);
            return;
        }
        if (!e.is_object())
            throw RecipeError("\"envelope\" must be points or {attack, hold, decay}");
        attack_ = std::max(0.0, number(e, "attack", 0.0));
        hold_ = std::max(0.0, number(e, "hold", 0.0));
        decay_ = number(e, "decay", 0.0);
    }
    // With attack 0.01, hold 0.05 and decay 0.2, t = 0.005 gives 0.5, t = 0.03 gives 1, and t =
    // 0.26 gives exp(-1), about 0.37. A decay of 0 or less holds the level at 1 after the attack.
    double at(double t) const {
        // Negative levels are cut to 0, as they would flip the signal's sign.
        if (usePoints_) return std::max(0.0, points_.at(t));
        if (t < attack_) return t / attack_;
        t -= attack_ + hold_;
        if (t <= 0.0 || decay_ <= 0.0) return 1.0;
        return std::exp(-t / decay_);
    }

private:
    bool usePoints_ = false;
    Curve points_;
    double attack_ = 0.0, hold_ = 0.0, decay_ = 0.0;
};

// RBJ biquad; the cutoff may sweep, so the coefficients follow it every few samples.
class Filter {
public:
    Filter(const json& f, double rate) : rate_(rate) {
        std::string type = f.value("type", "lowpass");
        if (type == "lowpass")
            type_ = Type::Low;
        else if (type == "highpass")
            type_ = Type::High;
        else if (type == "bandpass")
            type_ = Type::Band;
        else
            throw RecipeError("unknown filter type \"" + type + "\"");
        cutoff_ = Curve::read(f, "cutoff", 1000.0);
        q_ = number(f, "q", 0.7071);
        // update() divides by q, and a positive q keeps alpha positive.
        if (q_ <= 0.0) throw RecipeError("filter \"q\" must be above 0");
    }
    double process(double x, double t, int index) {
        // The index counts from the layer's start, so sample 0 always sets the coefficients; until
        // then the defaults would pass the signal through unfiltered. At 44100 Hz a sweep is
        // followed about every 0.36 ms.
        if (index % 16 == 0) update(cutoff_.at(t));
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value must be moved first, or both history slots would end up holding the same
        // sample.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    enum class Type { Low, High, Band };
    void update(double cutoff) {
        // Keeps the cutoff above zero and below half the sample rate, where sin(w) stays positive.
        // At 44100 Hz the upper limit is 19845 Hz.
        cutoff = std::clamp(cutoff, 10.0, rate_ * 0.45);
        double w = kTwoPi * cutoff / rate_;
        double alpha = std::sin(w) / (2.0 * q_);
        double c = std::cos(w);
        double a0 = 1.0 + alpha;
        double b0 = 0, b1 = 0, b2 = 0;
        switch (type_) {
            case Type::Low:
                b0 = b2 = (1.0 - c) / 2.0;
                b1 = 1.0 - c;
                break;
            case Type::High:
                b0 = b2 = (1.0 + c) / 2.0;
                b1 = -(1.0 + c);
                break;
            case Type::Band:
                b0 = alpha;
                b2 = -alpha;
                break;
        }
        // Dividing by a0 here spares process() a division per sample. The sample history is left
        // alone, so a sweep goes on without a restart.
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2.0 * c / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double rate_;
    Type type_ = Type::Low;
    Curve cutoff_;
    double q_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// The raw signal of one layer, sample by sample, before its envelope and filters.
class Generator {
public:
    virtual ~Generator() = default;
    // The time t is in seconds from the layer's start. Some generators advance by one sample per
    // call whatever t is, so calls can't be skipped or repeated.
    virtual double next(double t) = 0;
};

class Noise final : public Generator {
public:
    Noise(const json& l, Rng& rng) : rng_(rng) {
        std::string c = l.value("color", "white");
        if (c == "white")
            color_ = 0;
        else if (c == "pink")
            color_ = 1;
        else if (c == "brown")
            color_ = 2;
        else
            throw RecipeError("unknown noise colour \"" + c + "\"");
    }
    double next(double) override {
        double w = rng_.bipolar();
        if (color_ == 0) return w;
        if (color_ == 1) {
            // Paul Kellet's economy pink filter.
            p0_ = 0.99765 * p0_ + w * 0.0990460;
            p1_ = 0.96300 * p1_ + w * 0.2965164;
            p2_ = 0.57000 * p2_ + w * 1.0526913;
            return (p0_ + p1_ + p2_ + w * 0.1848) * 0.25;
        }
        // Leaky integration keeps brown noise from wandering off.
        br_ = 0.995 * br_ + 0.06 * w;
        return br_ * 2.5;
    }

private:
    // Belongs to addLayer, which declares it before the generator so that it is destroyed after
    // it.
    Rng& rng_;
    int color_ = 0;
    double p0_ = 0, p1_ = 0, p2_ = 0, br_ = 0;
};

class Tone final : public Generator {
public:
    Tone(const json& l, double rate) : rate_(rate) {
        std::string w = l.value("wave", "sine");
        if (w == "sine")
            wave_ = 0;
        else if (w == "triangle")
            wave_ = 1;
        else if (w == "square")
            wave_ = 2;
        else if (w == "saw")
            wave_ = 3;
        else
            throw RecipeError("unknown wave \"" + w + "\"");
        freq_ = Curve::read(l, "freq", 440.0);
    }
    double next(double t) override {
        // Phase is counted in cycles and accumulated, so a changing frequency bends the wave
        // without jumps. At 44100 Hz a 441 Hz tone adds 0.01 per sample.
        phase_ += freq_.at(t) / rate_;
        // Using floor brings the phase back into one cycle for negative steps too.
        phase_ -= std::floor(phase_);
        switch (wave_) {
            case 1:
                return 4.0 * std::abs(phase_ - 0.5) - 1.0;
            case 2:
                return phase_ < 0.5 ? 1.0 : -1.0;
            case 3:
                return 2.0 * phase_ - 1.0;
            default:
                return std::sin(kTwoPi * phase_);
        }
    }

private:
    double rate_;
    int wave_ = 0;
    Curve freq_;
    double phase_ = 0.0;
};

// Struck objects ring at a few partials that each fade at their own rate.
class Modes final : public Generator {
public:
    Modes(const json& l, Rng& rng) {
        if (!l.contains("partials") || !l["partials"].is_array() || l["partials"].empty())
            throw RecipeError("\"modes\" needs \"partials\": [[freq, decay, gain], ...]");
        double detune = number(l, "detune", 0.0);
        for (const json& p : l["partials"]) {
            if (!p.is_array() || p.size() != 3)
                throw RecipeError("each partial is [freq, decay, gain]");
            // With detune 0.01, a draw of -0.5 turns 1000 Hz into 995 Hz. The draw is made even
            // when detune is 0, so changing detune leaves the random phases as they were.
            double f = p[0].get<double>() * (1.0 + detune * rng.bipolar());
            partials_.push_back({f, p[1].get<double>(), p[2].get<double>(), rng.uniform()});
        }
    }
    // Works directly from t and keeps no state. A partial's decay is the time in which it falls to
    // 1/e.
    double next(double t) override {
        double sum = 0.0;
        for (const Partial& p : partials_)
            sum += p.gain * std::exp(-t / p.decay) * std::sin(kTwoPi * (p.freq * t + p.phase));
        return sum;
    }

private:
    struct Partial {
        double freq, decay, gain, phase;
    };
    std::vector<Partial> partials_;
};

// Many short pings at random moments: droplets, shards, sparkle.
class Grains final : public Generator {
public:
    Grains(const json& l, Rng& rng) {
        int count = static_cast<int>(number(l, "count", 20));
        double t0 = 0, t1 = 0.5;
        if (l.contains("window")) {
            t0 = l["window"].at(0).get<double>();
            t1 = l["window"].at(1).get<double>();
        }
        double lo = 1000, hi = 4000;
        if (l.contains("freq")) {
            lo = l["freq"].at(0).get<double>();
            hi = l["freq"].at(1).get<double>();
        }
        // skew > 1 gathers the grains towards the start of the window.
        double skew = number(l, "skew", 1.0);
        decay_ = number(l, "decay", 0.02);
        if (decay_ <= 0.0) throw RecipeError("grain \"decay\" must be above 0");
        for (int i = 0; i < count; ++i) {
            // In a window from 0 to 0.5 with skew 2, a draw of 0.5 lands at 0.125 instead of 0.25.
            double at = t0 + (t1 - t0) * std::pow(rng.uniform(), skew);
            // A braced list is evaluated left to right, which fixes the order of the draws for
            // pitch and gain.
            grains_.push_back({at, rng.range(lo, hi), rng.range(0.3, 1.0)});
        }
        // next() relies on this order to stop at the first grain that hasn't started.
        std::sort(grains_.begin(), grains_.end(),
                  [](const Grain& a, const Grain& b) { return a.at < b.at; });
    }
    double next(double t) override {
        double sum = 0.0;
        for (const Grain& g : grains_) {
            if (g.at > t) break;
            double age = t - g.at;
            // After eight decay times about 0.0003 of the level is left. The loop goes on, since
            // later grains may still be ringing.
            if (age > decay_ * 8.0) continue;
            sum += g.gain * std::exp(-age / decay_) * std::sin(kTwoPi * g.freq * age);
        }
        return sum;
    }

private:
    struct Grain {
        double at, freq, gain;
    };
    double decay_;
    std::vector<Grain> grains_;
};

// Random clicks at a rate that may change over time: debris, rattle, sizzling.
class Crackle final : public Generator {
public:
    Crackle(const json& l, Rng& rng, double rate) : rng_(rng), rate_(rate) {
        density_ = Curve::read(l, "density", 50.0);
        double pulse = number(l, "pulse", 0.002);
        // Factor per sample that lets a click fall to 1/e in pulse seconds: 0.002 s at 44100 Hz is
        // 88.2 samples, so about 0.989. With no pulse length the factor is 0 and a click lasts one
        // sample.
        fade_ = pulse > 0.0 ? std::exp(-1.0 / (pulse * rate)) : 0.0;
    }
    double next(double t) override {
        // Clicks per second divided by the rate gives the chance per sample, so 50 at 44100 Hz is
        // about 0.0011. At most one click starts per sample, and it adds to what is left of
        // earlier ones.
        if (rng_.uniform() < std::max(0.0, density_.at(t)) / rate_)
            level_ += rng_.range(0.3, 1.0) * sign();
        // The level is read before it fades, so a new click is heard at full size.
        double out = level_;
        level_ *= fade_;
        return out;
    }

private:
    double sign() { return rng_.uniform() < 0.5 ? -1.0 : 1.0; }
    Rng& rng_;
    double rate_;
    Curve density_;
    double fade_;
    double level_ = 0.0;
};

// The constructors read and check their own options, so a faulty layer throws before any of it
// reaches the mix.
std::unique_ptr<Generator> makeGenerator(const json& l, Rng& rng, double rate) {
    std::string type = l.value("type", "");
    if (type == "noise") return std::make_unique<Noise>(l, rng);
    if (type == "tone") return std::make_unique<Tone>(l, rate);
    if (type == "modes") return std::make_unique<Modes>(l, rng);
    if (type == "grains") return std::make_unique<Grains>(l, rng);
    if (type == "crackle") return std::make_unique<Crackle>(l, rng, rate);
    throw RecipeError("unknown layer type \"" + type + "\"");
}

void addLayer(const json& l, int index, uint64_t seed, std::vector<double>& mix, double rate) {
    if (!l.is_object()) throw RecipeError("each layer is an object");
    // A stream per layer means that extra draws in one layer don't change the others. The seed
    // depends on the layer's position, so reordering layers changes their random draws.
    Rng rng(seed * 1000003ull + static_cast<uint64_t>(index));
    auto gen = makeGenerator(l, rng, rate);
    Envelope env(l);
    double gain = number(l, "gain", 1.0);
    double start = number(l, "start", 0.0);
    std::vector<Filter> filters;
    if (l.contains("filters")) {
        if (!l["filters"].is_array()) throw RecipeError("\"filters\" must be a list");
        for (const json& f : l["filters"])
            filters.emplace_back(f, rate);
    }
    // A negative start becomes 0. A start past the clip's end leaves the loop nothing to do;
    // otherwise the layer runs until the clip ends.
    size_t first = static_cast<size_t>(std::max(0.0, std::round(start * rate)));
    for (size_t i = first; i < mix.size(); ++i) {
        double t = static_cast<double>(i - first) / rate;
        double x = gen->next(t);
        int n = static_cast<int>(i - first);
        // Filters run in series in recipe order. The envelope comes after them, so it shapes their
        // ringing as well.
        for (Filter& f : filters)
            x = f.process(x, t, n);
        mix[i] += gain * env.at(t) * x;
    }
}

}  // namespace

// The output is first written after the last recipe check. The error text is set only on failure
// and never cleared, so a caller that tests the text, as main does, must pass it in empty.
bool render(const json& recipe, Sound& out, std::string& error) {
    try {
        if (!recipe.is_object()) throw RecipeError("a recipe is a JSON object");
        double length = number(recipe, "length", 0.0);
        if (length <= 0.0 || length > 30.0)
            throw RecipeError("\"length\" must be above 0 and at most 30 s");
        double rate = number(recipe, "sampleRate", 44100);
        if (rate < 8000 || rate > 96000) throw RecipeError("\"sampleRate\" must be 8000 to 96000");
        double peak = number(recipe, "peak", 0.9);
        if (peak <= 0.0 || peak > 0.98)
            throw RecipeError("\"peak\" must be above 0 and at most 0.98");
        // The fraction is dropped, so seeds 1 and 1.9 sound the same.
        uint64_t seed = static_cast<uint64_t>(number(recipe, "seed", 1));
        if (!recipe.contains("layers") || !recipe["layers"].is_array() || recipe["layers"].empty())
            throw RecipeError("\"layers\" must list at least one layer");

        std::vector<double> mix(static_cast<size_t>(std::llround(length * rate)), 0.0);
        int index = 0;
        for (const json& l : recipe["layers"])
            addLayer(l, index++, seed, mix, rate);

        // Brown noise and clicks drift off zero; a gentle 20 Hz high-pass takes the offset out.
        double r = 1.0 - kTwoPi * 20.0 / rate, prevIn = 0.0, prevOut = 0.0;
        for (double& v : mix) {
            // A constant input gives no difference, so the old output just shrinks by r, about
            // 0.997 at 44100 Hz, on each sample.
            double y = v - prevIn + r * prevOut;
            prevIn = v;
            prevOut = y;
            v = y;
        }

        // A short fade at the end so that no clip stops on a click.
        size_t fade = std::min(mix.size(), static_cast<size_t>(rate * 0.005));
        // Counts back from the end, so the very last sample becomes exactly 0. At 44100 Hz the
        // fade covers 220 samples, or the whole clip if that is shorter.
        for (size_t i = 0; i < fade; ++i)
            mix[mix.size() - 1 - i] *= static_cast<double>(i) / fade;

        double maxAbs = 0.0;
        for (double v : mix)
            maxAbs = std::max(maxAbs, std::abs(v));
        // Also catches a length that rounds to no samples, and keeps the scaling below from
        // dividing by zero.
        if (maxAbs <= 0.0) throw RecipeError("the layers add up to silence");
        out.sampleRate = static_cast<int>(rate);
        out.samples.resize(mix.size());
        // The peak was measured after the high-pass and the fade, so the result meets it: with
        // maxAbs 2.5 and peak 0.9, a value of 2.5 becomes 0.9.
        for (size_t i = 0; i < mix.size(); ++i)
            out.samples[i] = static_cast<float>(mix[i] * peak / maxAbs);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::vector<uint8_t> encodeWav(const Sound& sound) {
    std::vector<uint8_t> b;
    b.reserve(44 + sound.samples.size() * 2);
    // Shifting writes the low byte first on any machine, as WAV requires.
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&b](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(t[i]));
    };
    uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sound.sampleRate));
    // Bytes per second: one channel of two bytes per sample. The next two fields give the bytes
    // per sample frame and the bits per sample.
    u32(static_cast<uint32_t>(sound.sampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : sound.samples) {
        // Values outside -1 to 1 are clamped so that they can't wrap round. Scaling by 32767 keeps
        // both signs even: 0.9 becomes 29490 and -1 becomes -32767.
        long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return b;
}

}  // namespace soundsynth
