// icons: paints the game's desktop icon, the player's plane seen from above on a sea
// badge, once per size of the icon theme, as DIR/hicolor/NxN/apps/korvala.png, and
// all of them in one Windows icon file, DIR/korvala.ico, for korvala.exe.
// Every size is drawn from the vectors, not shrunk from a large picture, so the small
// ones stay sharp; the smallest leave out the clouds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/assets/Paint.h"

namespace fs = std::filesystem;
using namespace assets;

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

constexpr const char* kUsage =
    "Usage: icons DIR\n"
    "  Writes the game's icon as DIR/hicolor/NxN/apps/korvala.png for N = 16, 24, 32,\n"
    "  48, 64, 128 and 256, and all of them as DIR/korvala.ico.\n";

// A closed polygon through the points (X, Y), X mirrored about the centre line 128.
void MirroredShape(cairo_t* Cr, const double (*Points)[2], int Count) {
  cairo_move_to(Cr, 128 + Points[0][0], Points[0][1]);
  for (int i = 1; i < Count; ++i) cairo_line_to(Cr, 128 + Points[i][0], Points[i][1]);
  for (int i = Count - 1; i >= 0; --i) cairo_line_to(Cr, 128 - Points[i][0], Points[i][1]);
  cairo_close_path(Cr);
}

// Fills the current path with a gradient from Light (upper left) to Dark, keeps the path.
void FillLit(cairo_t* Cr, TRgb Light, TRgb Dark, double X0, double Y0, double X1, double Y1) {
  cairo_pattern_t* Fill = cairo_pattern_create_linear(X0, Y0, X1, Y1);
  cairo_pattern_add_color_stop_rgb(Fill, 0, Light.R, Light.G, Light.B);
  cairo_pattern_add_color_stop_rgb(Fill, 1, Dark.R, Dark.G, Dark.B);
  cairo_set_source(Cr, Fill);
  cairo_fill_preserve(Cr);
  cairo_pattern_destroy(Fill);
}

