// Painting helpers of the assets tool: a Cairo canvas that encodes itself as PNG,
// deterministic noise, the shared palette and light, and text labels.
// Everything here is a pure function of its arguments: no clock, no global state.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace assets {

// A colour with components 0..1.
struct TRgb {
  double R = 0, G = 0, B = 0;
};

TRgb Mix(TRgb A, TRgb B, double T);            // A at T = 0, B at T = 1
TRgb Scale(TRgb C, double Factor);              // brighter above 1, clamped at 1
double Clamp01(double V);
double SmoothStep(double Edge0, double Edge1, double V);

// One light for the whole set: from the upper left, high above. Image space: x right,
// y down, z towards the viewer; normalised.
struct TLight {
  static constexpr double X = -0.48, Y = -0.56, Z = 0.675;
};

// The palette every picture takes its colours from.
namespace Palette {
inline constexpr TRgb Olive{0.36, 0.42, 0.24};
inline constexpr TRgb Belly{0.66, 0.72, 0.74};
inline constexpr TRgb Carmine{0.62, 0.10, 0.16};
inline constexpr TRgb White{0.96, 0.95, 0.90};
inline constexpr TRgb Steel{0.38, 0.43, 0.50};
inline constexpr TRgb SteelDark{0.22, 0.25, 0.30};
inline constexpr TRgb Amber{1.00, 0.74, 0.25};
inline constexpr TRgb Ink{0.07, 0.09, 0.13};
inline constexpr TRgb Navy{0.06, 0.16, 0.30};
inline constexpr TRgb Sea{0.10, 0.33, 0.50};
inline constexpr TRgb Shallow{0.22, 0.62, 0.66};
inline constexpr TRgb Sand{0.86, 0.77, 0.55};
inline constexpr TRgb Grass{0.33, 0.50, 0.22};
inline constexpr TRgb Forest{0.16, 0.32, 0.15};
inline constexpr TRgb Rock{0.50, 0.46, 0.41};
inline constexpr TRgb Snow{0.93, 0.95, 0.98};
inline constexpr TRgb Fire{1.00, 0.55, 0.12};
inline constexpr TRgb Glass{0.35, 0.55, 0.70};
}  // namespace Palette

// A small seeded generator (SplitMix64); the tool's only source of chance.
class TRandom {
 public:
  explicit TRandom(uint64_t Seed) : FState(Seed) {}
  uint64_t Next();
  double Real();                      // 0 <= x < 1
  double Range(double Lo, double Hi);  // Lo <= x < Hi
 private:
  uint64_t FState;
};

// Value noise in 0..1 with smooth interpolation on a unit lattice. A period above 0
// makes the noise repeat every Period lattice cells along that axis.
double Noise(double X, double Y, uint32_t Seed, int PeriodX = 0, int PeriodY = 0);
// Sum of Octaves noise layers, each at twice the frequency and half the weight; 0..1.
double Fbm(double X, double Y, int Octaves, uint32_t Seed, int PeriodX = 0, int PeriodY = 0);

// An ARGB32 Cairo image surface with its context.
class TCanvas {
 public:
  TCanvas(int Width, int Height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  cairo_t* Cr() const { return FCr; }
  cairo_surface_t* Surface() const { return FSurface; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Direct pixel access; call Flush before and MarkDirty after.
  void Flush();
  void MarkDirty();
  // Writes a straight-alpha colour into pixel (X, Y) (stored premultiplied).
  void Put(int X, int Y, TRgb C, double Alpha);
  // The pixel as straight colour and alpha.
  void Get(int X, int Y, TRgb& C, double& Alpha) const;

  // The picture as a PNG file with alpha.
  std::string Png() const;

 private:
  int FWidth, FHeight;
  cairo_surface_t* FSurface;
  cairo_t* FCr;
};

void SetColour(cairo_t* Cr, TRgb C, double Alpha = 1.0);
void RoundedRect(cairo_t* Cr, double X, double Y, double W, double H, double R);

// Text in DejaVu Sans (Bold when Bold), UTF-8, centred on (CX, CY) by its ink extents,
// with a soft dark shadow towards the lower right.
void Label(cairo_t* Cr, std::string_view Utf8, double CX, double CY, double Size, TRgb Colour, bool Bold = true,
           double ShadowAlpha = 0.6);
// Text whose left end of the baseline is at (X, Y), no shadow.
void Text(cairo_t* Cr, std::string_view Utf8, double X, double Y, double Size, TRgb Colour, bool Bold = false,
          double Alpha = 1.0);
// Width of Utf8 set in that face.
double TextWidth(cairo_t* Cr, std::string_view Utf8, double Size, bool Bold);

// A plate button: rounded steel with a bevel lit from the upper left, rivets and a
// centred label, filling (X, Y, W, H).
void ButtonPlate(cairo_t* Cr, double X, double Y, double W, double H, std::string_view Utf8, double FontSize);

// Box blur of the whole surface (all four channels), Passes times with radius Radius.
void Blur(TCanvas& Canvas, int Radius, int Passes);

}  // namespace assets
