// Small interface pictures: the health gauge, the ticker panel, the cursor, the
// selection marks, the highlight bars and the low-detail placeholder.
#include <cmath>

#include "tools/assets/Art.h"

namespace assets {

void PaintLow(TCanvas& Canvas) {
  // Stands in for the effects and the logo when high graphics is off: a faint grey dot.
  cairo_t* Cr = Canvas.Cr();
  const double C = Canvas.Width() / 2.0;
  cairo_pattern_t* G = cairo_pattern_create_radial(C, C, 0, C, C, C);
  cairo_pattern_add_color_stop_rgba(G, 0, 0.75, 0.75, 0.75, 0.6);
  cairo_pattern_add_color_stop_rgba(G, 1, 0.75, 0.75, 0.75, 0);
  cairo_set_source(Cr, G);
  cairo_paint(Cr);
  cairo_pattern_destroy(G);
}

void PaintInfoPanel(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  // x 0..20: the empty gauge, a glass tube in a steel frame.
  cairo_pattern_t* Frame = cairo_pattern_create_linear(0, 0, 20, 0);
  cairo_pattern_add_color_stop_rgb(Frame, 0, 0.62, 0.67, 0.74);
  cairo_pattern_add_color_stop_rgb(Frame, 1, 0.18, 0.21, 0.26);
  RoundedRect(Cr, 0.5, 0.5, 19, 199, 6);
  cairo_set_source(Cr, Frame);
  cairo_fill(Cr);
  cairo_pattern_destroy(Frame);
  RoundedRect(Cr, 4, 4, 12, 196, 4);
  SetColour(Cr, {0.05, 0.06, 0.08}, 0.92);
  cairo_fill(Cr);
  SetColour(Cr, Palette::Amber, 0.35);
  cairo_set_line_width(Cr, 1);
  for (int y = 20; y < 200; y += 20) {
    cairo_move_to(Cr, 4, y + 0.5);
    cairo_line_to(Cr, 8, y + 0.5);
  }
  cairo_stroke(Cr);
  // x 20..40: the filling, drawn over the tube and moved down as health drops.
  cairo_pattern_t* Fill = cairo_pattern_create_linear(24, 0, 36, 0);
  cairo_pattern_add_color_stop_rgb(Fill, 0, 1.0, 0.55, 0.45);
  cairo_pattern_add_color_stop_rgb(Fill, 0.35, 0.88, 0.16, 0.14);
  cairo_pattern_add_color_stop_rgb(Fill, 1, 0.45, 0.05, 0.06);
  RoundedRect(Cr, 25, 3, 10, 197, 4);
  cairo_set_source(Cr, Fill);
  cairo_fill(Cr);
  cairo_pattern_destroy(Fill);
  SetColour(Cr, {0.2, 0.0, 0.0}, 0.45);
  for (int y = 12; y < 200; y += 10) {
    cairo_rectangle(Cr, 25, y, 10, 1);
  }
  cairo_fill(Cr);
  SetColour(Cr, {1, 1, 1}, 0.35);
  cairo_rectangle(Cr, 26.5, 5, 1.5, 194);
  cairo_fill(Cr);
}

// The ticker's panel. The game draws it at y 525 and writes one line of text from
// y 530, so the strip takes only the top 27 rows (screen rows 525 to 551) and stays
// above the gun icons; it is see-through enough to show a plane flying under it.
void PaintInfoText(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  const double W = Canvas.Width(), Top = 1, Bottom = 26, Mid = (Top + Bottom) / 2;
  // A dark glass strip whose right end is an angled tab with an amber edge.
  cairo_move_to(Cr, 0, Top);
  cairo_line_to(Cr, W - 16, Top);
  cairo_line_to(Cr, W - 2, Mid);
  cairo_line_to(Cr, W - 16, Bottom);
  cairo_line_to(Cr, 0, Bottom);
  cairo_close_path(Cr);
  cairo_pattern_t* G = cairo_pattern_create_linear(0, Top, 0, Bottom);
  cairo_pattern_add_color_stop_rgba(G, 0, 0.16, 0.20, 0.27, 0.66);
  cairo_pattern_add_color_stop_rgba(G, 1, 0.04, 0.06, 0.09, 0.72);
  cairo_set_source(Cr, G);
  cairo_fill_preserve(Cr);
  cairo_pattern_destroy(G);
  SetColour(Cr, Palette::Amber, 0.9);
  cairo_set_line_width(Cr, 1.5);
  cairo_stroke(Cr);
  // Three chevrons inside the tab point the way it slides.
  SetColour(Cr, Palette::Amber, 0.8);
  for (int i = 0; i < 3; ++i) {
    const double X = W - 36 + 7 * i;
    cairo_move_to(Cr, X, Mid - 5);
    cairo_line_to(Cr, X + 4, Mid);
    cairo_line_to(Cr, X, Mid + 5);
  }
  cairo_set_line_width(Cr, 1.8);
  cairo_stroke(Cr);
}

void PaintCursor(TCanvas& Canvas) {
  // A gun sight; the hot spot (10, 10) is its centre.
  cairo_t* Cr = Canvas.Cr();
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  for (int Pass = 0; Pass < 2; ++Pass) {
    if (Pass == 0) {
      SetColour(Cr, Palette::Ink, 0.85);
      cairo_set_line_width(Cr, 3.2);
    } else {
      SetColour(Cr, Palette::Amber);
      cairo_set_line_width(Cr, 1.4);
    }
    cairo_arc(Cr, 10.5, 10.5, 6.5, 0, 2 * M_PI);
    cairo_stroke(Cr);
    cairo_move_to(Cr, 10.5, 1.5);
    cairo_line_to(Cr, 10.5, 6);
    cairo_move_to(Cr, 10.5, 15);
    cairo_line_to(Cr, 10.5, 19.5);
    cairo_move_to(Cr, 1.5, 10.5);
    cairo_line_to(Cr, 6, 10.5);
    cairo_move_to(Cr, 15, 10.5);
    cairo_line_to(Cr, 19.5, 10.5);
    cairo_stroke(Cr);
  }
  SetColour(Cr, {1, 1, 1});
  cairo_arc(Cr, 10.5, 10.5, 1.2, 0, 2 * M_PI);
  cairo_fill(Cr);
}

void PaintPoint(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  for (int k = 0; k < 2; ++k) {
    const double C = 7.5 + 15 * k;
    cairo_arc(Cr, C, 7.5, 6.2, 0, 2 * M_PI);
    SetColour(Cr, Palette::Ink, 0.75);
    cairo_fill_preserve(Cr);
    SetColour(Cr, {0.85, 0.88, 0.92});
    cairo_set_line_width(Cr, 1.4);
    cairo_stroke(Cr);
    if (k == 1) {
      cairo_pattern_t* G = cairo_pattern_create_radial(C - 1, 6.5, 0.3, C, 7.5, 3.8);
      cairo_pattern_add_color_stop_rgb(G, 0, 1.0, 0.95, 0.75);
      cairo_pattern_add_color_stop_rgb(G, 1, 0.95, 0.60, 0.12);
      cairo_arc(Cr, C, 7.5, 3.6, 0, 2 * M_PI);
      cairo_set_source(Cr, G);
      cairo_fill(Cr);
      cairo_pattern_destroy(G);
    }
  }
}

namespace {

// A translucent amber bar that lets the text under it show through.
void HighlightBar(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  const double W = Canvas.Width(), H = Canvas.Height();
  cairo_pattern_t* G = cairo_pattern_create_linear(0, 0, W, 0);
  cairo_pattern_add_color_stop_rgba(G, 0, 1.0, 0.74, 0.25, 0.45);
  cairo_pattern_add_color_stop_rgba(G, 0.7, 1.0, 0.74, 0.25, 0.22);
  cairo_pattern_add_color_stop_rgba(G, 1, 1.0, 0.74, 0.25, 0.05);
  RoundedRect(Cr, 1, 1, W - 2, H - 2, 4);
  cairo_set_source(Cr, G);
  cairo_fill(Cr);
  cairo_pattern_destroy(G);
  SetColour(Cr, Palette::Amber, 0.95);
  cairo_rectangle(Cr, 1, 2, 3, H - 4);
  cairo_fill(Cr);
  SetColour(Cr, Palette::Amber, 0.5);
  cairo_rectangle(Cr, 4, H - 2, W * 0.8, 1);
  cairo_fill(Cr);
}

}  // namespace

void PaintMailHighlight(TCanvas& Canvas) { HighlightBar(Canvas); }
void PaintPicsHighlight(TCanvas& Canvas) { HighlightBar(Canvas); }

}  // namespace assets
