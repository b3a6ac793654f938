/*
 * Provides the shapes, texts, noise and random numbers the pictures are painted with. TCanvas owns
 * a cairo surface and its context; the drawing functions take the bare context, so they work on
 * any canvas. Put, Get and Blur reach the pixels directly: callers of Put and Get need Flush
 * before them and MarkDirty after writing, while Blur does both itself. ButtonPlate builds on
 * RoundedRect and Label. Noise follows from its arguments and TRandom from its state, so equal
 * seeds repeat the same picture.
 */
#include "tools/assets/Paint.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace assets {

double Clamp01(double V) { return V < 0 ? 0 : (V > 1 ? 1 : V); }

// The edges must differ, as their distance is the divisor; Edge0 above Edge1 gives a falling ramp.
// The ramp is flat at both ends: a quarter of the way in it has risen to 0.25 * 0.25 * 2.5, about
// 0.16.
double SmoothStep(double Edge0, double Edge1, double V) {
  const double T = Clamp01((V - Edge0) / (Edge1 - Edge0));
  return T * T * (3 - 2 * T);
}

TRgb Mix(TRgb A, TRgb B, double T) {
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T};
}

TRgb Scale(TRgb C, double Factor) {
  return {Clamp01(C.R * Factor), Clamp01(C.G * Factor), Clamp01(C.B * Factor)};
}

// SplitMix64: the state moves on by a fixed step and a scrambled copy is returned. An extra call
// anywhere therefore shifts every value drawn after it.
uint64_t TRandom::Next() {
  uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result is
// at least 0 and below 1.
double TRandom::Real() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double TRandom::Range(double Lo, double Hi) { return Lo + (Hi - Lo) * Real(); }

namespace {

// Hashes a grid point to a fixed value from 0 to 1, both included. The arithmetic is unsigned, so
// overflow and negative coordinates wrap in a defined way.
double Lattice(int X, int Y, uint32_t Seed) {
  uint32_t H = static_cast<uint32_t>(X) * 0x8DA6B343u ^ static_cast<uint32_t>(Y) * 0xD8163841u ^ Seed * 0xCB1AB31Fu;
  H ^= H >> 15;
  H *= 0x2C1B3C6Du;
  H ^= H >> 12;
  H *= 0x297A2D39u;
  H ^= H >> 15;
  return static_cast<double>(H & 0xFFFFFF) / 16777215.0;
}

// A Period of zero or less means no tiling. The remainder keeps the sign of V, so -1 with Period 8
// gives -1 and is lifted to 7.
int Wrap(int V, int Period) {
  if (Period <= 0) return V;
  V %= Period;
  return V < 0 ? V + Period : V;
}

}  // namespace

double Noise(double X, double Y, uint32_t Seed, int PeriodX, int PeriodY) {
  const double FX = std::floor(X), FY = std::floor(Y);
  const int IX = static_cast<int>(FX), IY = static_cast<int>(FY);
  double TX = X - FX, TY = Y - FY;
  // This fade has zero slope and curvature at both ends, so the cells join without visible
  // creases.
  TX = TX * TX * TX * (TX * (TX * 6 - 15) + 10);
  TY = TY * TY * TY * (TY * (TY * 6 - 15) + 10);
  // The corners are wrapped, not the position: with PeriodX 8, X = 7.5 blends columns 7 and 0,
  // which closes the seam.
  const int X0 = Wrap(IX, PeriodX), X1 = Wrap(IX + 1, PeriodX);
  const int Y0 = Wrap(IY, PeriodY), Y1 = Wrap(IY + 1, PeriodY);
  const double A = Lattice(X0, Y0, Seed), B = Lattice(X1, Y0, Seed);
  const double C = Lattice(X0, Y1, Seed), D = Lattice(X1, Y1, Seed);
  const double Top = A + (B - A) * TX, Bottom = C + (D - C) * TX;
  return Top + (Bottom - Top) * TY;
}

double Fbm(double X, double Y, int Octaves, uint32_t Seed, int PeriodX, int PeriodY) {
  double Sum = 0, Weight = 0.5, Total = 0;
  for (int i = 0; i < Octaves; ++i) {
    Sum += Weight * Noise(X, Y, Seed + 977u * static_cast<uint32_t>(i), PeriodX, PeriodY);
    Total += Weight;
    X *= 2;
    Y *= 2;
    // The periods double along with the coordinates, so every octave still tiles over the same
    // area; zero stays zero.
    PeriodX *= 2;
    PeriodY *= 2;
    Weight *= 0.5;
  }
  // Dividing by the weights used, 0.875 for three octaves, keeps the result in 0 to 1. Octaves
  // must be at least 1, or this is 0 / 0.
  return Sum / Total;
}

TCanvas::TCanvas(int Width, int Height)
    : FWidth(Width),
      FHeight(Height),
      FSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height)),
      FCr(cairo_create(FSurface)) {
  if (cairo_surface_status(FSurface) != CAIRO_STATUS_SUCCESS || cairo_status(FCr) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot create a " + std::to_string(Width) + " x " + std::to_string(Height) +
                             " picture");
  }
}

