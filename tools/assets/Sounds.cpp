// The six sounds, synthesised: filtered noise bursts with a low thump for the guns,
// and a long falling rumble for the explosion. Every sound starts and ends at zero
// through short fades, so nothing clicks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assets/Art.h"

namespace assets {
namespace {

constexpr int kRate = 22050;

// One-pole low-pass filter.
class TLowPass {
 public:
  double Step(double X, double Cutoff) {
    const double A = 1 - std::exp(-2 * M_PI * Cutoff / kRate);
    FY += A * (X - FY);
    return FY;
  }

 private:
  double FY = 0;
};

struct TGunVoice {
  double Length;    // seconds
  double Decay;     // seconds for the noise to fall by 1/e
  double Cutoff;    // Hz, of the noise
  double Thump;     // Hz, of the low body
  double ThumpMix;  // its weight
  double Ring;      // Hz of a metallic ring, 0 for none
  int Bursts;       // quick repeats (a rattle)
  double BurstGap;  // seconds between them
};

std::vector<double> Gun(const TGunVoice& V, uint64_t Seed) {
  TRandom Rng(Seed);
  const int N = static_cast<int>(V.Length * kRate);
  std::vector<double> Out(static_cast<size_t>(N), 0.0);
  for (int b = 0; b < V.Bursts; ++b) {
    TLowPass A, B;
    const int Start = static_cast<int>(b * V.BurstGap * kRate);
    const double Gain = 1.0 / (1 + 0.35 * b);
    for (int i = Start; i < N; ++i) {
      const double T = static_cast<double>(i - Start) / kRate;
      const double Env = std::exp(-T / V.Decay);
      const double Noise = B.Step(A.Step(Rng.Range(-1, 1), V.Cutoff), V.Cutoff * 1.4);
      const double Body = std::sin(2 * M_PI * V.Thump * T * (1 - 0.3 * T / V.Length)) * std::exp(-T / (V.Decay * 1.6));
      double S = 2.2 * Noise * Env + V.ThumpMix * Body;
      if (V.Ring > 0) S += 0.12 * std::sin(2 * M_PI * V.Ring * T) * std::exp(-T / (V.Decay * 2.5));
      Out[static_cast<size_t>(i)] += Gain * S;
    }
  }
  return Out;
}

std::vector<double> Rocket(uint64_t Seed) {
  TRandom Rng(Seed);
  const int N = static_cast<int>(0.75 * kRate);
  std::vector<double> Out(static_cast<size_t>(N));
  TLowPass A, B, C;
  for (int i = 0; i < N; ++i) {
    const double T = static_cast<double>(i) / kRate;
    // A hissing launch whose pitch rises, on top of a deep boom.
    const double Hiss = Rng.Range(-1, 1);
    const double Cut = 600 + 2600 * std::min(1.0, T / 0.35);
    const double Band = A.Step(Hiss, Cut) - B.Step(Hiss, Cut * 0.35);
    const double HissEnv = std::min(1.0, T / 0.03) * std::exp(-T / 0.28);
    const double Boom = std::sin(2 * M_PI * (58 * T - 20 * T * T)) * std::exp(-T / 0.16);
    const double Crack = C.Step(Rng.Range(-1, 1), 1800) * std::exp(-T / 0.03);
    Out[static_cast<size_t>(i)] = 1.6 * Band * HissEnv + 0.9 * Boom + 2.5 * Crack;
  }
  return Out;
}

std::vector<double> Explosion(uint64_t Seed) {
  TRandom Rng(Seed);
  const int N = static_cast<int>(1.15 * kRate);
  std::vector<double> Out(static_cast<size_t>(N));
  TLowPass A, B, C, D;
  double Phase = 0;
  for (int i = 0; i < N; ++i) {
    const double T = static_cast<double>(i) / kRate;
    const double Cut = 150 + 1400 * std::exp(-T / 0.12);
    const double Rumble = B.Step(A.Step(Rng.Range(-1, 1), Cut), Cut);
    const double Env = std::min(1.0, T / 0.006) * std::exp(-T / 0.38);
    Phase += 2 * M_PI * (48 - 18 * std::min(1.0, T)) / kRate;
    const double Sub = std::sin(Phase) * std::exp(-T / 0.3);
    // Sparse crackle of debris in the tail.
    double Spark = 0;
    if (T > 0.1 && Rng.Real() < 0.004 * std::exp(-T / 0.5)) Spark = Rng.Range(-1, 1) * 6;
    const double Crackle = D.Step(C.Step(Spark, 2500), 2500);
    Out[static_cast<size_t>(i)] = 3.2 * Rumble * Env + 0.8 * Sub + Crackle;
  }
  return Out;
}

// Fades in over 2 ms and out over the last FadeOut seconds, normalises to a peak of
// 0.85 and encodes as a mono 16-bit RIFF WAVE file.
std::string Wave(std::vector<double> S, double FadeOut) {
  const size_t In = static_cast<size_t>(0.002 * kRate), Out = static_cast<size_t>(FadeOut * kRate);
  for (size_t i = 0; i < S.size(); ++i) {
    double G = 1;
    if (i < In) G *= static_cast<double>(i) / In;
    if (i + Out >= S.size()) G *= static_cast<double>(S.size() - 1 - i) / Out;
    S[i] *= G;
  }
  double Peak = 1e-9;
  for (double V : S) Peak = std::max(Peak, std::fabs(V));
  std::string Data;
  for (double V : S) {
    const auto Sample = static_cast<int16_t>(std::lround(V / Peak * 0.85 * 32767));
    Data += static_cast<char>(Sample & 0xFF);
    Data += static_cast<char>((Sample >> 8) & 0xFF);
  }
  auto U32 = [](uint32_t V) {
    return std::string{static_cast<char>(V & 0xFF), static_cast<char>((V >> 8) & 0xFF),
                       static_cast<char>((V >> 16) & 0xFF), static_cast<char>((V >> 24) & 0xFF)};
  };
  auto U16 = [](uint16_t V) { return std::string{static_cast<char>(V & 0xFF), static_cast<char>(V >> 8)}; };
  std::string File = "RIFF" + U32(static_cast<uint32_t>(36 + Data.size())) + "WAVE";
  File += "fmt " + U32(16) + U16(1) + U16(1) + U32(kRate) + U32(kRate * 2) + U16(2) + U16(16);
  File += "data" + U32(static_cast<uint32_t>(Data.size())) + Data;
  return File;
}

}  // namespace

const std::vector<std::string>& SoundPaths() {
  static const std::vector<std::string> Paths = {"sound\\gun1", "sound\\gun2", "sound\\gun3",
                                                 "sound\\gun4", "sound\\gun5", "sound\\explode"};
  return Paths;
}

std::string SynthesiseSound(std::string_view Path) {
  // Machine gun; light fast gun; scatter gun (a rattle); cannon with a ring.
  if (Path == "sound\\gun1") return Wave(Gun({0.16, 0.030, 2800, 140, 0.9, 0, 1, 0}, 11), 0.03);
  if (Path == "sound\\gun2") return Wave(Gun({0.10, 0.016, 6000, 230, 0.5, 0, 1, 0}, 12), 0.02);
  if (Path == "sound\\gun3") return Wave(Gun({0.24, 0.022, 3600, 170, 0.6, 0, 3, 0.045}, 13), 0.04);
  if (Path == "sound\\gun4") return Wave(Gun({0.32, 0.060, 1500, 90, 1.2, 880, 1, 0}, 14), 0.06);
  if (Path == "sound\\gun5") return Wave(Rocket(15), 0.12);
  if (Path == "sound\\explode") return Wave(Explosion(16), 0.15);
  throw std::invalid_argument("no sound for " + std::string(Path));
}

}  // namespace assets
