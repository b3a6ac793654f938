// The world below and around the planes: terrain patches, islands for the menu
// scenes, the sea, and clouds. Land is painted without a light direction of its own
// (the game turns it to any angle); relief shows as darker hollows and lighter crests.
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

namespace {

// Terrain patches: the game lays a hundred of them over each other at random angles,
// so a patch is a piece of one landscape rather than an island. Its land reaches to a
// soft, ragged edge that fades out well inside the circle the rotation sweeps; nothing
// in it (colour, shading, detail) depends on the distance from the middle, so patches
// blend into each other and the water shows between them only where no patch lies.
// Every kind stays darker and greyer than the planes, shots and bonuses above it.

constexpr int kCell = 400;

// Opacity of the patch at (x, y): 1 inside, a ragged fade to 0 towards the rim.
double PatchAlpha(int X, int Y, uint32_t Seed) {
  const double U = (X + 0.5 - 200) / 200.0, V = (Y + 0.5 - 200) / 200.0;
  const double R = std::sqrt(U * U + V * V);
  if (R >= 0.985) return 0;
  const double Edge = R + 0.34 * (Fbm(X / 70.0, Y / 70.0, 4, Seed + 901) - 0.5) +
                      0.06 * (Noise(X / 6.0, Y / 6.0, Seed + 902) - 0.5);
  return SmoothStep(0.86, 0.66, Edge) * SmoothStep(0.985, 0.94, R);
}

// The ground colour of kind Kind, pixel by pixel, before the drawn details.
void Ground(TCanvas& Land, int Kind, uint32_t Seed) {
  Land.Flush();
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const double Large = Fbm(x / 110.0, y / 110.0, 4, Seed + 1);
      const double Mid = Fbm(x / 30.0, y / 30.0, 3, Seed + 2);
      const double Fine = Noise(x / 2.0, y / 2.0, Seed + 3);
      TRgb C;
      switch (Kind) {
        case 0: {
          // Meadows in several muted greens, woods in the darker areas of the large noise.
          C = Mix(TRgb{0.22, 0.31, 0.16}, TRgb{0.31, 0.37, 0.19}, Mid);
          const double Woods = SmoothStep(0.56, 0.62, Large);
          const double Crowns = 0.55 * Noise(x / 2.6, y / 2.6, Seed + 4) + 0.45 * Noise(x / 6.0, y / 6.0, Seed + 5);
          const TRgb Forest = Mix(TRgb{0.09, 0.16, 0.09}, TRgb{0.19, 0.28, 0.14}, Crowns);
          C = Mix(C, Forest, Woods);
          // Single trees and copses scattered over the meadows.
          const double Copse = SmoothStep(0.74, 0.8, Noise(x / 4.0, y / 4.0, Seed + 6)) *
                               SmoothStep(0.42, 0.5, Fbm(x / 40.0, y / 40.0, 2, Seed + 7));
          C = Mix(C, TRgb{0.10, 0.17, 0.09}, 0.8 * Copse * (1 - Woods));
          C = Scale(C, 0.94 + 0.12 * Fine);
          break;
        }
        case 1: {
          // Sand in wind ripples, darker gravel flats and olive scrub.
          C = Mix(TRgb{0.50, 0.42, 0.29}, TRgb{0.58, 0.49, 0.34}, Mid);
          const double Flats = SmoothStep(0.55, 0.65, Large);
          C = Mix(C, TRgb{0.44, 0.37, 0.28}, 0.7 * Flats);
          const double Ripple = std::sin((x * 0.7 + y * 0.7) / 3.2 + 14 * Fbm(x / 70.0, y / 70.0, 3, Seed + 8));
          C = Scale(C, 1 + 0.035 * Ripple * (1 - Flats) * Fbm(x / 40.0, y / 40.0, 2, Seed + 19) * 2);
          const double Scrub = SmoothStep(0.78, 0.86, Noise(x / 2.2, y / 2.2, Seed + 9)) *
                               SmoothStep(0.35, 0.5, Fbm(x / 45.0, y / 45.0, 2, Seed + 10));
          C = Mix(C, TRgb{0.28, 0.29, 0.17}, 0.75 * Scrub);
          C = Scale(C, 0.95 + 0.1 * Fine);
          break;
        }
        case 2: {
          // Brown stone: long crests and gullies, cracks, scree and thin dry grass.
          C = Mix(TRgb{0.33, 0.29, 0.24}, TRgb{0.43, 0.37, 0.30}, Mid);
          const double Crest = std::pow(1 - std::fabs(2 * Fbm(x / 90.0, y / 90.0, 4, Seed + 11) - 1), 3);
          C = Scale(C, 0.86 + 0.26 * Crest);
          const double Crack = std::pow(1 - std::fabs(2 * Fbm(x / 55.0, y / 55.0, 4, Seed + 12) - 1), 14);
          C = Scale(C, 1 - 0.45 * Crack);
          const double Grass = SmoothStep(0.58, 0.66, Large);
          C = Mix(C, Mix(TRgb{0.31, 0.31, 0.20}, TRgb{0.24, 0.25, 0.16}, Fine), 0.5 * Grass);
          C = Scale(C, 0.92 + 0.16 * Noise(x / 1.6, y / 1.6, Seed + 13));
          break;
        }
        default: {
          // Grey-blue snow in drifts, dark rock on some crests, dark pines in groves.
          C = Mix(TRgb{0.50, 0.55, 0.62}, TRgb{0.60, 0.64, 0.71}, Mid);
          const double Drift = std::sin((x * 0.6 - y * 0.8) / 7.0 + 10 * Fbm(x / 80.0, y / 80.0, 3, Seed + 14));
          C = Scale(C, 1 + 0.035 * Drift);
          const double Rock = SmoothStep(0.64, 0.70, Fbm(x / 60.0, y / 60.0, 5, Seed + 15));
          const TRgb Stone = Mix(TRgb{0.27, 0.28, 0.31}, TRgb{0.40, 0.41, 0.44}, Fbm(x / 6.0, y / 6.0, 2, Seed + 16));
          C = Mix(C, Stone, 0.8 * Rock * SmoothStep(0.35, 0.6, Fbm(x / 10.0, y / 10.0, 3, Seed + 18)));
          C = Scale(C, 0.98 + 0.04 * Fine);
          break;
        }
      }
      Land.Put(x, y, C, 1);
    }
  }
  Land.MarkDirty();
}

