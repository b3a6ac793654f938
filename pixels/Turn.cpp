/*
 * Turns a rectangle of a picture by working backwards from the output: it finds the whole-pixel
 * box the turned rectangle covers, then for each pixel of that box computes which source pixel to
 * copy. TurnLikeSoftwareRenderer makes all its checks before it touches Out, so a false result
 * leaves Out as it was. TurnedBox stands apart and gives the unrounded box of a turned rectangle's
 * outer corners.
 */
#include "pixels/Turn.h"

#include <algorithm>
#include <cmath>

namespace korvala {

namespace {

// A point in the renderer's single precision.
struct TPointF {
  float x, y;
};

// A point of the picture turned about the centre, in the renderer's arithmetic.
void Rotate(double X, double Y, double Sin, double Cos, const TPointF& Center, double& OutX, double& OutY) {
  X -= Center.x;
  Y -= Center.y;
  OutX = Cos * X - Sin * Y + Center.x;
  OutY = Sin * X + Cos * Y + Center.y;
}

}  // namespace

TTurnedBox TurnedBox(double L, double T, double R, double B, double CX, double CY, double Cos, double Sin) {
  const double Xs[4] = {L, R, L, R}, Ys[4] = {T, T, B, B};
  // Starts inside out, so the first corner sets all four sides.
  TTurnedBox Box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int K = 0; K < 4; ++K) {
    const double X = CX + (Xs[K] - CX) * Cos - (Ys[K] - CY) * Sin;
    const double Y = CY + (Xs[K] - CX) * Sin + (Ys[K] - CY) * Cos;
    Box.MinX = std::min(Box.MinX, X), Box.MaxX = std::max(Box.MaxX, X);
    Box.MinY = std::min(Box.MinY, Y), Box.MaxY = std::max(Box.MaxY, Y);
  }
  return Box;
}

bool TurnLikeSoftwareRenderer(const TImage& Picture, const TImageRect& Source, float DestX, float DestY,
                              float CenterX, float CenterY, double Angle, int OutW, int OutH,
                              std::vector<uint32_t>& Out) {
  if (Source.W <= 0 || Source.H <= 0 || Source.X < 0 || Source.Y < 0 ||
      int64_t{Source.X} + Source.W > Picture.Width || int64_t{Source.Y} + Source.H > Picture.Height) {
    return false;
  }
  // Written as a negated "less than" so that NaN is refused too; the bound also keeps the later
  // casts to int in range.
  if (!(std::fabs(DestX) < 1e6f && std::fabs(DestY) < 1e6f) || DestX != std::floor(DestX) ||
      DestY != std::floor(DestY) || OutW <= 0 || OutH <= 0) {
    return false;
  }
  // Quarter turns are copied by another routine of the renderer.
  const int Quarter = static_cast<int>(Angle / 90);
  // Equal only when the division leaves no fraction: 180 gives 2 and is refused, as is 0, while 45
  // gives 0 against 0.5 and goes on.
  if (Quarter == Angle / 90) return false;
  const TPointF Center{CenterX, CenterY};

  // Where the turned rectangle lies, from the centres of the corner pixels.
  const double Radians = Angle * (M_PI / 180.0);
  const double Sin = std::sin(Radians), Cos = std::cos(Radians);
  double X[4], Y[4];
  Rotate(0.5, 0.5, Sin, Cos, Center, X[0], Y[0]);
  Rotate(Source.W - 0.5, 0.5, Sin, Cos, Center, X[1], Y[1]);
  Rotate(0.5, Source.H - 0.5, Sin, Cos, Center, X[2], Y[2]);
  Rotate(Source.W - 0.5, Source.H - 0.5, Sin, Cos, Center, X[3], Y[3]);
  // Rounding outwards keeps partly covered columns: corners from -0.3 to 4.2 give -1 to 5, six
  // columns.
  const int MinX = static_cast<int>(std::floor(std::min(std::min(X[0], X[1]), std::min(X[2], X[3]))));
  const int MaxX = static_cast<int>(std::ceil(std::max(std::max(X[0], X[1]), std::max(X[2], X[3]))));
  const int MinY = static_cast<int>(std::floor(std::min(std::min(Y[0], Y[1]), std::min(Y[2], Y[3]))));
  const int MaxY = static_cast<int>(std::ceil(std::max(std::max(Y[0], Y[1]), std::max(Y[2], Y[3]))));
  const int TurnedW = MaxX - MinX, TurnedH = MaxY - MinY;

  // Each turned pixel takes the picture's pixel its centre falls on, turned back (the
  // renderer's turns are clockwise, hence the sine's sign), in 16.16 fixed point.
  const int ISin = static_cast<int>(-Sin * 65536.0), ICos = static_cast<int>(Cos * 65536.0);
  const int CX = static_cast<int>(Center.x * 65536.0), CY = static_cast<int>(Center.y * 65536.0);
  const int Half = 1 << 15;
  const int Left = static_cast<int>(DestX) + MinX, Top = static_cast<int>(DestY) + MinY;
  Out.assign(static_cast<size_t>(OutW) * static_cast<size_t>(OutH), 0);
  const double SrcX = MinX + 0.5 - Center.x;
  for (int TY = 0; TY < TurnedH; ++TY) {
    const int OY = Top + TY;
    if (OY < 0) continue;
    if (OY >= OutH) break;
    const double SrcY = MinY + TY + 0.5 - Center.y;
    // Computed afresh for each row, so rounding in the steps does not build up from row to row. CX
    // puts the centre back, and Half turns a pixel centre into its index: 2.5 becomes 2.0 in
    // 16.16.
    int SDX = static_cast<int>((ICos * SrcX - ISin * SrcY) + CX - Half);
    int SDY = static_cast<int>((ISin * SrcX + ICos * SrcY) + CY - Half);
    uint32_t* Row = Out.data() + static_cast<size_t>(OY) * static_cast<size_t>(OutW);
    // The steps stand in the loop header so that columns skipped by continue still move the source
    // position on.
    for (int TX = 0; TX < TurnedW; ++TX, SDX += ICos, SDY += ISin) {
      const int OX = Left + TX;
      if (OX < 0 || OX >= OutW) continue;
      // The shift rounds down, so -0.5 becomes -1 and falls outside rather than landing on pixel
      // 0.
      const int DX = SDX >> 16, DY = SDY >> 16;
      // As unsigned a negative index becomes huge, so one comparison tests both ends.
      if (static_cast<unsigned>(DX) < static_cast<unsigned>(Source.W) &&
          static_cast<unsigned>(DY) < static_cast<unsigned>(Source.H)) {
        Row[OX] = Picture.At(Source.X + DX, Source.Y + DY);
      }
    }
  }
  return true;
}

}  // namespace korvala
