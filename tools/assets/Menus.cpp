// Full-screen menu pictures and their buttons. The scenes are built from the game's
// own sea, islands, clouds and planes, so the menus and the game share one look.
// Buttons are painted where the menus react to the mouse.
#include <cmath>
#include <string>
#include <vector>

#include "tools/assets/Art.h"

namespace assets {
namespace {

// X and Y give the island's centre on the canvas, not its corner. Scale is relative to a side of
// 400 pixels, so 1.1 paints a 440-pixel square, and Angle is in radians, turning clockwise because
// y grows downwards.
struct TIslandPlace {
  int Region, Variant;
  double X, Y, Scale, Angle;
};

// X and Y are the upper left corner of the cloud, unlike an island's centre. Kind selects a
// 200-pixel column of the 600-pixel cloud sheet, so it must be 0, 1 or 2; at Scale 1 a cloud
// covers 200 by 200 pixels.
struct TCloudPlace {
  int Kind;
  double X, Y, Scale, Alpha;
};

// The island is painted at the size it is shown, never scaled up.
void PlaceIsland(cairo_t* Cr, const TIslandPlace& P) {
  const int Size = static_cast<int>(std::lround(400 * P.Scale));
  TCanvas Island(Size, Size);
  PaintIsland(Island, 0, 0, Size, P.Region, P.Variant);
  cairo_save(Cr);
  cairo_translate(Cr, P.X, P.Y);
  cairo_rotate(Cr, P.Angle);
  // Drawing from minus half the size puts the island's middle on the origin, so the rotation turns
  // it about (X, Y) instead of swinging it around a corner.
  cairo_set_source_surface(Cr, Island.Surface(), -Size / 2.0, -Size / 2.0);
  cairo_paint(Cr);
  cairo_restore(Cr);
}

void PlaceClouds(cairo_t* Cr, const std::vector<TCloudPlace>& Places) {
  TCanvas Clouds(600, 200);
  PaintClouds(Clouds);
  for (const TCloudPlace& P : Places) {
    cairo_save(Cr);
    cairo_translate(Cr, P.X, P.Y);
    cairo_scale(Cr, P.Scale, P.Scale);
    // The clip lies in the scaled coordinates, so it cuts out exactly one cell at any Scale.
    // Without it the neighbouring cloud kinds would show beside the wanted one; cairo_restore
    // drops it again before the next cloud.
    cairo_rectangle(Cr, 0, 0, 200, 200);
    cairo_clip(Cr);
    // Shifting the sheet left brings the wanted cell under the clip: Kind 2 moves it by 400, so
    // its columns 400 to 599 land on 0 to 199.
    cairo_set_source_surface(Cr, Clouds.Surface(), -200.0 * P.Kind, 0);
    cairo_paint_with_alpha(Cr, P.Alpha);
    cairo_restore(Cr);
  }
}

struct TPlanePlace {
  int Kind;
  double X, Y, Scale, Bank, Heading;
};

// Planes high above the sea: each casts a soft shadow far to the lower right.
void PlacePlanes(TCanvas& Canvas, const std::vector<TPlanePlace>& Planes, double ShadowDX, double ShadowDY) {
  // All planes go onto one transparent layer first. Their shadows then come from the joint outline
  // and lie below every plane, so no shadow falls on a neighbouring plane.
  TCanvas Layer(Canvas.Width(), Canvas.Height());
  for (const TPlanePlace& P : Planes) PaintPlaneAt(Layer.Cr(), P.Kind, P.X, P.Y, P.Scale, P.Bank, P.Heading);
  TCanvas Shadow(Canvas.Width(), Canvas.Height());
  cairo_set_source_rgba(Shadow.Cr(), 0.02, 0.05, 0.10, 1);
  // Only the layer's alpha counts here: the dark blue is poured through the planes' outline, moved
  // by the shadow offset.
  cairo_mask_surface(Shadow.Cr(), Layer.Surface(), ShadowDX, ShadowDY);
  Blur(Shadow, 3, 2);
  cairo_t* Cr = Canvas.Cr();
  cairo_set_source_surface(Cr, Shadow.Surface(), 0, 0);
  cairo_paint_with_alpha(Cr, 0.35);
  cairo_set_source_surface(Cr, Layer.Surface(), 0, 0);
  cairo_paint(Cr);
}

// Darkens the edges of the whole picture.
void Vignette(cairo_t* Cr, double W, double H, double Strength) {
  // On an 800 by 600 picture the centre stays clear out to 210 pixels and full strength would come
  // at 600. The corners are 500 pixels away, so they get (500 - 210) / (600 - 210), about 0.74 of
  // Strength.
  cairo_pattern_t* G = cairo_pattern_create_radial(W / 2, H / 2, H * 0.35, W / 2, H / 2, W * 0.75);
  cairo_pattern_add_color_stop_rgba(G, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(G, 1, 0.01, 0.02, 0.05, Strength);
  cairo_set_source(Cr, G);
  cairo_paint(Cr);
  cairo_pattern_destroy(G);
}

// Dims everything painted so far by the same amount, so it has to follow Scene and precede the
// panels and texts that should stay bright.
void Shade(cairo_t* Cr, double Alpha) {
  SetColour(Cr, {0.02, 0.04, 0.08}, Alpha);
  cairo_paint(Cr);
}

// A dark glass panel with a thin lit frame, for text the game writes over it.
void Panel(cairo_t* Cr, double X, double Y, double W, double H, double Alpha = 0.72) {
  cairo_save(Cr);
  RoundedRect(Cr, X + 3, Y + 4, W, H, 10);
  SetColour(Cr, Palette::Ink, 0.35);
  cairo_fill(Cr);
  RoundedRect(Cr, X, Y, W, H, 10);
  cairo_pattern_t* G = cairo_pattern_create_linear(X, Y, X, Y + H);
  cairo_pattern_add_color_stop_rgba(G, 0, 0.10, 0.14, 0.20, Alpha);
  cairo_pattern_add_color_stop_rgba(G, 1, 0.03, 0.05, 0.08, Alpha + 0.08);
  cairo_set_source(Cr, G);
  // The outline is kept for the frame, which is stroked along the same path below.
  cairo_fill_preserve(Cr);
  cairo_pattern_destroy(G);
  cairo_pattern_t* Edge = cairo_pattern_create_linear(X, Y, X + W * 0.3, Y + H);
  cairo_pattern_add_color_stop_rgba(Edge, 0, 0.85, 0.88, 0.92, 0.7);
  cairo_pattern_add_color_stop_rgba(Edge, 1, 0.40, 0.45, 0.52, 0.35);
  cairo_set_source(Cr, Edge);
  cairo_set_line_width(Cr, 1.5);
  cairo_stroke(Cr);
  cairo_pattern_destroy(Edge);
  // Amber corner ticks.
  SetColour(Cr, Palette::Amber, 0.85);
  cairo_set_line_width(Cr, 2);
  const double L = 14;
  cairo_move_to(Cr, X + 4, Y + 4 + L);
  cairo_line_to(Cr, X + 4, Y + 4);
  cairo_line_to(Cr, X + 4 + L, Y + 4);
  cairo_move_to(Cr, X + W - 4 - L, Y + H - 4);
  cairo_line_to(Cr, X + W - 4, Y + H - 4);
  cairo_line_to(Cr, X + W - 4, Y + H - 4 - L);
  cairo_stroke(Cr);
  cairo_restore(Cr);
}

// The title in big metal letters with an amber edge, centred on (CX, CY).
void Title(cairo_t* Cr, const char* Utf8, double CX, double CY, double Size, double Spacing) {
  cairo_save(Cr);
  cairo_select_font_face(Cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(Cr, Size);
  // Letter by letter, so the title can be spaced out.
  std::vector<std::string> Letters;
  // The lead byte tells how many bytes a UTF-8 character takes: 110xxxxx means two and 1110xxxx
  // three, so "ē" (C4 93) stays whole. Anything else is taken as one byte, so titles must keep to
  // characters of at most three bytes.
  for (const char* P = Utf8; *P;) {
    int N = 1;
    if ((*P & 0xE0) == 0xC0) N = 2;
    if ((*P & 0xF0) == 0xE0) N = 3;
    Letters.emplace_back(P, N);
    P += N;
  }
  double Total = 0;
  std::vector<double> Advance;
  for (const std::string& L : Letters) {
    cairo_text_extents_t E;
    cairo_text_extents(Cr, L.c_str(), &E);
    Advance.push_back(E.x_advance);
    Total += E.x_advance + Spacing;
  }
  // The loop adds a gap after every letter, but the last one needs none. KORVALA with a Spacing of
  // 10 keeps six gaps, 60 pixels; without this the title would sit half a gap too far left.
  Total -= Spacing;
  cairo_text_extents_t Cap;
  cairo_text_extents(Cr, "K", &Cap);
  // The bearing of a capital is negative, as it rises above the baseline. A K 80 pixels high gives
  // -80, so the baseline goes 40 below CY and the capitals are centred on it.
  const double Baseline = CY - Cap.y_bearing / 2;
  double X = CX - Total / 2;
  cairo_new_path(Cr);
  for (size_t i = 0; i < Letters.size(); ++i) {
    cairo_move_to(Cr, X, Baseline);
    cairo_text_path(Cr, Letters[i].c_str());
    X += Advance[i] + Spacing;
  }
  // The copy is in user coordinates, so the same letters can be replayed under the shifted matrix
  // for the shadow and again in place. It belongs to this function and is freed at the end.
  cairo_path_t* Path = cairo_copy_path(Cr);
  // Shadow towards the lower right.
  cairo_save(Cr);
  for (int i = 6; i >= 1; --i) {
    cairo_new_path(Cr);
    // The shifts add up inside the save: the sixth copy lies 4.8 pixels right and 6 down. Where
    // all six overlap, the layers of 0.16 build up to about 0.65.
    cairo_translate(Cr, 0.8, 1);
    cairo_append_path(Cr, Path);
    SetColour(Cr, Palette::Ink, 0.16);
    cairo_fill(Cr);
  }
  cairo_restore(Cr);
  cairo_new_path(Cr);
  cairo_append_path(Cr, Path);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  // The stroke straddles the outline and the metal fill then covers its inner half, so about Size
  // / 24 of dark edge stays visible, 4.6 pixels at size 110.
  cairo_set_line_width(Cr, Size / 12);
  SetColour(Cr, Palette::Ink);
  cairo_stroke_preserve(Cr);
  cairo_pattern_t* Metal = cairo_pattern_create_linear(0, CY - Size / 2, 0, CY + Size / 2);
  cairo_pattern_add_color_stop_rgb(Metal, 0, 1.0, 0.97, 0.88);
  cairo_pattern_add_color_stop_rgb(Metal, 0.45, 1.0, 0.80, 0.38);
  cairo_pattern_add_color_stop_rgb(Metal, 0.5, 0.86, 0.52, 0.16);
  cairo_pattern_add_color_stop_rgb(Metal, 1, 0.98, 0.74, 0.30);
  cairo_set_source(Cr, Metal);
  cairo_fill(Cr);
  cairo_pattern_destroy(Metal);
  cairo_path_destroy(Path);
  cairo_restore(Cr);
}

// The game's sea with islands, clouds and planes; shared by the menu scenes.
void Scene(TCanvas& Canvas, const std::vector<TIslandPlace>& Islands, const std::vector<TCloudPlace>& Clouds,
           const std::vector<TPlanePlace>& Planes) {
  // The order follows the height: water, islands, plane shadows and planes, then clouds over all
  // of it. PaintWater also paints the 1000 by 1200 picture of the list, so it must cope with
  // either canvas size.
  PaintWater(Canvas);
  for (const TIslandPlace& I : Islands) PlaceIsland(Canvas.Cr(), I);
  PlacePlanes(Canvas, Planes, 38, 52);
  PlaceClouds(Canvas.Cr(), Clouds);
}

// A button picture: transparent, with a plate centred on (CX, CY) of the picture.
void Button(TCanvas& Canvas, double CX, double CY, double W, double H, const char* Utf8, double Size) {
  ButtonPlate(Canvas.Cr(), CX - W / 2, CY - H / 2, W, H, Utf8, Size);
}

}  // namespace

void PaintStudio(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  cairo_pattern_t* G = cairo_pattern_create_radial(400, 270, 20, 400, 300, 520);
  cairo_pattern_add_color_stop_rgb(G, 0, 0.13, 0.18, 0.27);
  cairo_pattern_add_color_stop_rgb(G, 1, 0.01, 0.02, 0.04);
  cairo_set_source(Cr, G);
  cairo_paint(Cr);
  cairo_pattern_destroy(G);
  // The studio's mark: an eight-pointed star in a ring, lit from the upper left.
  const double CX = 400, CY = 225;
  cairo_set_line_width(Cr, 4);
  SetColour(Cr, Palette::Amber, 0.9);
  cairo_arc(Cr, CX, CY, 78, 0, 2 * M_PI);
  cairo_stroke(Cr);
  SetColour(Cr, Palette::Amber, 0.35);
  cairo_set_line_width(Cr, 1.5);
  cairo_arc(Cr, CX, CY, 88, 0, 2 * M_PI);
  cairo_stroke(Cr);
  for (int i = 0; i < 8; ++i) {
    // Rays start straight up, since y grows downwards, and go clockwise in steps of 45 degrees.
    // Even rays are long (70) and odd ones short (46), and both end inside the ring of radius 78.
    const double A = i * M_PI / 4 - M_PI / 2;
    const double L = i % 2 ? 46 : 70, W = i % 2 ? 9 : 13;
    const double TX = CX + L * std::cos(A), TY = CY + L * std::sin(A);
    const double LX = CX + W * std::cos(A - M_PI / 2), LY = CY + W * std::sin(A - M_PI / 2);
    const double RX = CX + W * std::cos(A + M_PI / 2), RY = CY + W * std::sin(A + M_PI / 2);
    // Each ray has a lit half and a shaded half.
    const bool LeftLit = std::cos(A - M_PI / 2) * TLight::X + std::sin(A - M_PI / 2) * TLight::Y > 0;
    // The left half is lit when its side direction has a positive product with TLight. The right
    // half takes the other colour, so each ray has exactly one bright side.
    SetColour(Cr, LeftLit ? TRgb{1.0, 0.90, 0.62} : TRgb{0.72, 0.45, 0.12});
    cairo_move_to(Cr, CX, CY);
    cairo_line_to(Cr, LX, LY);
    cairo_line_to(Cr, TX, TY);
    cairo_close_path(Cr);
    cairo_fill(Cr);
    SetColour(Cr, LeftLit ? TRgb{0.72, 0.45, 0.12} : TRgb{1.0, 0.90, 0.62});
    cairo_move_to(Cr, CX, CY);
    cairo_line_to(Cr, RX, RY);
    cairo_line_to(Cr, TX, TY);
    cairo_close_path(Cr);
    cairo_fill(Cr);
  }
  Title(Cr, "STELOR", 400, 385, 64, 14);
  Label(Cr, "spēļu studija", 400, 440, 22, {0.80, 0.84, 0.90}, false, 0.5);
  SetColour(Cr, Palette::Amber, 0.6);
  cairo_rectangle(Cr, 300, 468, 200, 1.5);
  cairo_fill(Cr);
  Label(Cr, "piedāvā", 400, 500, 17, {0.62, 0.66, 0.72}, false, 0.4);
}

void PaintLogo(TCanvas& Canvas) {
  Scene(Canvas,
        {{0, 1, 150, 470, 1.1, 0.4}, {1, 2, 690, 140, 0.9, 2.1}, {2, 0, 720, 560, 0.7, 1.0}},
        {{0, -60, 300, 1.6, 0.85}, {0, 560, -40, 1.4, 0.8}, {2, 300, 420, 1.5, 0.5}},
        {{-1, 400, 400, 2.3, 0.0, 0.0}, {-1, 250, 470, 1.5, -0.15, -0.08}, {-1, 550, 470, 1.5, 0.15, 0.08}});
  cairo_t* Cr = Canvas.Cr();
  Vignette(Cr, 800, 600, 0.75);
  // The band rises from nothing at y 90 to 0.55 at 190 and falls back to nothing at 290, so its
  // rectangle leaves no visible edge. It goes on before the texts, to calm the sea behind them
  // without dimming the letters.
  cairo_pattern_t* Band = cairo_pattern_create_linear(0, 90, 0, 290);
  cairo_pattern_add_color_stop_rgba(Band, 0, 0.02, 0.04, 0.08, 0);
  cairo_pattern_add_color_stop_rgba(Band, 0.5, 0.02, 0.04, 0.08, 0.55);
  cairo_pattern_add_color_stop_rgba(Band, 1, 0.02, 0.04, 0.08, 0);
  cairo_set_source(Cr, Band);
  cairo_rectangle(Cr, 0, 90, 800, 200);
  cairo_fill(Cr);
  cairo_pattern_destroy(Band);
  Title(Cr, "KORVALA", 400, 180, 110, 10);
  Label(Cr, "Debesis virs salām", 400, 262, 24, {0.92, 0.93, 0.95}, false, 0.9);
}

void PaintMenu(TCanvas& Canvas) {
  Scene(Canvas,
        {{0, 0, 170, 420, 1.2, 0.9}, {3, 1, 90, 90, 0.8, 2.6}, {1, 3, 620, 620, 0.9, 0.2}},
        {{0, 200, 470, 1.2, 0.8}, {1, -80, 200, 1.3, 0.45}, {0, 640, -60, 1.2, 0.7}},
        {{-1, 190, 300, 1.9, -0.35, -0.45}, {0, 300, 130, 0.9, 0.1, 2.9}, {2, 90, 175, 0.8, 0.0, 2.7}});
  cairo_t* Cr = Canvas.Cr();
  Vignette(Cr, 800, 600, 0.7);
  Title(Cr, "KORVALA", 175, 52, 46, 5);
  // The panel behind the buttons and the profile list.
  Panel(Cr, 352, 118, 424, 404, 0.55);
  SetColour(Cr, Palette::Amber, 0.5);
  cairo_rectangle(Cr, 380, 138, 368, 1);
  cairo_fill(Cr);
  Text(Cr, "Eskadriļa gatava", 384, 133, 12, {0.75, 0.80, 0.86}, false, 0.9);
}

void PaintMails(TCanvas& Canvas) {
  Scene(Canvas, {{0, 2, 560, 300, 1.5, 1.2}}, {{1, 0, 0, 3.0, 0.5}}, {});
  cairo_t* Cr = Canvas.Cr();
  Shade(Cr, 0.45);
  Panel(Cr, 22, 24, 296, 340, 0.7);
  Panel(Cr, 324, 28, 458, 346, 0.7);
  Panel(Cr, 304, 388, 480, 146, 0.7);
  Text(Cr, "Vēstules", 40, 354, 13, Palette::Amber, true, 0.9);
  // The back button, where the mails screen takes the click.
  ButtonPlate(Cr, 35, 543, 162, 43, "Atpakaļ", 20);
}

void PaintShop(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  // A briefing map: the sea and islands under a paper tint and a grid.
  Scene(Canvas, {{0, 3, 200, 380, 0.8, 0.3}, {1, 0, 430, 250, 0.7, 1.9}, {2, 2, 640, 140, 0.6, 0.8}}, {}, {});
  SetColour(Cr, {0.86, 0.78, 0.58}, 0.38);
  cairo_paint(Cr);
  SetColour(Cr, {0.20, 0.18, 0.12}, 0.25);
  cairo_set_line_width(Cr, 1);
  for (int X = 0; X <= 800; X += 50) {
    cairo_move_to(Cr, X + 0.5, 0);
    cairo_line_to(Cr, X + 0.5, 600);
  }
  for (int Y = 0; Y <= 600; Y += 50) {
    cairo_move_to(Cr, 0, Y + 0.5);
    cairo_line_to(Cr, 800, Y + 0.5);
  }
  // The whole grid is one path and one stroke, so crossings are no darker than the lines. The
  // half-pixel offsets above keep each one-pixel line inside a single row or column.
  cairo_stroke(Cr);
  // The route: dashed red line with a target ring.
  SetColour(Cr, Palette::Carmine, 0.9);
  cairo_set_line_width(Cr, 4);
  const double Dash[] = {14, 9};
  cairo_set_dash(Cr, Dash, 2, 0);
  // The curve passes through (430, 250) and ends at (640, 140), the centres of two islands in the
  // Scene call above; move them together. The control points (300, 300) and (520, 215) lie almost
  // in line with the joint, so the route has no kink there.
  cairo_move_to(Cr, 110, 560);
  cairo_curve_to(Cr, 260, 430, 300, 300, 430, 250);
  cairo_curve_to(Cr, 520, 215, 590, 180, 640, 140);
  cairo_stroke(Cr);
  // Without clearing the dashes the ring and the cross would be broken up as well.
  cairo_set_dash(Cr, nullptr, 0, 0);
  cairo_arc(Cr, 640, 140, 24, 0, 2 * M_PI);
  cairo_stroke(Cr);
  cairo_move_to(Cr, 610, 140);
  cairo_line_to(Cr, 670, 140);
  cairo_move_to(Cr, 640, 110);
  cairo_line_to(Cr, 640, 170);
  cairo_set_line_width(Cr, 2);
  cairo_stroke(Cr);
  Vignette(Cr, 800, 600, 0.6);
  Panel(Cr, 24, 24, 330, 150, 0.72);
  Text(Cr, "Uzdevums", 44, 64, 28, Palette::Amber, true);
  Text(Cr, "Lidmašīna ir gatava startam.", 44, 100, 15, {0.92, 0.93, 0.95});
  Text(Cr, "Degviela uzpildīta, ieroči pielādēti.", 44, 124, 15, {0.92, 0.93, 0.95});
  Text(Cr, "Sekmīgu lidojumu, pilot!", 44, 148, 15, {0.92, 0.93, 0.95});
  // The launch button, where the mission start screen takes the click.
  ButtonPlate(Cr, 632, 542, 156, 46, "Startēt", 22);
}

void PaintStats(TCanvas& Canvas) {
  Scene(Canvas, {{2, 1, 620, 420, 1.3, 2.2}, {0, 2, 120, 120, 0.9, 0.7}}, {{1, 300, 300, 1.8, 0.5}},
        {{-1, 660, 160, 1.2, 0.2, 0.6}});
  cairo_t* Cr = Canvas.Cr();
  Shade(Cr, 0.35);
  Vignette(Cr, 800, 600, 0.6);
  Panel(Cr, 250, 110, 330, 200, 0.75);
  Label(Cr, "Statistika", 415, 145, 28, Palette::Amber, true, 0.9);
  SetColour(Cr, Palette::Amber, 0.45);
  // The rule runs from 275 to 555, so it is centred on 415 like the heading and the panel, which
  // spans 250 to 580.
  cairo_rectangle(Cr, 275, 172, 280, 1);
  cairo_fill(Cr);
  // The back button, where the statistics screen takes the click.
  ButtonPlate(Cr, 20, 542, 308, 46, "Atpakaļ", 22);
}

void PaintThanksScreen(TCanvas& Canvas) {
  Scene(Canvas, {{0, 0, 400, 330, 1.35, 0.0}, {3, 2, 90, 520, 0.7, 1.4}},
        {{0, 560, 330, 1.3, 0.8}, {0, -40, 40, 1.2, 0.7}},
        {{-1, 620, 170, 1.5, -0.3, -0.6}, {-1, 700, 260, 1.1, -0.3, -0.6}, {-1, 540, 260, 1.1, -0.3, -0.6}});
  cairo_t* Cr = Canvas.Cr();
  Vignette(Cr, 800, 600, 0.75);
  Panel(Cr, 120, 380, 560, 140, 0.7);
  Title(Cr, "Paldies, ka spēlēji!", 400, 74, 50, 1);
  Label(Cr, "Debesis virs salām atkal ir brīvas.", 400, 420, 20, {0.93, 0.94, 0.96}, false, 0.8);
  Label(Cr, "Korvala — Stelor spēļu studija", 400, 456, 17, Palette::Amber, true, 0.8);
  Label(Cr, "Zīmēts, skaņots un kodēts ar roku.", 400, 486, 14, {0.75, 0.80, 0.86}, false, 0.6);
  // The small back button, where the thanks screen takes the click.
  ButtonPlate(Cr, 501, 534, 48, 45, "", 10);
  SetColour(Cr, {1.0, 0.93, 0.78});
  // An arrow to the left: its tip at (512, 556), the head from 545 to 567 and the shaft from 551
  // to 561. The coordinates are absolute, so the arrow must be moved along with its plate.
  cairo_move_to(Cr, 512, 556);
  cairo_line_to(Cr, 526, 545);
  cairo_line_to(Cr, 526, 551);
  cairo_line_to(Cr, 539, 551);
  cairo_line_to(Cr, 539, 561);
  cairo_line_to(Cr, 526, 561);
  cairo_line_to(Cr, 526, 567);
  cairo_close_path(Cr);
  cairo_fill(Cr);
}

// Main menu buttons. Pictures are drawn at (440, 140), (440, 205), (360, 270), (470, 390)
// and (685, 555); their plates sit inside the areas that take the clicks, on one column.
void PaintStartButton(TCanvas& Canvas) { Button(Canvas, 135, 75, 236, 64, "Sākt", 30); }
// The common column is x 575: 440 + 135 here, 360 + 215 for the Profili button and 470 + 105 for
// Iziet. Moving a plate within its picture shifts it off that line.
void PaintContinueButton(TCanvas& Canvas) { Button(Canvas, 135, 37, 236, 62, "Turpināt", 28); }
void PaintOptionsButton(TCanvas& Canvas) { Button(Canvas, 215, 55, 236, 64, "Profili", 30); }
void PaintExitButton(TCanvas& Canvas) { Button(Canvas, 105, 55, 190, 64, "Iziet", 30); }
// At 36 high this plate stays under the 40 pixels from which ButtonPlate adds the amber rule, so
// its label sits at the exact middle.
void PaintThanksButton(TCanvas& Canvas) { Button(Canvas, 57, 22, 104, 36, "Paldies", 15); }

// Pictures the game loads but never draws: plates with their labels.
void PaintSmallOk(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Labi", 18); }
void PaintSmallCenter(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Centrā", 18); }
void PaintSmallLeft(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Pa kreisi", 18); }
void PaintSmallRight(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Pa labi", 18); }
void PaintSmallFullscreen(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Pilnekrāns", 18); }
void PaintSmallSound(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Skaņa", 18); }
void PaintSmallClose(TCanvas& Canvas) { Button(Canvas, 20, 20, 36, 36, "×", 22); }
void PaintSmallBrief(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Instruktāža", 17); }
void PaintSmallStatistics(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Statistika", 18); }
void PaintSmallShop(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Veikals", 18); }
void PaintSmallStart(TCanvas& Canvas) { Button(Canvas, 80, 22, 150, 40, "Sākt", 18); }

}  // namespace assets
