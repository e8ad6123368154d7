/*
 * Computes the sound effects and a music loop as float samples and writes them as WAV files. Two
 * generators do most of the work: Snap filters noise into short bursts, and Bell sums decaying
 * sines. Both add into a buffer that the caller has sized, so layers can overlap. An effect is
 * built by mixing its layers, scaling the loudest sample to a chosen peak and then fading the
 * ends. Seeds are constants, so the noise is the same on each run.
 */
#include "tools/cardgen/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace cardgen {
namespace {

constexpr double kTwoPi = 2 * M_PI;

// Xorshift generator. A state of zero would stay zero for good, hence the seed | 1. This also
// means that an even seed and the odd one after it, such as 400 and 401, give the same sequence.
class Noise {
 public:
  explicit Noise(uint32_t seed) : x_(seed | 1) {}
  float Next() {
    x_ ^= x_ << 13;
    x_ ^= x_ >> 17;
    x_ ^= x_ << 5;
    // The remainder is 0 to 20000, which maps to -1 to 1.
    return static_cast<float>(x_ % 20001) / 10000.0f - 1.0f;
  }

 private:
  uint32_t x_;
};

// Two-pole resonant band-pass (state-variable filter).
struct BandPass {
  // The filter's memory from one sample to the next. A burst starts with a fresh BandPass so that
  // nothing rings over from another.
  double low = 0, band = 0;
  float Step(float in, double freq, double q) {
    // The cap at a sixth of the sample rate, 7350 Hz, keeps f at 2 * sin(pi / 6) = 1 or less, as
    // this kind of filter can become unstable at high settings. A larger q means less damping and
    // a narrower band.
    double f = 2 * std::sin(M_PI * std::min(freq, kSampleRate / 6.0) / kSampleRate);
    low += f * band;
    double high = in - low - band / q;
    band += f * high;
    return static_cast<float>(band);
  }
};

size_t Samples(double seconds) { return static_cast<size_t>(seconds * kSampleRate); }

// Scales so that the loudest sample reaches peak. Pure silence is left alone, which avoids a
// division by zero. The effects call this after mixing, since the sum of layers may pass 1.
void Normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

// Fades the first and last few milliseconds so no effect starts or ends with a click.
void Edges(std::vector<float>& s, double ms = 3) {
  // Limiting the fade to half the buffer keeps the two ramps from overlapping, and an empty buffer
  // gives n = 0. The default 3 ms is 132 samples.
  size_t n = std::min(s.size() / 2, Samples(ms / 1000));
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / n;
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

// A noise burst through a sweeping band-pass: the snap of a card.
void Snap(std::vector<float>& out, size_t at, double len, double f0, double f1, double q,
          double decay, float gain, uint32_t seed) {
  // The start is a sample index, unlike Bell, which takes seconds. The burst is added to what out
  // already holds and is cut off at the buffer's end.
  Noise n(seed);
  BandPass bp;
  size_t count = Samples(len);
  for (size_t i = 0; i < count && at + i < out.size(); ++i) {
    double t = static_cast<double>(i) / count;
    // t runs from 0 to 1 over the burst, so decay is relative to its length: 7 ends near exp(-7),
    // about 0.001. The first 40 samples ramp up to soften the start.
    double env = std::exp(-t * decay) * std::min(1.0, i / 40.0);
    out[at + i] += gain * static_cast<float>(env) * bp.Step(n.Next(), f0 + (f1 - f0) * t, q);
  }
}

// A soft bell: a few inharmonic partials with exponential decay.
void Bell(std::vector<float>& out, double at, double freq, double len, float gain, double bright = 1) {
  // Each pair is a frequency ratio and a loudness. The bright factor changes just the upper two
  // partials.
  const double partials[4][2] = {{1, 1}, {2.0, 0.35}, {3.01, 0.18 * bright}, {4.2, 0.08 * bright}};
  size_t start = Samples(at), count = Samples(len);
  for (size_t i = 0; i < count && start + i < out.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double attack = std::min(1.0, t / 0.004);
    double v = 0;
    // Higher partials fade sooner: the base tone decays at 5 / len and the top one at 11.4 / len.
    // By t = len the base is down to exp(-5), under 1 %, so stopping there is barely heard.
    for (const auto& p : partials) v += p[1] * std::sin(kTwoPi * freq * p[0] * t) * std::exp(-t * (3 + 2 * p[0]) / len);
    out[start + i] += gain * static_cast<float>(attack * v);
  }
}

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 Hz.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A bright burst sweeping down, with a duller one starting 12 ms later. The second ends at 82 ms,
// inside the 90 ms buffer. The variant shifts the pitches and the seeds.
std::vector<float> Flip(int variant) {
  std::vector<float> s(Samples(0.09), 0);
  Snap(s, 0, 0.05, 3200 + 500 * variant, 1400 + 300 * variant, 2.5, 7, 1.0f, 11 + variant);
  Snap(s, Samples(0.012), 0.07, 900 + 150 * variant, 500, 1.5, 6, 0.5f, 23 + variant);
  Normalise(s, 0.7f);
  Edges(s);
  return s;
}

// A single burst that sweeps upwards, from 700 to 2600 Hz for variant 0, with a longer fade than
// the default.
std::vector<float> Move(int variant) {
  std::vector<float> s(Samples(0.16), 0);
  Snap(s, 0, 0.15, 700 + 200 * variant, 2600 + 300 * variant, 1.2, 4, 1.0f, 101 + variant);
  Normalise(s, 0.5f);
  Edges(s, 6);
  return s;
}

std::vector<float> Shake() {
  std::vector<float> s(Samples(0.34), 0);
  // Four bursts 75 ms apart, each lower and quieter than the last: gains 1, 0.85, 0.7 and 0.55.
  // The final one ends at 0.285 s, within the buffer.
  for (int i = 0; i < 4; ++i)
    Snap(s, Samples(0.075 * i), 0.06, 1500 - 150 * i, 800, 2.0, 8, 1.0f - 0.15f * i, 201 + i);
  Normalise(s, 0.6f);
  Edges(s);
  return s;
}

std::vector<float> Shuffle() {
  std::vector<float> s(Samples(0.9), 0);
  Noise jitter(303);
  for (int i = 0; i < 26; ++i) {
    // The jitter moves a burst by at most 6 ms. The earliest start is 0.044 s, so the conversion
    // to an unsigned index never sees a negative value, and the last burst ends by about 0.851 s
    // of 0.9.
    double at = 0.05 + i * 0.03 + 0.006 * jitter.Next();
    // Loudness swells from 0.5 at the first burst to 1 at i = 13 and falls back.
    float g = static_cast<float>(0.5 + 0.5 * std::sin(M_PI * i / 26.0));
    Snap(s, Samples(at), 0.045, 3000 + 400 * jitter.Next(), 1500, 2.5, 8, g, 400 + i);
  }
  Normalise(s, 0.6f);
  Edges(s);
  return s;
}

std::vector<float> Arpeggio(const std::vector<int>& notes, double step, double len, float gain,
                            double tail) {
  // The last note starts one step before step * notes.size(), so it has step + tail seconds to
  // ring; a len beyond that would be cut off.
  std::vector<float> s(Samples(step * notes.size() + tail), 0);
  for (size_t i = 0; i < notes.size(); ++i) Bell(s, step * i, Note(notes[i]), len, gain);
  Normalise(s, 0.7f);
  Edges(s, 5);
  return s;
}

std::vector<float> Win() {
  std::vector<float> s(Samples(2.4), 0);
  const int run[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) Bell(s, 0.11 * i, Note(run[i]), 0.9, 0.5f);
  // Five bells start together under the end of the run. They are quieter and duller because their
  // levels add up. They end at 2.35 s, just inside the buffer.
  for (int n : {60, 64, 67, 72, 76}) Bell(s, 0.65, Note(n), 1.7, 0.28f, 0.6);
  Normalise(s, 0.75f);
  Edges(s, 5);
  return s;
}

std::vector<float> Coin() {
  std::vector<float> s(Samples(0.42), 0);
  Bell(s, 0, Note(83), 0.12, 0.6f, 1.5);
  Bell(s, 0.07, Note(88), 0.34, 0.7f, 1.5);
  Normalise(s, 0.65f);
  Edges(s);
  return s;
}

std::vector<float> Tick() {
  std::vector<float> s(Samples(0.04), 0);
  Snap(s, 0, 0.035, 5200, 3800, 4, 10, 1.0f, 501);
  Normalise(s, 0.4f);
  Edges(s, 1);
  return s;
}

std::vector<float> Bump() {
  std::vector<float> s(Samples(0.26), 0);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    // The factor 2 in the sine makes the thump start near 220 Hz. As f itself falls while t grows,
    // the pitch heard drops faster than f does.
    double f = 110 * std::exp(-t * 6);
    s[i] = static_cast<float>(std::sin(kTwoPi * f * t * 2) * std::exp(-t * 16) * std::min(1.0, t / 0.003));
  }
  Snap(s, 0, 0.05, 900, 400, 1.5, 8, 0.25f, 601);
  Normalise(s, 0.7f);
  Edges(s);
  return s;
}

std::vector<float> NoMoves() { return Arpeggio({67, 63, 58}, 0.18, 0.6, 0.5f, 0.6); }

std::vector<float> Click() {
  std::vector<float> s(Samples(0.05), 0);
  // Here the pitch is given directly in Hz, not as a note number.
  Bell(s, 0, 1800, 0.03, 0.6f, 0.3);
  Snap(s, 0, 0.02, 4000, 2500, 3, 10, 0.5f, 701);
  Normalise(s, 0.5f);
  Edges(s, 1);
  return s;
}

// A calm 32 s loop: four-bar pad and a plucked arpeggio. Notes that ring past the
// loop end are folded back onto its start, so the file loops without a seam.
std::vector<float> Music() {
  const double bar = 4.0;
  const int bars = 8;
  const size_t loop = Samples(bar * bars);
  // The extra 6 s hold what rings past the loop. The last pad ends at 28 + 5.5 = 33.5 s, within
  // the 38 s buffer; the pad loop has no bounds check, so longer notes need more room here.
  std::vector<float> s(loop + Samples(6), 0);
  const int chords[8][4] = {{48, 55, 64, 71}, {45, 52, 60, 67}, {41, 48, 57, 64}, {43, 50, 59, 62},
                            {48, 55, 64, 67}, {45, 52, 60, 64}, {41, 48, 57, 60}, {43, 50, 55, 62}};
  for (int b = 0; b < bars; ++b) {
    // Pad: slow swell per chord, two slightly detuned sines per note.
    size_t start = Samples(b * bar), len = Samples(bar + 1.5);
    for (int k = 0; k < 4; ++k) {
      double f = Note(chords[b][k] + 12);
      for (size_t i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double env = std::min(1.0, t / 1.2) * std::min(1.0, std::max(0.0, (bar + 1.5 - t) / 1.5));
        // The second sine is 0.3 % sharp, which makes a slow beat: about 0.8 per second at 262 Hz.
        double v = std::sin(kTwoPi * f * t) + 0.6 * std::sin(kTwoPi * f * 1.003 * t + 1.0);
        s[start + i] += static_cast<float>(0.05 * env * v);
      }
    }
    // Arpeggio: eighth notes at 60 bpm feel, up and down the chord.
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int e = 0; e < 8; ++e) {
      int n = chords[b][order[e]] + 24;
      Bell(s, b * bar + e * 0.5, Note(n), 1.6, e == 0 ? 0.16f : 0.11f, 0.4);
    }
  }
  // A sample at 32.5 s is added at 0.5 s. This must come before the resize, and before Normalise
  // because the sums can raise the peak. Edges is not used, as a fade would be heard at the seam.
  for (size_t i = loop; i < s.size(); ++i) s[i - loop] += s[i];
  s.resize(loop);
  Normalise(s, 0.5f);
  return s;
}

}  // namespace

