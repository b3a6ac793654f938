// The world below and around the planes: islands on transparent water, the sea, and
// clouds. Islands are painted without a light direction of their own (the game turns
// them to any angle); relief shows as darker slopes and brighter ridges instead.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assets/Art.h"

namespace assets {
namespace {

struct TRegion {
  TRgb Beach, Low, Mid, High, Detail;
};

// Row 0 green north, 1 sandy west, 2 rocky south, 3 snowy east.
const TRegion Regions[4] = {
    {Palette::Sand, Palette::Grass, {0.26, 0.43, 0.19}, Palette::Forest, {0.62, 0.60, 0.30}},
    {{0.90, 0.82, 0.60}, {0.87, 0.74, 0.48}, {0.80, 0.64, 0.40}, {0.70, 0.52, 0.33}, {0.42, 0.52, 0.25}},
    {{0.66, 0.62, 0.55}, {0.52, 0.49, 0.40}, Palette::Rock, {0.40, 0.36, 0.33}, {0.37, 0.44, 0.26}},
    {{0.70, 0.72, 0.74}, {0.88, 0.91, 0.95}, Palette::Snow, {0.98, 0.99, 1.00}, {0.45, 0.46, 0.48}},
};

double Ridge(double X, double Y, uint32_t Seed) {
  const double N = Fbm(X, Y, 4, Seed);
  return 1 - std::fabs(2 * N - 1);
}

}  // namespace

void PaintIsland(TCanvas& Canvas, int X0, int Y0, int Size, int Region, int Variant) {
  const uint32_t Seed = 1000u + 37u * static_cast<uint32_t>(Region * 4 + Variant);
  TRandom Rng(Seed);
  const TRegion& R = Regions[Region];
  const double Half = Size / 2.0;
  // The island's outline: an ellipse turned by Angle, with one or two extra lobes.
  const double Aspect = Rng.Range(0.62, 0.95), Angle = Rng.Range(0, M_PI);
  const double LobeA = Rng.Range(0, 2 * M_PI), LobeB = LobeA + Rng.Range(2.0, 4.2);
  const double LobeSizeA = Rng.Range(0.15, 0.35), LobeSizeB = Variant % 2 ? Rng.Range(0.1, 0.3) : 0.0;
  const double Base = Rng.Range(0.52, 0.64);

  std::vector<double> H(static_cast<size_t>(Size * Size));
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const double U = (x + 0.5 - Half) / Half, V = (y + 0.5 - Half) / Half;
      const double RU = U * std::cos(Angle) + V * std::sin(Angle);
      const double RV = (-U * std::sin(Angle) + V * std::cos(Angle)) / Aspect;
      double D = std::sqrt(RU * RU + RV * RV) / Base;
      const double LA = std::hypot(U - 0.45 * std::cos(LobeA), V - 0.45 * std::sin(LobeA)) / std::max(0.01, LobeSizeA);
      const double LB = std::hypot(U - 0.42 * std::cos(LobeB), V - 0.42 * std::sin(LobeB)) / std::max(0.01, LobeSizeB);
      D = std::min(D, LA);
      if (LobeSizeB > 0) D = std::min(D, LB);
      const double Shape = 1 - std::pow(D, 1.6);
      const double Rough = Fbm(x / 70.0, y / 70.0, 5, Seed) - 0.5;
      double Height = Shape * 0.7 + Rough * 0.75;
      // Nothing reaches the corners: the picture turns about its middle.
      const double Radial = std::hypot(U, V);
      Height -= SmoothStep(0.72, 0.97, Radial) * 1.2;
      H[static_cast<size_t>(y * Size + x)] = Height;
    }
  }

  Canvas.Flush();
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const double Height = H[static_cast<size_t>(y * Size + x)];
      if (Height < -0.16) {
        Canvas.Put(X0 + x, Y0 + y, {}, 0);
        continue;
      }
      const auto At = [&](int XX, int YY) {
        XX = std::clamp(XX, 0, Size - 1);
        YY = std::clamp(YY, 0, Size - 1);
        return H[static_cast<size_t>(YY * Size + XX)];
      };
      const double GX = At(x + 1, y) - At(x - 1, y), GY = At(x, y + 1) - At(x, y - 1);
      const double Slope = std::sqrt(GX * GX + GY * GY) * 60;
      const double Grain = Noise(x / 2.5, y / 2.5, Seed + 7) - 0.5;

      if (Height < 0) {
        // Shallow water: turquoise over the sea, fading out; a line of surf at the shore.
        const double T = SmoothStep(-0.16, 0, Height);
        TRgb C = Mix(Palette::Sea, Palette::Shallow, T);
        double A = 0.75 * T * T;
        const double Foam = SmoothStep(-0.035, -0.008, Height) * (0.55 + 0.45 * Noise(x / 4.0, y / 4.0, Seed + 3));
        C = Mix(C, {0.92, 0.96, 0.97}, Foam * 0.85);
        A = std::max(A, Foam * 0.85);
        Canvas.Put(X0 + x, Y0 + y, C, A);
        continue;
      }
      TRgb C;
      if (Height < 0.045) {
        C = Mix(Scale(R.Beach, 0.82), R.Beach, SmoothStep(0, 0.02, Height));
      } else {
        const double T = SmoothStep(0.05, 0.55, Height);
        C = T < 0.5 ? Mix(R.Low, R.Mid, T * 2) : Mix(R.Mid, R.High, (T - 0.5) * 2);
        const double Patch = Fbm(x / 28.0, y / 28.0, 3, Seed + 11);
        switch (Region) {
          case 0: {
            // Forest where the patch noise is high, fields in the lowland.
            const double Woods = SmoothStep(0.55, 0.6, Patch);
            const double Trees = 0.75 + 0.5 * Noise(x / 3.0, y / 3.0, Seed + 19);
            C = Mix(C, Scale(Palette::Forest, Trees), Woods);
            if (Height < 0.3 && Patch < 0.4) {
              const int FX = static_cast<int>(std::floor((x + 0.3 * y) / 26.0));
              const int FY = static_cast<int>(std::floor((y - 0.3 * x) / 18.0));
              const double Pick = Noise(FX * 1.0, FY * 1.0, Seed + 23);
              const TRgb Field = Pick < 0.33 ? R.Detail : (Pick < 0.66 ? TRgb{0.45, 0.56, 0.25} : TRgb{0.55, 0.48, 0.30});
              C = Mix(C, Field, 0.75 * SmoothStep(0.4, 0.36, Patch));
            }
            break;
          }
          case 1: {
            // Dune ripples and a few green oases.
            const double Ripple = std::sin((x * 0.8 + y * 0.6) / 6.0 + 9 * Fbm(x / 60.0, y / 60.0, 3, Seed + 5));
            C = Scale(C, 1 + 0.07 * Ripple);
            C = Mix(C, Scale(R.Detail, 0.9 + 0.3 * Noise(x / 3.0, y / 3.0, Seed + 29)),
                    SmoothStep(0.70, 0.74, Patch) * SmoothStep(0.1, 0.2, Height));
            break;
          }
          case 2: {
            const double Crack = std::pow(Ridge(x / 45.0, y / 45.0, Seed + 13), 10);
            C = Scale(C, 1 - 0.35 * Crack);
            C = Mix(C, R.Detail, 0.7 * SmoothStep(0.62, 0.7, Patch) * SmoothStep(0.3, 0.1, Height));
            break;
          }
          default: {
            // Snow with bluish hollows; dark rock where it is steep.
            C = Mix(C, {0.74, 0.82, 0.92}, 0.5 * SmoothStep(0.45, 0.3, Patch));
            C = Mix(C, R.Detail, 0.85 * SmoothStep(1.3, 2.2, Slope) * SmoothStep(0.15, 0.35, Height));
            break;
          }
        }
      }
      C = Scale(C, 1.0 - 0.16 * std::min(1.0, Slope * 0.7) + 0.12 * Grain);
      Canvas.Put(X0 + x, Y0 + y, C, 1);
    }
  }
  Canvas.MarkDirty();

  // Settlements on some green and sandy islands: small roofs among the fields.
  if ((Region == 0 || Region == 1) && Variant != 3) {
    cairo_t* Cr = Canvas.Cr();
    int Placed = 0;
    for (int Try = 0; Try < 400 && Placed < 9; ++Try) {
      const double PX = Rng.Range(40, Size - 40), PY = Rng.Range(40, Size - 40);
      const double Height = H[static_cast<size_t>(static_cast<int>(PY) * Size + static_cast<int>(PX))];
      if (Height < 0.12 || Height > 0.3) continue;
      cairo_save(Cr);
      cairo_translate(Cr, X0 + PX, Y0 + PY);
      cairo_rotate(Cr, Rng.Range(0, M_PI));
      const double W = Rng.Range(7, 11), L = Rng.Range(9, 14);
      SetColour(Cr, Palette::Ink, 0.35);
      cairo_rectangle(Cr, -W / 2 + 1, -L / 2 + 1, W, L);
      cairo_fill(Cr);
      const TRgb Roof = Region == 0 ? TRgb{0.66, 0.28, 0.20} : TRgb{0.86, 0.83, 0.76};
      SetColour(Cr, Roof);
      cairo_rectangle(Cr, -W / 2, -L / 2, W / 2, L);
      cairo_fill(Cr);
      SetColour(Cr, Scale(Roof, 0.78));
      cairo_rectangle(Cr, 0, -L / 2, W / 2, L);
      cairo_fill(Cr);
      cairo_restore(Cr);
      ++Placed;
    }
  }
}