// A gently bending line between two points well inside the patch, where it is opaque,
// so a road or a stream begins and ends in the land and never at the patch's edge.
void Bending(cairo_t* Cr, TRandom& Rng, double& X0, double& Y0, double& X1, double& Y1) {
  const auto Inside = [&](double& X, double& Y) {
    const double A = Rng.Range(0, 2 * M_PI), R = Rng.Range(60, 135);
    X = 200 + R * std::cos(A);
    Y = 200 + R * std::sin(A);
  };
  Inside(X0, Y0);
  do Inside(X1, Y1);
  while (std::hypot(X1 - X0, Y1 - Y0) < 130);
  const double DX = X1 - X0, DY = Y1 - Y0;
  const double B1 = Rng.Range(-0.35, 0.35), B2 = Rng.Range(-0.35, 0.35);
  cairo_move_to(Cr, X0, Y0);
  cairo_curve_to(Cr, X0 + DX / 3 - DY * B1, Y0 + DY / 3 + DX * B1, X0 + 2 * DX / 3 - DY * B2,
                 Y0 + 2 * DY / 3 + DX * B2, X1, Y1);
}

// Strokes the current path with a width that grows from 0 at its start to Width at
// its end: a stream running into a pond.
void Tapered(cairo_t* Cr, TRgb Colour, double Width) {
  cairo_path_t* Path = cairo_copy_path_flat(Cr);
  cairo_new_path(Cr);
  std::vector<std::pair<double, double>> P;
  for (int i = 0; i < Path->num_data; i += Path->data[i].header.length) {
    if (Path->data[i].header.type == CAIRO_PATH_MOVE_TO || Path->data[i].header.type == CAIRO_PATH_LINE_TO) {
      P.push_back({Path->data[i + 1].point.x, Path->data[i + 1].point.y});
    }
  }
  cairo_path_destroy(Path);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  SetColour(Cr, Colour);
  for (size_t i = 1; i < P.size(); ++i) {
    const double T = static_cast<double>(i) / static_cast<double>(P.size() - 1);
    cairo_set_line_width(Cr, 0.6 + Width * std::sqrt(T));
    cairo_move_to(Cr, P[i - 1].first, P[i - 1].second);
    cairo_line_to(Cr, P[i].first, P[i].second);
    cairo_stroke(Cr);
  }
}