TCanvas::~TCanvas() {
  cairo_destroy(FCr);
  cairo_surface_destroy(FSurface);
}

void TCanvas::Flush() { cairo_surface_flush(FSurface); }
void TCanvas::MarkDirty() { cairo_surface_mark_dirty(FSurface); }

// Replaces the pixel without blending. X and Y must lie on the canvas, as nothing here checks
// them.
void TCanvas::Put(int X, int Y, TRgb C, double Alpha) {
  unsigned char* Row = cairo_image_surface_get_data(FSurface) + Y * cairo_image_surface_get_stride(FSurface);
  const double A = Clamp01(Alpha);
  auto Byte = [](double V) { return static_cast<uint32_t>(std::lround(Clamp01(V) * 255.0)); };
  // ARGB32 holds colours multiplied by alpha: pure red at alpha 0.5 stores 128 in both the alpha
  // and the red byte.
  const uint32_t Pixel = Byte(A) << 24 | Byte(C.R * A) << 16 | Byte(C.G * A) << 8 | Byte(C.B * A);
  reinterpret_cast<uint32_t*>(Row)[X] = Pixel;
}

void TCanvas::Get(int X, int Y, TRgb& C, double& Alpha) const {
  const unsigned char* Row = cairo_image_surface_get_data(FSurface) + Y * cairo_image_surface_get_stride(FSurface);
  const uint32_t Pixel = reinterpret_cast<const uint32_t*>(Row)[X];
  const double A = (Pixel >> 24) / 255.0;
  Alpha = A;
  // A clear pixel has no colour to recover, and the division below would be by zero.
  if (A <= 0) {
    C = {};
    return;
  }
  C = {((Pixel >> 16) & 0xFF) / 255.0 / A, ((Pixel >> 8) & 0xFF) / 255.0 / A, (Pixel & 0xFF) / 255.0 / A};
}

