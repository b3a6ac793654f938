// A picture turned as SDL's software renderer turns it: the same placement of the
// turned rectangle and the same 16.16 fixed-point nearest sampling, so the pixels are
// those that renderer puts on a cleared target with the NONE blend mode, made several
// times faster (no copy, mask or blits of its own); and where a turned rectangle lies.
#pragma once

#include <cstdint>
#include <vector>

#include "pixels/Image.h"

namespace korvala {

// The box around the rectangle L..R x T..B turned about (CX, CY) by the angle whose
// cosine and sine are Cos and Sin (clockwise on screen for a positive sine; pass the
// sine negated to turn back).
struct TTurnedBox {
  double MinX, MinY, MaxX, MaxY;
};
TTurnedBox TurnedBox(double L, double T, double R, double B, double CX, double CY, double Cos, double Sin);

// Turns Source of Picture, drawn unscaled at (DestX, DestY) of a target and turned by
// Angle degrees clockwise about (CenterX, CenterY) from there, into Out: OutW x OutH
// pixels of the target from its corner, 0 where the turned picture does not reach.
// False, with nothing made, where the renderer takes another way (a multiple of 90
// degrees, a rectangle not wholly in the picture, a place not whole).
bool TurnLikeSoftwareRenderer(const TImage& Picture, const TImageRect& Source, float DestX, float DestY,
                              float CenterX, float CenterY, double Angle, int OutW, int OutH,
                              std::vector<uint32_t>& Out);

}  // namespace korvala
