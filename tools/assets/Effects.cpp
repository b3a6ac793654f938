// Shots, bonuses, explosions, smoke, wreckage, the hit flash and the gun icons.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assets/Art.h"

namespace assets {
namespace {

// A glowing ellipse: white-hot core fading through Colour to nothing.
void Glow(cairo_t* Cr, double CX, double CY, double RX, double RY, TRgb Core, TRgb Colour, double Alpha = 1) {
  cairo_save(Cr);
  cairo_translate(Cr, CX, CY);
  cairo_scale(Cr, RX, RY);
  cairo_pattern_t* G = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(G, 0, Core.R, Core.G, Core.B, Alpha);
  cairo_pattern_add_color_stop_rgba(G, 0.35, Core.R, Core.G, Core.B, Alpha);
  cairo_pattern_add_color_stop_rgba(G, 0.6, Colour.R, Colour.G, Colour.B, 0.8 * Alpha);
  cairo_pattern_add_color_stop_rgba(G, 1, Colour.R, Colour.G, Colour.B, 0);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_set_source(Cr, G);
  cairo_fill(Cr);
  cairo_pattern_destroy(G);
  cairo_restore(Cr);
}

// A lit disc with a metal rim, ringed light and dark so it shows on any ground: the
// body of a bonus or a badge.
void Medallion(cairo_t* Cr, double CX, double CY, double R, TRgb Face) {
  SetColour(Cr, Palette::Ink, 0.35);
  cairo_arc(Cr, CX + 2, CY + 3, R, 0, 2 * M_PI);
  cairo_fill(Cr);
  SetColour(Cr, {1.0, 0.97, 0.85}, 0.8);
  cairo_arc(Cr, CX, CY, R + 3.2, 0, 2 * M_PI);
  cairo_fill(Cr);
  SetColour(Cr, Palette::Ink, 0.95);
  cairo_arc(Cr, CX, CY, R + 1.6, 0, 2 * M_PI);
  cairo_fill(Cr);
  cairo_pattern_t* Rim = cairo_pattern_create_linear(CX - R, CY - R, CX + R, CY + R);
  cairo_pattern_add_color_stop_rgb(Rim, 0, 0.95, 0.95, 0.92);
  cairo_pattern_add_color_stop_rgb(Rim, 1, 0.30, 0.32, 0.36);
  cairo_arc(Cr, CX, CY, R, 0, 2 * M_PI);
  cairo_set_source(Cr, Rim);
  cairo_fill(Cr);
  cairo_pattern_destroy(Rim);
  cairo_pattern_t* Body = cairo_pattern_create_radial(CX - R * 0.35, CY - R * 0.4, R * 0.1, CX, CY, R * 0.9);
  const TRgb Lit = Scale(Face, 1.35), Dark = Scale(Face, 0.6);
  cairo_pattern_add_color_stop_rgb(Body, 0, Lit.R, Lit.G, Lit.B);
  cairo_pattern_add_color_stop_rgb(Body, 1, Dark.R, Dark.G, Dark.B);
  cairo_arc(Cr, CX, CY, R * 0.84, 0, 2 * M_PI);
  cairo_set_source(Cr, Body);
  cairo_fill(Cr);
  cairo_pattern_destroy(Body);
}

// Upward rocket with its nose at (CX, Top), Length long.
void Rocket(cairo_t* Cr, double CX, double Top, double Length, double Width, bool Flame) {
  const double W = Width / 2;
  if (Flame) {
    Glow(Cr, CX, Top + Length + Length * 0.18, W * 1.4, Length * 0.35, {1, 0.98, 0.8}, Palette::Fire);
  }
  cairo_pattern_t* Body = cairo_pattern_create_linear(CX - W, 0, CX + W, 0);
  cairo_pattern_add_color_stop_rgb(Body, 0, 0.92, 0.92, 0.88);
  cairo_pattern_add_color_stop_rgb(Body, 1, 0.45, 0.47, 0.50);
  cairo_move_to(Cr, CX, Top);
  cairo_curve_to(Cr, CX + W, Top + Length * 0.15, CX + W, Top + Length * 0.25, CX + W, Top + Length * 0.35);
  cairo_line_to(Cr, CX + W, Top + Length);
  cairo_line_to(Cr, CX - W, Top + Length);
  cairo_line_to(Cr, CX - W, Top + Length * 0.35);
  cairo_curve_to(Cr, CX - W, Top + Length * 0.25, CX - W, Top + Length * 0.15, CX, Top);
  cairo_set_source(Cr, Body);
  cairo_fill(Cr);
  cairo_pattern_destroy(Body);
  SetColour(Cr, Palette::Carmine);
  cairo_move_to(Cr, CX, Top);
  cairo_curve_to(Cr, CX + W, Top + Length * 0.15, CX + W, Top + Length * 0.22, CX + W, Top + Length * 0.28);
  cairo_line_to(Cr, CX - W, Top + Length * 0.28);
  cairo_curve_to(Cr, CX - W, Top + Length * 0.22, CX - W, Top + Length * 0.15, CX, Top);
  cairo_fill(Cr);
  // Fins.
  SetColour(Cr, Palette::SteelDark);
  cairo_move_to(Cr, CX - W, Top + Length * 0.72);
  cairo_line_to(Cr, CX - W * 2, Top + Length);
  cairo_line_to(Cr, CX - W, Top + Length);
  cairo_close_path(Cr);
  cairo_move_to(Cr, CX + W, Top + Length * 0.72);
  cairo_line_to(Cr, CX + W * 2, Top + Length);
  cairo_line_to(Cr, CX + W, Top + Length);
  cairo_close_path(Cr);
  cairo_fill(Cr);
}

// A bullet lying on its side, nose to the right, for the gun icons.
void Cartridge(cairo_t* Cr, double X, double CY, double Length, double Width, TRgb Tip) {
  const double H = Width / 2;
  cairo_pattern_t* Brass = cairo_pattern_create_linear(0, CY - H, 0, CY + H);
  cairo_pattern_add_color_stop_rgb(Brass, 0, 1.0, 0.88, 0.55);
  cairo_pattern_add_color_stop_rgb(Brass, 1, 0.55, 0.40, 0.15);
  cairo_rectangle(Cr, X, CY - H, Length * 0.62, Width);
  cairo_set_source(Cr, Brass);
  cairo_fill(Cr);
  cairo_pattern_destroy(Brass);
  cairo_pattern_t* Head = cairo_pattern_create_linear(0, CY - H, 0, CY + H);
  const TRgb Lit = Scale(Tip, 1.4), Dark = Scale(Tip, 0.6);
  cairo_pattern_add_color_stop_rgb(Head, 0, Lit.R, Lit.G, Lit.B);
  cairo_pattern_add_color_stop_rgb(Head, 1, Dark.R, Dark.G, Dark.B);
  cairo_move_to(Cr, X + Length * 0.62, CY - H * 0.9);
  cairo_curve_to(Cr, X + Length * 0.85, CY - H * 0.9, X + Length, CY - H * 0.2, X + Length, CY);
  cairo_curve_to(Cr, X + Length, CY + H * 0.2, X + Length * 0.85, CY + H * 0.9, X + Length * 0.62, CY + H * 0.9);
  cairo_close_path(Cr);
  cairo_set_source(Cr, Head);
  cairo_fill(Cr);
  cairo_pattern_destroy(Head);
}

TRgb FireRamp(double T) {
  // 0 smoke, 1 white heat.
  static const TRgb Stops[] = {{0.20, 0.19, 0.18}, {0.42, 0.20, 0.10}, {0.86, 0.30, 0.06},
                               {1.00, 0.58, 0.12}, {1.00, 0.86, 0.40}, {1.00, 0.98, 0.88}};
  const double S = Clamp01(T) * 5;
  const int I = std::min(4, static_cast<int>(S));
  return Mix(Stops[I], Stops[I + 1], S - I);
}

}  // namespace

namespace {

// A shot: a dark rim round a saturated core with a white-hot middle, so it shows on
// bright snow and fog as well as on dark woods.
void Shot(cairo_t* Cr, double CX, double CY, double RX, double RY, TRgb Colour) {
  cairo_save(Cr);
  cairo_translate(Cr, CX, CY);
  cairo_scale(Cr, RX + 1.3, RY + 1.3);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(Cr);
  SetColour(Cr, Palette::Ink, 0.9);
  cairo_fill(Cr);
  cairo_save(Cr);
  cairo_translate(Cr, CX, CY);
  cairo_scale(Cr, RX, RY);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(Cr);
  SetColour(Cr, Colour);
  cairo_fill(Cr);
  Glow(Cr, CX, CY - RY * 0.15, RX * 0.6, RY * 0.7, {1, 1, 0.95}, Colour);
}

}  // namespace

void PaintBullet(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  // 0: yellow tracer; 1: thin fast cyan tracer; 2: orange pellet; 3: heavy red slug.
  Shot(Cr, 5, 10, 2.4, 7.6, {1.0, 0.86, 0.10});
  Shot(Cr, 15, 10, 1.7, 8.2, {0.20, 0.90, 1.00});
  Shot(Cr, 25, 10, 3.3, 5.0, {1.0, 0.50, 0.05});
  Shot(Cr, 35, 10, 3.0, 7.8, {1.0, 0.18, 0.10});
  // 4: a rocket, nose up, flame below, on a dark rim.
  SetColour(Cr, Palette::Ink, 0.85);
  RoundedRect(Cr, 42, 0.5, 6, 15, 2.5);
  cairo_fill(Cr);
  Rocket(Cr, 45, 1, 13, 3.6, true);
}

void PaintBonus(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  // Repair: a white wrench on green.
  Medallion(Cr, 32, 32, 26, {0.22, 0.55, 0.26});
  cairo_save(Cr);
  cairo_translate(Cr, 32, 32);
  cairo_rotate(Cr, -M_PI / 4);
  SetColour(Cr, Palette::Ink, 0.4);
  for (int Pass = 0; Pass < 2; ++Pass) {
    const double O = Pass == 0 ? 1.5 : 0;
    if (Pass == 1) SetColour(Cr, Palette::White);
    cairo_rectangle(Cr, -3 + O, -9 + O, 6, 20);
    cairo_fill(Cr);
    cairo_arc(Cr, O, -11 + O, 7, 0, 2 * M_PI);
    cairo_arc(Cr, O, 13 + O, 5, 0, 2 * M_PI);
    cairo_fill(Cr);
  }
  SetColour(Cr, {0.22, 0.55, 0.26});
  cairo_rectangle(Cr, -2.5, -19, 5, 8);
  cairo_fill(Cr);
  cairo_restore(Cr);
  // Money: a gold coin marked "Ls".
  Medallion(Cr, 96, 32, 26, {0.85, 0.66, 0.16});
  SetColour(Cr, {0.55, 0.40, 0.08}, 0.8);
  cairo_set_line_width(Cr, 1.2);
  cairo_arc(Cr, 96, 32, 18, 0, 2 * M_PI);
  cairo_stroke(Cr);
  Label(Cr, "Ls", 96, 32, 19, {1.0, 0.95, 0.70}, true, 0.7);
  // Barrage: three rockets on red.
  Medallion(Cr, 160, 32, 26, {0.70, 0.14, 0.12});
  Rocket(Cr, 150, 20, 18, 4.4, false);
  Rocket(Cr, 160, 13, 20, 4.8, false);
  Rocket(Cr, 170, 20, 18, 4.4, false);
}

void PaintExplode(TCanvas& Canvas) {
  // Frame radius, heat and how far the ball has broken into smoke.
  const double Radius[4] = {26, 42, 54, 60};
  const double Heat[4] = {1.25, 1.05, 0.72, 0.42};
  const double Break[4] = {0, 0, 0.25, 0.55};
  Canvas.Flush();
  for (int k = 0; k < 4; ++k) {
    const uint32_t Seed = 500u + static_cast<uint32_t>(k);
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        const double U = x + 0.5 - 64, V = y + 0.5 - 64;
        const double N = Fbm((x + 40 * k) / 18.0, y / 18.0, 4, Seed);
        const double D = std::sqrt(U * U + V * V) / Radius[k];
        const double Body = 1 - D + 0.55 * (N - 0.5);
        if (Body <= 0) {
          Canvas.Put(128 * k + x, y, {}, 0);
          continue;
        }
        double A = SmoothStep(0, 0.18, Body);
        A *= 1 - Break[k] * SmoothStep(0.35, 0.75, Noise(x / 9.0, y / 9.0, Seed + 9) + (1 - Body) * 0.4);
        // Hotter inside; the upper left of the smoke catches the light.
        double T = (Body * 1.6 + 0.5 * (N - 0.5)) * Heat[k];
        TRgb C = FireRamp(T);
        if (T < 0.25) C = Scale(C, 1 + 0.45 * Clamp01(-(U + V) / (2 * Radius[k])));
        Canvas.Put(128 * k + x, y, C, A);
      }
    }
  }
  Canvas.MarkDirty();
}