// Renders everything in memory and writes no files. The three variants of a flip or move differ by
// the number at the end of the name.
std::vector<Sound> SynthesiseSounds() {
  std::vector<Sound> out;
  for (int v = 0; v < 3; ++v) out.push_back({"card_flip_" + std::to_string(v), Flip(v)});
  for (int v = 0; v < 3; ++v) out.push_back({"card_move_" + std::to_string(v), Move(v)});
  out.push_back({"shake", Shake()});
  out.push_back({"shuffle", Shuffle()});
  out.push_back({"game_start", Arpeggio({60, 64, 67, 72}, 0.09, 0.7, 0.5f, 0.7)});
  out.push_back({"win", Win()});
  out.push_back({"coin", Coin()});
  out.push_back({"leaderboard_scroll", Tick()});
  out.push_back({"leaderboard_bump", Bump()});
  out.push_back({"no_moves", NoMoves()});
  out.push_back({"button_click", Click()});
  out.push_back({"music_loop", Music()});
  return out;
}

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples) {
  // With an error code the call does not throw when the folder can't be made; the failure then
  // shows when the file is opened.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream f(file, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cardgen: cannot write %s\n", file.c_str());
    return false;
  }
  // The numbers go out in the machine's own byte order. WAV wants little-endian, so this relies on
  // a little-endian host.
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The size that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
  // header, then the samples. One second gives 36 + 88200 = 88236.
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  // Bytes per second, then bytes per sample frame, then bits per sample. These must agree with the
  // 16-bit mono format.
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  std::vector<int16_t> pcm(samples.size());
  // Clamping before the scale keeps the result within int16_t: 1 becomes 32767, -1 becomes -32767
  // and 0.5 becomes 16384.
  for (size_t i = 0; i < samples.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
  f.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
  // A failed write leaves the stream in an error state, so one test stands for the header and
  // samples alike.
  return static_cast<bool>(f);
}

}  // namespace cardgen