std::string TCanvas::Png() const {
  cairo_surface_flush(FSurface);
  std::string Out;
  const auto Write = [](void* Closure, const unsigned char* Data, unsigned int Length) {
    static_cast<std::string*>(Closure)->append(reinterpret_cast<const char*>(Data), Length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(FSurface, Write, &Out) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot encode a picture as PNG");
  }
  return Out;
}

void SetColour(cairo_t* Cr, TRgb C, double Alpha) { cairo_set_source_rgba(Cr, C.R, C.G, C.B, Alpha); }

void RoundedRect(cairo_t* Cr, double X, double Y, double W, double H, double R) {
  R = std::min({R, W / 2, H / 2});
  // Starts afresh, so no line is drawn from an earlier point to the first arc. The straight sides
  // come from cairo_arc joining each arc to the one before.
  cairo_new_sub_path(Cr);
  cairo_arc(Cr, X + W - R, Y + R, R, -M_PI / 2, 0);
  cairo_arc(Cr, X + W - R, Y + H - R, R, 0, M_PI / 2);
  cairo_arc(Cr, X + R, Y + H - R, R, M_PI / 2, M_PI);
  cairo_arc(Cr, X + R, Y + R, R, M_PI, 3 * M_PI / 2);
  cairo_close_path(Cr);
}

namespace {

void SelectFace(cairo_t* Cr, double Size, bool Bold) {
  cairo_select_font_face(Cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(Cr, Size);
}

}  // namespace

double TextWidth(cairo_t* Cr, std::string_view Utf8, double Size, bool Bold) {
  cairo_save(Cr);
  SelectFace(Cr, Size, Bold);
  // A string_view need not end in a zero byte, which cairo requires.
  const std::string S(Utf8);
  cairo_text_extents_t E;
  cairo_text_extents(Cr, S.c_str(), &E);
  cairo_restore(Cr);
  return E.x_advance;
}

void Text(cairo_t* Cr, std::string_view Utf8, double X, double Y, double Size, TRgb Colour, bool Bold,
          double Alpha) {
  cairo_save(Cr);
  SelectFace(Cr, Size, Bold);
  const std::string S(Utf8);
  SetColour(Cr, Colour, Alpha);
  cairo_move_to(Cr, X, Y);
  cairo_show_text(Cr, S.c_str());
  cairo_restore(Cr);
}

void Label(cairo_t* Cr, std::string_view Utf8, double CX, double CY, double Size, TRgb Colour, bool Bold,
           double ShadowAlpha) {
  cairo_save(Cr);
  SelectFace(Cr, Size, Bold);
  const std::string S(Utf8);
  cairo_text_extents_t E;
  cairo_text_extents(Cr, S.c_str(), &E);
  // Centre on the capital height so labels with and without descenders line up.
  cairo_text_extents_t Cap;
  cairo_text_extents(Cr, "H", &Cap);
  // Centres the inked box, not the advance. With a width of 60 and a bearing of 2, a CX of 100
  // gives X 68, and the ink runs from 70 to 130.
  const double X = CX - E.width / 2 - E.x_bearing;
  const double Y = CY - Cap.y_bearing / 2;
  if (ShadowAlpha > 0) {
    const double D = std::max(1.0, Size / 14);
    // The farther copy goes first and is fainter: a ShadowAlpha of 0.9 gives 0.36, then 0.6.
    for (int i = 2; i >= 1; --i) {
      SetColour(Cr, Palette::Ink, ShadowAlpha / (i + 0.5));
      cairo_move_to(Cr, X + D * i * 0.8, Y + D * i);
      cairo_show_text(Cr, S.c_str());
    }
  }
  SetColour(Cr, Colour);
  cairo_move_to(Cr, X, Y);
  cairo_show_text(Cr, S.c_str());
  cairo_restore(Cr);
}

void ButtonPlate(cairo_t* Cr, double X, double Y, double W, double H, std::string_view Utf8, double FontSize) {
  const double R = std::min(10.0, H / 4);
  cairo_save(Cr);
  // Drop shadow to the lower right.
  for (int i = 4; i >= 1; --i) {
    RoundedRect(Cr, X + i * 0.9, Y + i * 1.1, W, H, R);
    SetColour(Cr, Palette::Ink, 0.10);
    cairo_fill(Cr);
  }
  // Body: steel, lighter at the top.
  cairo_pattern_t* Body = cairo_pattern_create_linear(X, Y, X + W * 0.3, Y + H);
  cairo_pattern_add_color_stop_rgb(Body, 0, 0.40, 0.46, 0.54);
  cairo_pattern_add_color_stop_rgb(Body, 0.5, 0.24, 0.29, 0.36);
  cairo_pattern_add_color_stop_rgb(Body, 1, 0.15, 0.18, 0.23);
  RoundedRect(Cr, X, Y, W, H, R);
  cairo_set_source(Cr, Body);
  cairo_fill_preserve(Cr);
  cairo_pattern_destroy(Body);
  cairo_set_line_width(Cr, 2);
  SetColour(Cr, Palette::Ink, 0.9);
  cairo_stroke(Cr);
  // Bevel: lit edge top and left, dark edge bottom and right.
  cairo_set_line_width(Cr, 1.5);
  RoundedRect(Cr, X + 2.5, Y + 2.5, W - 5, H - 5, R - 2);
  cairo_pattern_t* Bevel = cairo_pattern_create_linear(X, Y, X + W * 0.25, Y + H);
  cairo_pattern_add_color_stop_rgba(Bevel, 0, 0.85, 0.90, 0.95, 0.8);
  cairo_pattern_add_color_stop_rgba(Bevel, 0.5, 0.6, 0.65, 0.7, 0.15);
  cairo_pattern_add_color_stop_rgba(Bevel, 1, 0.0, 0.0, 0.0, 0.6);
  cairo_set_source(Cr, Bevel);
  cairo_stroke(Cr);
  cairo_pattern_destroy(Bevel);
  // Amber rule under the label area.
  if (H >= 40) {
    SetColour(Cr, Palette::Amber, 0.55);
    cairo_rectangle(Cr, X + W * 0.2, Y + H - 9, W * 0.6, 2);
    cairo_fill(Cr);
  }
  // Rivets in the corners.
  if (H >= 30) {
    const double Inset = std::min(8.0, H / 5);
    for (int i = 0; i < 4; ++i) {
      const double RX = (i % 2) ? X + W - Inset : X + Inset;
      const double RY = (i / 2) ? Y + H - Inset : Y + Inset;
      cairo_pattern_t* Rivet = cairo_pattern_create_radial(RX - 0.7, RY - 0.7, 0.2, RX, RY, 2.2);
      cairo_pattern_add_color_stop_rgb(Rivet, 0, 0.9, 0.92, 0.95);
      cairo_pattern_add_color_stop_rgb(Rivet, 1, 0.2, 0.22, 0.26);
      cairo_arc(Cr, RX, RY, 2.0, 0, 2 * M_PI);
      cairo_set_source(Cr, Rivet);
      cairo_fill(Cr);
      cairo_pattern_destroy(Rivet);
    }
  }
  cairo_restore(Cr);
  // The text goes up 2 pixels where the amber rule takes room below it.
  Label(Cr, Utf8, X + W / 2, Y + H / 2 - (H >= 40 ? 2 : 0), FontSize, {1.0, 0.93, 0.78}, true, 0.9);
}

void Blur(TCanvas& Canvas, int Radius, int Passes) {
  Canvas.Flush();
  const int W = Canvas.Width(), H = Canvas.Height();
  unsigned char* Data = cairo_image_surface_get_data(Canvas.Surface());
  const int Stride = cairo_image_surface_get_stride(Canvas.Surface());
  // Each line is copied here before it is overwritten, since the sums need the old values.
  std::vector<uint32_t> Line(static_cast<size_t>(std::max(W, H)));
  const int Window = 2 * Radius + 1;
  auto Pass = [&](int Count, int Length, auto Address) {
    for (int k = 0; k < Count; ++k) {
      for (int i = 0; i < Length; ++i) Line[static_cast<size_t>(i)] = *Address(k, i);
      for (int Channel = 0; Channel < 32; Channel += 8) {
        int Sum = 0;
        for (int i = -Radius; i <= Radius; ++i) {
          const int j = std::clamp(i, 0, Length - 1);
          Sum += static_cast<int>((Line[static_cast<size_t>(j)] >> Channel) & 0xFF);
        }
        for (int i = 0; i < Length; ++i) {
          uint32_t& Out = *Address(k, i);
          // Alpha is averaged like the colours, which are already multiplied by it. All quotients
          // are cut down the same way, so no colour can end up above its alpha.
          Out = (Out & ~(0xFFu << Channel)) | static_cast<uint32_t>(Sum / Window) << Channel;
          // Going from pixel 10 to 11 with Radius 3 adds pixel 14 and drops 7, so the cost per
          // pixel does not grow with Radius. Past either end the edge pixel is counted again.
          const int Add = std::min(i + Radius + 1, Length - 1);
          const int Drop = std::max(i - Radius, 0);
          Sum += static_cast<int>((Line[static_cast<size_t>(Add)] >> Channel) & 0xFF) -
                 static_cast<int>((Line[static_cast<size_t>(Drop)] >> Channel) & 0xFF);
        }
      }
    }
  };
  for (int p = 0; p < Passes; ++p) {
    // Rows first, then the columns of that result, which together average a square; repeated
    // passes bring it closer to a Gaussian.
    Pass(H, W, [&](int Y, int X) { return reinterpret_cast<uint32_t*>(Data + Y * Stride) + X; });
    Pass(W, H, [&](int X, int Y) { return reinterpret_cast<uint32_t*>(Data + Y * Stride) + X; });
  }
  Canvas.MarkDirty();
}

}  // namespace assets