void PaintSmoke(TCanvas& Canvas) {
  Canvas.Flush();
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      const double U = (x + 0.5 - 25) / 25, V = (y + 0.5 - 25) / 25;
      const double N = Fbm(x / 9.0, y / 9.0, 4, 611);
      const double Body = 1 - std::sqrt(U * U + V * V) * 1.15 + 0.5 * (N - 0.5);
      const double A = 0.85 * SmoothStep(0, 0.6, Body);
      const double Light = Clamp01(0.5 - (U + V) * 0.35 + (N - 0.5) * 0.6);
      Canvas.Put(x, y, Mix({0.30, 0.30, 0.31}, {0.72, 0.72, 0.70}, Light), A);
    }
  }
  Canvas.MarkDirty();
}

void PaintParts(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  TRandom Rng(77);
  const TRgb Paint[3] = {Palette::Olive, Palette::Steel, {0.32, 0.30, 0.28}};
  for (int k = 0; k < 3; ++k) {
    const double CX = 20 * k + 10, CY = 10;
    std::vector<std::pair<double, double>> P;
    const int N = 7 + k;
    for (int i = 0; i < N; ++i) {
      const double A = 2 * M_PI * i / N + Rng.Range(-0.25, 0.25);
      const double R = Rng.Range(3.5, 8.5);
      P.push_back({CX + R * std::cos(A), CY + R * std::sin(A) * (k == 1 ? 0.55 : 1)});
    }
    for (int Pass = 0; Pass < 2; ++Pass) {
      cairo_new_path(Cr);
      for (const auto& [X, Y] : P) cairo_line_to(Cr, X + (Pass == 0 ? 1 : 0), Y + (Pass == 0 ? 1.2 : 0));
      cairo_close_path(Cr);
      if (Pass == 0) {
        SetColour(Cr, Palette::Ink, 0.5);
        cairo_fill(Cr);
        continue;
      }
      cairo_pattern_t* G = cairo_pattern_create_linear(CX - 8, CY - 8, CX + 8, CY + 8);
      const TRgb Lit = Scale(Paint[k], 1.5), Dark = Scale(Paint[k], 0.55);
      cairo_pattern_add_color_stop_rgb(G, 0, Lit.R, Lit.G, Lit.B);
      cairo_pattern_add_color_stop_rgb(G, 1, Dark.R, Dark.G, Dark.B);
      cairo_set_source(Cr, G);
      cairo_fill_preserve(Cr);
      cairo_pattern_destroy(G);
      SetColour(Cr, Palette::Ink, 0.8);
      cairo_set_line_width(Cr, 0.8);
      cairo_stroke(Cr);
    }
    // Scorch and a glowing torn edge.
    Glow(Cr, CX + 2, CY + 1, 3.5, 3.0, {1, 0.8, 0.4}, Palette::Fire, 0.7);
    SetColour(Cr, Palette::Ink, 0.6);
    cairo_set_line_width(Cr, 1);
    cairo_move_to(Cr, CX - 4, CY - 2);
    cairo_line_to(Cr, CX + 3, CY + 3);
    cairo_stroke(Cr);
  }
}

