// Small synthesizer shared by the tools that make the demo sounds, music
// and movies.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Buffer {
  int rate;
  std::vector<float> s;
  explicit Buffer(int r, double seconds = 0) : rate(r), s(static_cast<size_t>(seconds * r), 0.0f) {}
  size_t At(double t) const { return static_cast<size_t>(std::max(0.0, t) * rate); }
  void Reserve(double seconds) {
    if (s.size() < At(seconds)) s.resize(At(seconds), 0.0f);
  }
};

inline std::mt19937& Rng() {
  static std::mt19937 g(1939);
  return g;
}

inline double Osc(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * p);
    case Wave::Square: return p < 0.5 ? 0.6 : -0.6;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Noise: return std::uniform_real_distribution<double>(-1, 1)(Rng());
  }
  return 0;
}

// A tone from f0 to f1 (linear glide) starting at `start`, with an attack and
// an exponential decay (`decay` seconds to about a third), or a flat level
// with a short release when decay is 0.
inline void Tone(Buffer& b, double start, double dur, Wave w, double f0, double f1, double amp,
                 double attack = 0.005, double decay = 0.0) {
  b.Reserve(start + dur);
  double phase = 0;
  size_t n = static_cast<size_t>(dur * b.rate);
  size_t first = b.At(start);
  for (size_t i = 0; i < n && first + i < b.s.size(); ++i) {
    double t = static_cast<double>(i) / b.rate;
    double f = f0 + (f1 - f0) * (t / dur);
    phase += f / b.rate;
    double env = t < attack ? t / attack : 1.0;
    if (decay > 0) env *= std::exp(-(t - std::min(t, attack)) / decay);
    double tail = dur - t;
    if (tail < 0.01) env *= tail / 0.01;
    b.s[first + i] += static_cast<float>(amp * env * Osc(w, phase));
  }
}

// Low-passed noise: a burst of a shot, a boom, a rumble.
inline void Noise(Buffer& b, double start, double dur, double cutoff, double amp, double attack = 0.002,
                  double decay = 0.0) {
  b.Reserve(start + dur);
  double a = 1 - std::exp(-2 * kPi * cutoff / b.rate);
  double y = 0;
  size_t n = static_cast<size_t>(dur * b.rate);
  size_t first = b.At(start);
  for (size_t i = 0; i < n && first + i < b.s.size(); ++i) {
    double t = static_cast<double>(i) / b.rate;
    y += a * (Osc(Wave::Noise, 0) - y);
    double env = t < attack ? t / attack : 1.0;
    if (decay > 0) env *= std::exp(-(t - std::min(t, attack)) / decay);
    double tail = dur - t;
    if (tail < 0.01) env *= tail / 0.01;
    b.s[first + i] += static_cast<float>(amp * env * y * (cutoff < 2000 ? 3.0 : 1.0));
  }
}

// Scales to the given peak and converts to 16 bits.
inline std::vector<int16_t> ToPcm(const Buffer& b, double peak = 0.8) {
  float m = 1e-6f;
  for (float v : b.s) m = std::max(m, std::fabs(v));
  std::vector<int16_t> out(b.s.size());
  for (size_t i = 0; i < b.s.size(); ++i) out[i] = static_cast<int16_t>(std::lround(b.s[i] / m * peak * 32767));
  return out;
}

inline double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A tune: a melody over a bass line, one step per beat fraction.
struct Tune {
  int tempo = 110;       // beats per minute
  int root = 60;         // MIDI note of the key
  bool minor = false;
  std::vector<int> melody;  // scale degrees, -99 for a rest, one per half beat
  std::vector<int> bass;    // scale degrees, one per bar of four beats
  Wave lead = Wave::Square;
  int repeats = 2;
};

inline int Degree(const Tune& t, int d) {
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
  int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
  int idx = d - oct * 7;
  return t.root + oct * 12 + (t.minor ? minor[idx] : major[idx]);
}

inline Buffer Render(const Tune& t, int rate) {
  Buffer b(rate);
  double half = 30.0 / t.tempo;
  double at = 0;
  for (int r = 0; r < t.repeats; ++r) {
    for (size_t i = 0; i < t.melody.size(); ++i) {
      if (t.melody[i] != -99) Tone(b, at + i * half, half * 0.95, t.lead, Midi(Degree(t, t.melody[i])),
                                   Midi(Degree(t, t.melody[i])), 0.35, 0.01, half * 1.5);
    }
    for (size_t i = 0; i < t.bass.size(); ++i) {
      double bar = at + i * 8 * half;
      int n = Degree(t, t.bass[i]) - 24;
      for (int k = 0; k < 4; ++k) Tone(b, bar + k * 2 * half, 2 * half * 0.9, Wave::Triangle, Midi(n), Midi(n), 0.4, 0.01, half * 2);
      Noise(b, bar, 0.05, 6000, 0.15, 0.001, 0.02);
      Noise(b, bar + 4 * half, 0.05, 6000, 0.12, 0.001, 0.02);
    }
    at += std::max(t.melody.size() * half, t.bass.size() * 8 * half);
  }
  b.Reserve(at);
  return b;
}

}  // namespace synth