void PaintTerrain(TCanvas& Canvas) {
  for (int Row = 0; Row < 4; ++Row) {
    for (int Column = 0; Column < 4; ++Column) PaintIsland(Canvas, 400 * Column, 400 * Row, 400, Row, Column);
  }
}

void PaintWater(TCanvas& Canvas) {
  const int W = Canvas.Width(), H = Canvas.Height();
  const uint32_t Seed = 4242;
  Canvas.Flush();
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // Every noise layer repeats after H pixels vertically, so two copies join seamlessly.
      const double Deep = Fbm(x / 150.0, y / 150.0, 4, Seed, 0, H / 150);
      const double Swell = Fbm(x / 40.0, y / 30.0, 3, Seed + 1, 0, H / 30);
      TRgb C = Mix(Palette::Navy, Palette::Sea, 0.25 + 0.75 * Deep);
      C = Scale(C, 0.9 + 0.22 * Swell);
      // Wave crests: short bright swell lines across the screen, bent by slow noise.
      const double Phase = 9 * Fbm(x / 120.0, y / 120.0, 3, Seed + 2, 0, H / 120) + x / 57.0;
      const double Line = 0.5 + 0.5 * std::sin(2 * M_PI * y / 24.0 + Phase);
      const double Break = SmoothStep(0.5, 0.8, Fbm(x / 20.0, y / 12.0, 2, Seed + 4, 0, H / 12));
      const double Crest = std::pow(Line, 18) * Break;
      C = Mix(C, {0.78, 0.88, 0.94}, 0.55 * Crest);
      C = Scale(C, 1 - 0.10 * std::pow(1 - Line, 6) * Break);
      const double Glint = Noise(x / 3.0, y / 3.0, Seed + 3, 0, H / 3);
      C = Mix(C, {0.95, 0.98, 1.0}, 0.5 * SmoothStep(0.93, 0.99, Glint) * Swell);
      Canvas.Put(x, y, C, 1);
    }
  }
  Canvas.MarkDirty();
}