void Pond(cairo_t* Cr, TRandom& Rng, double X, double Y, double RX, double RY, double Angle, TRgb Bank, TRgb Water) {
  // A ragged outline: the radius wanders around the ellipse.
  double R[24];
  for (double& V : R) V = Rng.Range(0.8, 1.15);
  for (int Pass = 0; Pass < 2; ++Pass) {
    cairo_save(Cr);
    cairo_translate(Cr, X, Y);
    cairo_rotate(Cr, Angle);
    cairo_new_path(Cr);
    for (int i = 0; i < 24; ++i) {
      const double A = i * M_PI / 12, Grow = Pass == 0 ? 2.5 : 0;
      const double M = (R[i] + R[(i + 1) % 24] + R[(i + 23) % 24]) / 3;
      cairo_line_to(Cr, (RX * M + Grow) * std::cos(A), (RY * M + Grow) * std::sin(A));
    }
    cairo_close_path(Cr);
    cairo_restore(Cr);
    SetColour(Cr, Pass == 0 ? Bank : Water);
    cairo_fill(Cr);
  }
}

void StrokeTwice(cairo_t* Cr, TRgb Edge, double EdgeWidth, TRgb Core, double CoreWidth, double Alpha = 1) {
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(Cr, Edge, Alpha);
  cairo_set_line_width(Cr, EdgeWidth);
  cairo_stroke_preserve(Cr);
  SetColour(Cr, Core, Alpha);
  cairo_set_line_width(Cr, CoreWidth);
  cairo_stroke(Cr);
}

// A cluster of small buildings around (CX, CY).
void Village(cairo_t* Cr, TRandom& Rng, double CX, double CY, int Count, TRgb RoofA, TRgb RoofB) {
  for (int i = 0; i < Count; ++i) {
    const double X = CX + Rng.Range(-22, 22), Y = CY + Rng.Range(-22, 22);
    const double W = Rng.Range(5, 8), L = Rng.Range(7, 12);
    cairo_save(Cr);
    cairo_translate(Cr, X, Y);
    cairo_rotate(Cr, Rng.Range(0, M_PI));
    SetColour(Cr, Palette::Ink, 0.45);
    cairo_rectangle(Cr, -W / 2 - 1, -L / 2 - 1, W + 2, L + 2);
    cairo_fill(Cr);
    const TRgb Roof = Mix(RoofA, RoofB, Rng.Real());
    SetColour(Cr, Roof);
    cairo_rectangle(Cr, -W / 2, -L / 2, W / 2, L);
    cairo_fill(Cr);
    SetColour(Cr, Scale(Roof, 0.78));
    cairo_rectangle(Cr, 0, -L / 2, W / 2, L);
    cairo_fill(Cr);
    cairo_restore(Cr);
  }
}

// Fields: a patchwork of turned strips where Zone(x, y) is high.
template <class TZone>
void Fields(cairo_t* Cr, TRandom& Rng, TZone Zone, const std::vector<TRgb>& Crops) {
  const double A = Rng.Range(0, M_PI);
  const double DX = std::cos(A), DY = std::sin(A);
  for (double V = -260, Depth = 0; V < 260; V += Depth) {
    Depth = Rng.Range(14, 26);
    for (double U = -260; U < 260;) {
      const double Width = Rng.Range(18, 46);
      const double MX = 200 + DX * (U + Width / 2) - DY * (V + Depth / 2);
      const double MY = 200 + DY * (U + Width / 2) + DX * (V + Depth / 2);
      const TRgb Crop = Crops[static_cast<size_t>(Rng.Next() % Crops.size())];
      const double Shade = Rng.Range(0.9, 1.08);
      if (MX > -20 && MX < 420 && MY > -20 && MY < 420 && Zone(MX, MY)) {
        cairo_save(Cr);
        cairo_translate(Cr, MX, MY);
        cairo_rotate(Cr, A);
        cairo_rectangle(Cr, -Width / 2 + 0.8, -Depth / 2 + 0.8, Width - 1.6, Depth - 1.6);
        SetColour(Cr, Scale(Crop, Shade), 0.92);
        cairo_fill(Cr);
        // Furrows along the strip.
        SetColour(Cr, Scale(Crop, 0.82), 0.5);
        cairo_set_line_width(Cr, 0.8);
        for (double F = -Depth / 2 + 3; F < Depth / 2 - 1; F += 3) {
          cairo_move_to(Cr, -Width / 2 + 1.5, F);
          cairo_line_to(Cr, Width / 2 - 1.5, F);
        }
        cairo_stroke(Cr);
        cairo_restore(Cr);
      }
      U += Width;
    }
  }
}