// The icon in a 256 x 256 design space, scaled to the canvas.
void PaintIcon(TCanvas& Canvas) {
  cairo_t* Cr = Canvas.Cr();
  const int Size = Canvas.Width();
  cairo_scale(Cr, Size / 256.0, Size / 256.0);
  const double Line = std::max(2.0, 128.0 / Size);  // half a pixel wide at the smallest sizes

  // The badge: sea, lighter towards the upper left.
  RoundedRect(Cr, 10, 10, 236, 236, 46);
  FillLit(Cr, Palette::Shallow, Palette::Navy, 10, 10, 200, 246);
  cairo_set_line_width(Cr, Line * 1.5);
  SetColour(Cr, Palette::Ink, 0.85);
  cairo_stroke(Cr);

  if (Size >= 32) {
    // Two clouds drifting under the plane.
    cairo_save(Cr);
    RoundedRect(Cr, 10, 10, 236, 236, 46);
    cairo_clip(Cr);
    for (const auto& [X, Y, R] : {std::array<double, 3>{60, 190, 30}, std::array<double, 3>{200, 70, 24}}) {
      for (int i = -1; i <= 1; ++i) {
        cairo_arc(Cr, X + i * R * 0.9, Y + (i == 0 ? -R * 0.35 : 0), R * (i == 0 ? 0.95 : 0.7), 0, 2 * M_PI);
        SetColour(Cr, Palette::White, 0.35);
        cairo_fill(Cr);
      }
    }
    cairo_restore(Cr);
  }

  // The plane's shadow on the sea, down and to the right.
  cairo_save(Cr);
  cairo_translate(Cr, 10, 14);
  static const double Wing[][2] = {{0, 96}, {92, 122}, {100, 140}, {96, 146}, {0, 136}};
  static const double Tail[][2] = {{0, 182}, {38, 196}, {40, 208}, {0, 204}};
  MirroredShape(Cr, Wing, 5);
  MirroredShape(Cr, Tail, 4);
  cairo_new_sub_path(Cr);
  cairo_save(Cr);
  cairo_translate(Cr, 128, 130);
  cairo_scale(Cr, 17, 92);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(Cr);
  SetColour(Cr, Palette::Ink, 0.35);
  cairo_fill(Cr);
  cairo_restore(Cr);

  // Wings and tailplane: olive, with carmine tips.
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(Cr, Line);
  MirroredShape(Cr, Wing, 5);
  FillLit(Cr, Scale(Palette::Olive, 1.35), Scale(Palette::Olive, 0.75), 40, 96, 216, 146);
  SetColour(Cr, Palette::Ink);
  cairo_stroke(Cr);
  for (const double Side : {-1.0, 1.0}) {
    cairo_move_to(Cr, 128 + Side * 78, 118);
    cairo_line_to(Cr, 128 + Side * 92, 122);
    cairo_line_to(Cr, 128 + Side * 100, 140);
    cairo_line_to(Cr, 128 + Side * 96, 146);
    cairo_line_to(Cr, 128 + Side * 80, 144);
    cairo_close_path(Cr);
    SetColour(Cr, Palette::Carmine);
    cairo_fill_preserve(Cr);
    SetColour(Cr, Palette::Ink);
    cairo_stroke(Cr);
  }
  MirroredShape(Cr, Tail, 4);
  FillLit(Cr, Scale(Palette::Olive, 1.3), Scale(Palette::Olive, 0.8), 88, 182, 168, 208);
  SetColour(Cr, Palette::Ink);
  cairo_stroke(Cr);

  // The fuselage: a long body, lit from the upper left.
  cairo_save(Cr);
  cairo_translate(Cr, 128, 130);
  cairo_scale(Cr, 17, 92);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(Cr);
  FillLit(Cr, Scale(Palette::Olive, 1.6), Scale(Palette::Olive, 0.7), 111, 80, 145, 90);
  SetColour(Cr, Palette::Ink);
  cairo_stroke(Cr);

  // Canopy and the propeller disc at the nose.
  cairo_save(Cr);
  cairo_translate(Cr, 128, 104);
  cairo_scale(Cr, 8, 17);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(Cr);
  FillLit(Cr, Scale(Palette::Glass, 1.6), Palette::Glass, 120, 88, 136, 120);
  SetColour(Cr, Palette::Ink);
  cairo_stroke(Cr);
  cairo_save(Cr);
  cairo_translate(Cr, 128, 40);
  cairo_scale(Cr, 36, 6);
  cairo_arc(Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(Cr);
  SetColour(Cr, Palette::Amber, 0.75);
  cairo_fill(Cr);
}

void WriteFile(const fs::path& Name, const std::string& Data) {
  std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
  Out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
  if (!Out) throw std::runtime_error("cannot write " + Name.string());
}

// A Windows icon file holding each picture as PNG (as Windows takes them since Vista):
// a header, one directory entry per picture (its size, 0 meaning 256), the pictures.
std::string IconFile(const std::vector<std::pair<int, std::string>>& Pictures) {
  std::string Out;
  const auto U8 = [&](int V) { Out += static_cast<char>(V & 0xFF); };
  const auto U16 = [&](int V) { U8(V), U8(V >> 8); };
  const auto U32 = [&](size_t V) { U16(static_cast<int>(V & 0xFFFF)), U16(static_cast<int>(V >> 16)); };
  U16(0), U16(1), U16(static_cast<int>(Pictures.size()));
  size_t Offset = 6 + 16 * Pictures.size();
  for (const auto& [Size, Png] : Pictures) {
    U8(Size >= 256 ? 0 : Size), U8(Size >= 256 ? 0 : Size), U8(0), U8(0);
    U16(1), U16(32), U32(Png.size()), U32(Offset);
    Offset += Png.size();
  }
  for (const auto& Picture : Pictures) Out += Picture.second;
  return Out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    std::vector<std::pair<int, std::string>> Pictures;
    for (const int Size : kSizes) {
      const std::string Name = std::to_string(Size) + "x" + std::to_string(Size);
      const fs::path Dir = fs::path(argv[1]) / "hicolor" / Name / "apps";
      fs::create_directories(Dir);
      TCanvas Canvas(Size, Size);
      PaintIcon(Canvas);
      WriteFile(Dir / "korvala.png", Canvas.Png());
      Pictures.emplace_back(Size, Canvas.Png());
    }
    WriteFile(fs::path(argv[1]) / "korvala.ico", IconFile(Pictures));
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "icons: %s\n", Error.what());
    return 1;
  }
  return 0;
}