void PaintGet(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  const double C = Canvas.Width() / 2.0;
  Glow(Cr, C, C, C, C, {1, 0.95, 0.7}, Palette::Fire, 0.75);
  // Eight sparks of different lengths.
  TRandom Rng(31);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 8; ++i) {
    const double A = i * M_PI / 4 + Rng.Range(-0.2, 0.2);
    const double L = Rng.Range(11, 19);
    cairo_pattern_t* G = cairo_pattern_create_linear(C, C, C + L * std::cos(A), C + L * std::sin(A));
    cairo_pattern_add_color_stop_rgba(G, 0, 1, 1, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(G, 1, 1, 0.7, 0.2, 0);
    cairo_set_source(Cr, G);
    cairo_set_line_width(Cr, 2.2);
    cairo_move_to(Cr, C, C);
    cairo_line_to(Cr, C + L * std::cos(A), C + L * std::sin(A));
    cairo_stroke(Cr);
    cairo_pattern_destroy(G);
  }
  Glow(Cr, C, C, 7, 7, {1, 1, 1}, {1, 0.9, 0.5});
}

// Gun icons. The game draws them at the bottom edge with only their upper 40 rows on
// screen (49 when raised) and writes the ammunition count over rows 15 to 35, so the
// key number and the shot sit in the top 14 rows and the middle is kept plain.
void PaintGuns(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  for (int g = 0; g < 5; ++g) {
    const double X = 50.0 * g;
    cairo_pattern_t* Body = cairo_pattern_create_linear(X, 0, X + 20, 50);
    cairo_pattern_add_color_stop_rgba(Body, 0, 0.24, 0.28, 0.35, 0.95);
    cairo_pattern_add_color_stop_rgba(Body, 1, 0.07, 0.09, 0.12, 0.95);
    RoundedRect(Cr, X + 2, 1, 46, 54, 7);
    cairo_set_source(Cr, Body);
    cairo_fill_preserve(Cr);
    cairo_pattern_destroy(Body);
    SetColour(Cr, Palette::Amber, 0.75);
    cairo_set_line_width(Cr, 1.5);
    cairo_stroke(Cr);
    // The key that selects it, on an amber tab in the upper left corner.
    RoundedRect(Cr, X + 4, 3, 12, 12, 2.5);
    SetColour(Cr, Palette::Amber, 0.95);
    cairo_fill(Cr);
    Label(Cr, std::to_string(g + 1), X + 10, 9, 10, Palette::Ink, true, 0);
    // The gun's shot along the top, right of the key.
    switch (g) {
      case 0: Cartridge(Cr, X + 19, 8.5, 24, 6, {0.75, 0.45, 0.2}); break;
      case 1:
        Cartridge(Cr, X + 19, 6, 20, 4, {0.7, 0.7, 0.75});
        Cartridge(Cr, X + 23, 11, 20, 4, {0.7, 0.7, 0.75});
        break;
      case 2:
        for (int i = 0; i < 3; ++i) Glow(Cr, X + 23 + 9 * i, 8.5 + (i == 1 ? -1.5 : 1), 4, 4, {1, 0.95, 0.8}, Palette::Fire);
        break;
      case 3:
        Cartridge(Cr, X + 18, 6, 15, 5, {0.8, 0.2, 0.12});
        Cartridge(Cr, X + 29, 11, 15, 5, {0.8, 0.2, 0.12});
        break;
      default:
        cairo_save(Cr);
        cairo_translate(Cr, X + 31, 8.5);
        cairo_rotate(Cr, M_PI / 2);
        Rocket(Cr, 0, -13, 22, 5, true);
        cairo_restore(Cr);
        break;
    }
    // A thin rule under the top row, above the count.
    SetColour(Cr, Palette::Amber, 0.3);
    cairo_rectangle(Cr, X + 6, 16.5, 38, 1);
    cairo_fill(Cr);
  }
}

}  // namespace assets