void Details(TCanvas& Land, int Kind, int Variant, uint32_t Seed) {
  cairo_t* Cr = Land.Cr();
  TRandom Rng(Seed + 77);
  const auto Large = [Seed](double X, double Y) { return Fbm(X / 110.0, Y / 110.0, 4, Seed + 1); };
  double X0, Y0, X1, Y1;
  switch (Kind) {
    case 0: {
      Fields(Cr, Rng, [&](double X, double Y) { return Large(X, Y) < 0.44; },
             {{0.34, 0.40, 0.19}, {0.40, 0.42, 0.22}, {0.46, 0.42, 0.27}, {0.27, 0.36, 0.17}, {0.42, 0.37, 0.24}});
      if (Variant % 2 == 0) {
        // A stream running into a pond.
        Bending(Cr, Rng, X0, Y0, X1, Y1);
        cairo_path_t* Stream = cairo_copy_path(Cr);
        Tapered(Cr, {0.13, 0.19, 0.13}, 6);
        cairo_append_path(Cr, Stream);
        Tapered(Cr, {0.17, 0.26, 0.31}, 3.2);
        cairo_path_destroy(Stream);
        Pond(Cr, Rng, X1, Y1, Rng.Range(12, 22), Rng.Range(8, 14), Rng.Range(0, M_PI), {0.13, 0.19, 0.13},
             {0.17, 0.26, 0.31});
      }
      // A dirt road between two villages.
      Bending(Cr, Rng, X0, Y0, X1, Y1);
      StrokeTwice(Cr, {0.24, 0.24, 0.18}, 4.5, {0.50, 0.46, 0.36}, 2.5);
      Village(Cr, Rng, X0, Y0, 6 + static_cast<int>(Rng.Next() % 5), {0.46, 0.27, 0.21}, {0.50, 0.47, 0.42});
      Village(Cr, Rng, X1, Y1, 3 + static_cast<int>(Rng.Next() % 4), {0.46, 0.27, 0.21}, {0.50, 0.47, 0.42});
      break;
    }
    case 1: {
      // A dry stream bed, a caravan track and walled settlements.
      Bending(Cr, Rng, X0, Y0, X1, Y1);
      Tapered(Cr, {0.45, 0.38, 0.27}, 11);
      Bending(Cr, Rng, X0, Y0, X1, Y1);
      StrokeTwice(Cr, {0.42, 0.35, 0.26}, 3, {0.60, 0.53, 0.40}, 1.4, 0.9);
      Village(Cr, Rng, X0, Y0, 4 + Variant, {0.62, 0.55, 0.43}, {0.52, 0.45, 0.35});
      Village(Cr, Rng, X1, Y1, 3, {0.62, 0.55, 0.43}, {0.52, 0.45, 0.35});
      break;
    }
    case 2: {
      // Scattered boulders: dark rims round lighter stones, and a mountain track.
      for (int i = 0; i < 40; ++i) {
        const double X = Rng.Range(0, 400), Y = Rng.Range(0, 400), R = Rng.Range(1.5, 4.5);
        SetColour(Cr, {0.14, 0.12, 0.11}, 0.7);
        cairo_arc(Cr, X, Y, R + 1.2, 0, 2 * M_PI);
        cairo_fill(Cr);
        SetColour(Cr, Mix(TRgb{0.38, 0.34, 0.29}, TRgb{0.50, 0.45, 0.38}, Rng.Real()));
        cairo_arc(Cr, X, Y, R, 0, 2 * M_PI);
        cairo_fill(Cr);
      }
      Bending(Cr, Rng, X0, Y0, X1, Y1);
      StrokeTwice(Cr, {0.22, 0.19, 0.16}, 3.5, {0.47, 0.42, 0.35}, 1.8);
      Village(Cr, Rng, X1, Y1, 3, {0.40, 0.30, 0.25}, {0.46, 0.43, 0.40});
      break;
    }
    default: {
      // A frozen lake, a road with a few snowed-in houses.
      if (Variant % 2 == 1) {
        const double X = Rng.Range(140, 260), Y = Rng.Range(140, 260);
        Pond(Cr, Rng, X, Y, Rng.Range(35, 60), Rng.Range(20, 34), Rng.Range(0, M_PI), {0.40, 0.44, 0.50},
             {0.45, 0.52, 0.60});
      }
      // Pines in groves: dark crowns, each with a darker rim.
      for (int i = 0; i < 2600; ++i) {
        const double X = Rng.Range(0, 400), Y = Rng.Range(0, 400), R = Rng.Range(1.3, 2.5);
        if (Large(X, Y) > 0.42 + 0.08 * Rng.Real()) continue;
        SetColour(Cr, {0.10, 0.14, 0.15}, 0.85);
        cairo_arc(Cr, X, Y, R + 0.8, 0, 2 * M_PI);
        cairo_fill(Cr);
        SetColour(Cr, Mix(TRgb{0.15, 0.22, 0.21}, TRgb{0.22, 0.29, 0.27}, Rng.Real()));
        cairo_arc(Cr, X, Y, R, 0, 2 * M_PI);
        cairo_fill(Cr);
      }
      Bending(Cr, Rng, X0, Y0, X1, Y1);
      StrokeTwice(Cr, {0.38, 0.40, 0.44}, 4, {0.52, 0.54, 0.58}, 2);
      Village(Cr, Rng, X0, Y0, 5, {0.72, 0.74, 0.78}, {0.56, 0.58, 0.62});
      break;
    }
  }
}