namespace {

// One cloud cell: Density(x, y) in 0..1 is how thick the cloud is there.
template <class TDensity>
void PaintCloud(TCanvas& Canvas, int X0, TRgb Lit, TRgb Shade, double Opacity, TDensity Density) {
  const int S = 200;
  std::vector<double> D(static_cast<size_t>(S * S));
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) D[static_cast<size_t>(y * S + x)] = Density(x, y);
  const auto At = [&](int X, int Y) {
    if (X < 0 || Y < 0 || X >= S || Y >= S) return 0.0;
    return D[static_cast<size_t>(Y * S + X)];
  };
  Canvas.Flush();
  for (int y = 0; y < S; ++y) {
    for (int x = 0; x < S; ++x) {
      const double Here = At(x, y);
      // Thickness between this point and the light (upper left) darkens it.
      double Toward = 0;
      for (int k = 1; k <= 4; ++k) Toward += At(x - 4 * k, y - 5 * k);
      const double Light = Clamp01(1 - 0.22 * Toward);
      const TRgb C = Mix(Shade, Lit, Light);
      Canvas.Put(X0 + x, y, C, Opacity * SmoothStep(0.0, 0.9, Here));
    }
  }
  Canvas.MarkDirty();
}

}  // namespace

void PaintClouds(TCanvas& Canvas) {
  // 1 in the middle, 0 well inside the cell's edge along a ragged outline, so a scaled
  // cloud never shows a cut edge.
  const auto Window = [](int x, int y, uint32_t Seed) {
    const double U = (x - 99.5) / 100.0, V = (y - 99.5) / 100.0;
    const double R = std::sqrt(U * U + V * V) + 0.35 * (Fbm(x / 30.0, y / 30.0, 3, Seed) - 0.5);
    return SmoothStep(0.97, 0.4, R);
  };
  // White cumulus: a cluster of round heaps.
  PaintCloud(Canvas, 0, {1.0, 1.0, 1.0}, {0.58, 0.64, 0.73}, 1.0, [&](int x, int y) {
    static const double Heaps[8][3] = {{100, 106, 34}, {68, 112, 24}, {134, 114, 24}, {86, 84, 24},
                                       {118, 80, 22},  {100, 128, 24}, {52, 122, 16}, {150, 98, 16}};
    double Sum = 0;
    for (const auto& Heap : Heaps) {
      const double DX = (x - Heap[0]) / Heap[2], DY = (y - Heap[1]) / Heap[2];
      Sum += std::exp(-(DX * DX + DY * DY) * 1.3);
    }
    const double Puff = Fbm(x / 16.0, y / 16.0, 4, 71);
    return Clamp01(Sum * 0.75 + (Puff - 0.5) * 1.6 - 0.3 - (1 - Window(x, y, 72)) * 1.2);
  });
  // Grey storm fog: broad and even, dark underneath.
  PaintCloud(Canvas, 200, {0.74, 0.77, 0.81}, {0.36, 0.39, 0.45}, 0.9, [&](int x, int y) {
    const double N = Fbm(x / 40.0, y / 40.0, 5, 83);
    return Clamp01((N - 0.2) * 2.0 - (1 - Window(x, y, 84)) * 1.3);
  });
  // Dust haze: thin warm streaks.
  PaintCloud(Canvas, 400, {0.90, 0.82, 0.64}, {0.62, 0.52, 0.38}, 0.7, [&](int x, int y) {
    const double N = Fbm(x / 70.0, y / 18.0, 5, 97);
    return Clamp01((N - 0.3) * 2.0 - (1 - Window(x, y, 98)) * 1.6);
  });
}

}  // namespace assets
