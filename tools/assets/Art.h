// The assets tool's content: one painter per picture entry, the synthesised sounds,
// and the package's entry order. Painters are deterministic: the same bytes every run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/assets/Paint.h"

namespace assets {

// A picture entry: its lookup path ("pics\\ship"), size and painter.
struct TPicture {
  const char* Path;
  int Width;
  int Height;
  void (*Paint)(TCanvas& Canvas);
};

// Every picture entry, each once, in the order the game loads them.
const std::vector<TPicture>& Pictures();
// The sound entries in load order ("sound\\gun1" ... "sound\\explode").
const std::vector<std::string>& SoundPaths();
// The RIFF WAVE file (mono, 16-bit, 22050 Hz) of one sound entry.
std::string SynthesiseSound(std::string_view Path);

// Painters, grouped by the file that holds them.
// Planes.cpp
void PaintShip(TCanvas& Canvas);
void PaintEnemy(TCanvas& Canvas);
// Land.cpp
void PaintTerrain(TCanvas& Canvas);
void PaintWater(TCanvas& Canvas);
void PaintClouds(TCanvas& Canvas);
// Effects.cpp
void PaintBullet(TCanvas& Canvas);
void PaintBonus(TCanvas& Canvas);
void PaintExplode(TCanvas& Canvas);
void PaintSmoke(TCanvas& Canvas);
void PaintParts(TCanvas& Canvas);
void PaintGet(TCanvas& Canvas);
void PaintGuns(TCanvas& Canvas);
// Hud.cpp
void PaintLow(TCanvas& Canvas);
void PaintInfoPanel(TCanvas& Canvas);
void PaintInfoText(TCanvas& Canvas);
void PaintCursor(TCanvas& Canvas);
void PaintPoint(TCanvas& Canvas);
void PaintMailHighlight(TCanvas& Canvas);
void PaintPicsHighlight(TCanvas& Canvas);
// Menus.cpp
void PaintStudio(TCanvas& Canvas);
void PaintLogo(TCanvas& Canvas);
void PaintMenu(TCanvas& Canvas);
void PaintMails(TCanvas& Canvas);
void PaintShop(TCanvas& Canvas);
void PaintStats(TCanvas& Canvas);
void PaintThanksScreen(TCanvas& Canvas);
void PaintStartButton(TCanvas& Canvas);
void PaintContinueButton(TCanvas& Canvas);
void PaintOptionsButton(TCanvas& Canvas);
void PaintExitButton(TCanvas& Canvas);
void PaintThanksButton(TCanvas& Canvas);
void PaintSmallOk(TCanvas& Canvas);
void PaintSmallCenter(TCanvas& Canvas);
void PaintSmallLeft(TCanvas& Canvas);
void PaintSmallRight(TCanvas& Canvas);
void PaintSmallFullscreen(TCanvas& Canvas);
void PaintSmallSound(TCanvas& Canvas);
void PaintSmallClose(TCanvas& Canvas);
void PaintSmallBrief(TCanvas& Canvas);
void PaintSmallStatistics(TCanvas& Canvas);
void PaintSmallShop(TCanvas& Canvas);
void PaintSmallStart(TCanvas& Canvas);

// Shared by several painters.
// An island of the terrain sheet, filling the square canvas region (X, Y, Size).
void PaintIsland(TCanvas& Canvas, int X, int Y, int Size, int Region, int Variant);
// A plane seen from above into a canvas region, for menu artwork. Kind -1 is the
// player's plane (nose up), 0..4 the enemy kinds (nose down); Bank in radians.
void PaintPlaneAt(cairo_t* Cr, int Kind, double CX, double CY, double Scale, double Bank, double Heading);

}  // namespace assets