void PaintPatch(TCanvas& Canvas, int X0, int Y0, int Kind, int Variant) {
  const uint32_t Seed = 5000u + 131u * static_cast<uint32_t>(Kind * 4 + Variant);
  TCanvas Land(kCell, kCell);
  Ground(Land, Kind, Seed);
  Details(Land, Kind, Variant, Seed);
  Land.Flush();
  Canvas.Flush();
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      TRgb C;
      double A;
      Land.Get(x, y, C, A);
      Canvas.Put(X0 + x, Y0 + y, C, PatchAlpha(x, y, Seed));
    }
  }
  Canvas.MarkDirty();
}

}  // namespace

void PaintTerrain(TCanvas& Canvas) {
  for (int Row = 0; Row < 4; ++Row) {
    for (int Column = 0; Column < 4; ++Column) PaintPatch(Canvas, 400 * Column, 400 * Row, Row, Column);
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
  // The game lays a hundred clouds over each other, so each is thin: even the densest
  // weather leaves the planes below visible.
  // White cumulus: a cluster of round heaps.
  PaintCloud(Canvas, 0, {1.0, 1.0, 1.0}, {0.58, 0.64, 0.73}, 0.36, [&](int x, int y) {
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
  PaintCloud(Canvas, 200, {0.74, 0.77, 0.81}, {0.36, 0.39, 0.45}, 0.28, [&](int x, int y) {
    const double N = Fbm(x / 40.0, y / 40.0, 5, 83);
    return Clamp01((N - 0.2) * 2.0 - (1 - Window(x, y, 84)) * 1.3);
  });
  // Dust haze: thin warm streaks.
  PaintCloud(Canvas, 400, {0.90, 0.82, 0.64}, {0.62, 0.52, 0.38}, 0.4, [&](int x, int y) {
    const double N = Fbm(x / 70.0, y / 18.0, 5, 97);
    return Clamp01((N - 0.3) * 2.0 - (1 - Window(x, y, 98)) * 1.6);
  });
}

}  // namespace assets
