// The planes: small faceted models (bodies of revolution, flat wings, fins, markings)
// rolled about their long axis, lit by the set's one light and painted back to front.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/assets/Art.h"

namespace assets {
namespace {

struct V3 {
  double X, Y, Z;
};

V3 Sub(V3 A, V3 B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
V3 Cross(V3 A, V3 B) { return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X}; }
double Dot(V3 A, V3 B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
V3 Normalised(V3 A) {
  const double L = std::sqrt(Dot(A, A));
  return L > 1e-12 ? V3{A.X / L, A.Y / L, A.Z / L} : V3{0, 0, 1};
}

// A flat polygon of the model. Model space: x to the right wing, y to the nose, z up.
struct TFace {
  std::vector<V3> P;
  V3 N{0, 0, 1};  // outward normal
  TRgb Colour;
  TRgb Under;  // seen from behind (two-sided faces only)
  double Gloss = 0.15;
  bool TwoSided = false;
  double Bias = 0;  // added to the depth: markings lie on their wing
  int Parent = -1;  // a marking sorts with the face it lies on
};

// A propeller disc in the model's x-z plane, seen edge-on from above.
struct TProp {
  V3 C;
  double Radius;
};

// A horizontal rotor disc.
struct TRotor {
  V3 C;
  double Radius;
};

struct TModel {
  std::vector<TFace> Faces;
  std::vector<TProp> Props;
  std::vector<TRotor> Rotors;
};

// A body of revolution from Y0 (t = 0) to Y1 (t = 1); Radius(t) gives its radius,
// Colour(t, Up) its paint, Up being the facet's upward component -1..1.
void AddBody(TModel& M, double CX, double CZ, double Y0, double Y1, const std::function<double(double)>& Radius,
             const std::function<TRgb(double, double)>& Colour, double W = 1, double H = 1, double Gloss = 0.2,
             int Along = 18, int Around = 16) {
  for (int j = 0; j < Along; ++j) {
    const double T0 = static_cast<double>(j) / Along, T1 = static_cast<double>(j + 1) / Along;
    const double R0 = Radius(T0), R1 = Radius(T1);
    const double YA = Y0 + (Y1 - Y0) * T0, YB = Y0 + (Y1 - Y0) * T1;
    for (int i = 0; i < Around; ++i) {
      const double A0 = 2 * M_PI * i / Around, A1 = 2 * M_PI * (i + 1) / Around, AM = (A0 + A1) / 2;
      TFace F;
      F.P = {{CX + R0 * W * std::cos(A0), YA, CZ + R0 * H * std::sin(A0)},
             {CX + R0 * W * std::cos(A1), YA, CZ + R0 * H * std::sin(A1)},
             {CX + R1 * W * std::cos(A1), YB, CZ + R1 * H * std::sin(A1)},
             {CX + R1 * W * std::cos(A0), YB, CZ + R1 * H * std::sin(A0)}};
      V3 N = Cross(Sub(F.P[1], F.P[0]), Sub(F.P[3], F.P[0]));
      if (Dot(N, N) < 1e-12) N = Cross(Sub(F.P[2], F.P[1]), Sub(F.P[3], F.P[1]));
      const V3 Out{std::cos(AM) * H, 0, std::sin(AM) * W};
      if (Dot(N, Out) < 0) N = {-N.X, -N.Y, -N.Z};
      F.N = Normalised(N);
      F.Colour = Colour((T0 + T1) / 2, std::sin(AM));
      F.Gloss = Gloss;
      M.Faces.push_back(std::move(F));
    }
  }
}

// A pair of wings from a right-half outline (x >= 0), mirrored; z rises by Dihedral per px.
// Returns the index of the left wing's face; the right one follows it.
int AddWings(TModel& M, const std::vector<std::pair<double, double>>& Outline, double Z, double Dihedral, TRgb Colour,
             TRgb Under, double Bias = 0) {
  const int First = static_cast<int>(M.Faces.size());
  for (int Side = -1; Side <= 1; Side += 2) {
    TFace F;
    for (const auto& [X, Y] : Outline) F.P.push_back({Side * X, Y, Z + X * Dihedral});
    F.N = Normalised({-Side * Dihedral, 0, 1});
    F.Colour = Colour;
    F.Under = Under;
    F.TwoSided = true;
    F.Bias = Bias;
    F.Gloss = 0.12;
    M.Faces.push_back(std::move(F));
  }
  return First;
}

// A vertical fin in the plane x = X from an outline of (y, z) points.
void AddFin(TModel& M, double X, const std::vector<std::pair<double, double>>& Outline, TRgb Colour) {
  TFace F;
  for (const auto& [Y, Z] : Outline) F.P.push_back({X, Y, Z});
  F.N = {1, 0, 0};
  F.Colour = Colour;
  F.Under = Colour;
  F.TwoSided = true;
  M.Faces.push_back(std::move(F));
}

// A round marking on both wings of the pair Wing (z from the wing's dihedral) at (X, Y).
void AddRoundel(TModel& M, int Wing, double X, double Y, double Z, double Dihedral,
                const std::vector<std::pair<double, TRgb>>& Rings) {
  for (int Side = -1; Side <= 1; Side += 2) {
    double Bias = 0.5;
    for (const auto& [R, C] : Rings) {
      TFace F;
      for (int i = 0; i < 20; ++i) {
        const double A = 2 * M_PI * i / 20;
        const double PX = Side * X + R * std::cos(A);
        F.P.push_back({PX, Y + R * std::sin(A), Z + std::fabs(PX) * Dihedral + 0.05});
      }
      F.N = Normalised({-Side * Dihedral, 0, 1});
      F.Colour = C;
      F.Under = C;
      F.TwoSided = true;
      F.Bias = Bias;
      F.Parent = Wing + (Side < 0 ? 0 : 1);
      Bias += 0.01;
      F.Gloss = 0.12;
      M.Faces.push_back(std::move(F));
    }
  }
}

// Elliptic half outline: span S, root leading and trailing edges LE and TE at x = 0,
// from X0 outwards; the tip is rounded.
std::vector<std::pair<double, double>> EllipticWing(double X0, double S, double LE, double TE) {
  std::vector<std::pair<double, double>> Out;
  const double Mid = (LE + TE) / 2, Half = (LE - TE) / 2;
  const int N = 14;
  for (int i = 0; i <= N; ++i) {
    const double X = X0 + (S - X0) * i / N;
    Out.push_back({X, Mid + Half * std::sqrt(std::max(0.0, 1 - (X / S) * (X / S)))});
  }
  for (int i = N - 1; i >= 0; --i) {
    const double X = X0 + (S - X0) * i / N;
    Out.push_back({X, Mid - Half * std::sqrt(std::max(0.0, 1 - (X / S) * (X / S)))});
  }
  return Out;
}

TRgb BodyPaint(TRgb Top, TRgb Belly, double Up) { return Mix(Belly, Top, SmoothStep(-0.45, 0.05, Up)); }

// Fuselage profile: thin tail, widest at Peak, rounded nose down to NoseR.
std::function<double(double)> Fuselage(double TailR, double MaxR, double NoseR, double Peak) {
  return [=](double T) {
    if (T < Peak) return TailR + (MaxR - TailR) * std::pow(std::sin(T / Peak * M_PI / 2), 0.8);
    const double U = (T - Peak) / (1 - Peak);
    return MaxR - (MaxR - NoseR) * U * U;
  };
}

std::function<double(double)> Pointed(double MaxR) {
  return [=](double T) { return MaxR * std::sqrt(std::max(0.0, 1 - T * T)); };
}

std::function<double(double)> Bubble(double MaxR) {
  return [=](double T) { return MaxR * std::pow(std::sin(M_PI * T), 0.7); };
}

const TRgb EnemyYellow{0.95, 0.78, 0.18};
const TRgb EnemyRed{0.86, 0.16, 0.12};
const TRgb PlayerYellow{1.00, 0.80, 0.16};
const TRgb PlayerRed{0.86, 0.12, 0.10};

void EnemyMark(TModel& M, int Wing, double X, double Y, double Z, double Dihedral, double R) {
  AddRoundel(M, Wing, X, Y, Z, Dihedral, {{R, Palette::Ink}, {R * 0.78, EnemyYellow}, {R * 0.42, Palette::Ink}});
}

// The player's plane: a stubby fighter in trainer yellow with a red nose, broad wings
// and a short tail, so the whole of it fits into the part of its picture that stays on
// screen when the plane flies as low as it can.
TModel PlayerModel() {
  TModel M;
  const TRgb Top = PlayerYellow, Belly{0.90, 0.86, 0.70};
  AddBody(M, 0, 0, -22, 22, Fuselage(1.6, 7.2, 5.4, 0.62), [&](double T, double Up) {
    if (T > 0.86) return Mix(PlayerRed, Scale(PlayerRed, 0.8), Up < 0 ? 1 : 0);
    if (T > 0.60 && T < 0.70 && Up > 0.3) return Palette::Ink;  // anti-glare panel
    if (T > 0.14 && T < 0.20) return Palette::Ink;
    return BodyPaint(Top, Belly, Up);
  });
  AddBody(M, 0, 0, 22, 26, Pointed(5.0), [](double, double) { return PlayerRed; }, 1, 1, 0.5, 4);
  AddBody(M, 0, 5.0, -6, 9, Bubble(3.8), [](double, double) { return Palette::Glass; }, 1, 1.0, 1.2, 10, 12);
  const int Wing = AddWings(M, EllipticWing(4, 56, 12, -9), -1.5, 0.06, Top, Belly);
  AddWings(M, EllipticWing(1.5, 20, -13, -22), 0.8, 0.0, Top, Belly);
  AddFin(M, 0, {{-22, 1.5}, {-13, 3.5}, {-17, 11}, {-21, 12}, {-23, 10}}, Scale(Top, 0.9));
  AddRoundel(M, Wing, 36, 1.5, -1.5, 0.06, {{6.4, Palette::Navy}, {4.6, Palette::White}, {2.2, PlayerRed}});
  // Red wingtips that help the eye read the banking.
  AddRoundel(M, Wing, 52, 1.5, -1.5, 0.06, {{3.2, PlayerRed}});
  M.Props.push_back({{0, 26.5, 0}, 15});
  return M;
}

// Enemies wear cool or red colours that none of the four landscapes has.
TModel FighterModel() {
  TModel M;
  const TRgb Top{0.40, 0.52, 0.74}, Belly{0.70, 0.74, 0.80};
  AddBody(M, 0, 0, -32, 34, Fuselage(1.4, 6.2, 4.6, 0.64), [&](double T, double Up) {
    if (T > 0.86) return EnemyYellow;
    return BodyPaint(Top, Belly, Up);
  });
  AddBody(M, 0, 0, 34, 38, Pointed(4.4), [](double, double) { return EnemyYellow; }, 1, 1, 0.5, 4);
  AddBody(M, 0, 4.0, -6, 10, Bubble(3.2), [](double, double) { return Palette::Glass; }, 1, 1, 1.2, 10, 12);
  const int Wing = AddWings(M, {{4, 12}, {46, 5}, {47, 3}, {47, -5}, {46, -6}, {4, -10}}, -1, 0.05, Top, Belly);
  AddWings(M, {{1.5, -21}, {17, -25}, {17, -31}, {1.5, -32}}, 0.6, 0, Top, Belly);
  AddFin(M, 0, {{-33, 1.5}, {-22, 3}, {-27, 12}, {-33, 12}}, Top);
  EnemyMark(M, Wing, 33, 1, -1, 0.05, 5.2);
  M.Props.push_back({{0, 38.5, 0}, 14});
  return M;
}

TModel HeavyFighterModel() {
  TModel M;
  const TRgb Top{0.58, 0.20, 0.18}, Belly{0.70, 0.66, 0.64};
  AddBody(M, 0, 0, -38, 34, Fuselage(1.6, 6.4, 3.8, 0.62), [&](double T, double Up) {
    if (T > 0.86) return Palette::Glass;
    return BodyPaint(Top, Belly, Up);
  }, 1, 1, 0.3);
  AddBody(M, 0, 4.2, 2, 22, Bubble(3.3), [](double, double) { return Palette::Glass; }, 1, 1, 1.2, 10, 12);
  const int Wing = AddWings(M, {{5, 12}, {56, 4}, {57, 2}, {57, -5}, {56, -6}, {5, -12}}, -0.5, 0.04, Top, Belly);
  for (int Side = -1; Side <= 1; Side += 2) {
    AddBody(M, Side * 23, 0.5, -16, 22, Fuselage(1.2, 5.6, 3.5, 0.6), [&](double T, double Up) {
      if (T > 0.84) return EnemyYellow;
      return BodyPaint(Top, Belly, Up);
    }, 1, 1, 0.3, 12, 14);
    M.Props.push_back({{Side * 23.0, 23, 0.5}, 12});
  }
  AddWings(M, {{1.5, -27}, {22, -29}, {22, -37}, {1.5, -38}}, 1, 0, Top, Belly);
  AddFin(M, 21, {{-38, 1}, {-28, 1.5}, {-31, 10}, {-38, 10}}, Top);
  AddFin(M, -21, {{-38, 1}, {-28, 1.5}, {-31, 10}, {-38, 10}}, Top);
  EnemyMark(M, Wing, 42, -1, -0.5, 0.04, 5.4);
  return M;
}

TModel RacerModel() {
  TModel M;
  const TRgb Top{0.90, 0.89, 0.84}, Belly{0.74, 0.76, 0.78};
  AddBody(M, 0, 0, -27, 28, Fuselage(1.2, 5.0, 3.6, 0.6), [&](double T, double Up) {
    if (T > 0.84) return Palette::Carmine;
    if (T < 0.55 && T > 0.08 && Up > 0.75) return Palette::Carmine;  // spine stripe
    return BodyPaint(Top, Belly, Up);
  }, 1, 1, 0.5);
  AddBody(M, 0, 0, 28, 32, Pointed(3.6), [](double, double) { return Palette::Carmine; }, 1, 1, 0.5, 4);
  AddBody(M, 0, 3.4, -4, 9, Bubble(2.7), [](double, double) { return Palette::Glass; }, 1, 1, 1.2, 10, 12);
  const int Wing = AddWings(M, {{3.5, 10}, {33, -7}, {36, -10}, {35, -13}, {3.5, -6}}, -1, 0.08, Top, Belly);
  AddWings(M, {{3.5, 10}, {33, -7}, {36, -10}, {35, -13}, {30, -11.5}, {29, -5.2}}, -0.98, 0.08, Palette::Carmine,
           Palette::Carmine, 0.4);
  AddWings(M, {{1.2, -18}, {13, -25}, {13, -28}, {1.2, -26}}, 0.5, 0, Top, Belly);
  AddFin(M, 0, {{-27, 1.2}, {-17, 2.5}, {-25, 10}, {-29, 10}}, Palette::Carmine);
  EnemyMark(M, Wing, 18, -2, -1, 0.08, 4.0);
  M.Props.push_back({{0, 32.5, 0}, 11});
  return M;
}

TModel CargoModel() {
  TModel M;
  const TRgb Top{0.66, 0.70, 0.76}, Belly{0.74, 0.76, 0.78};
  AddBody(M, 0, 0, -46, 46, Fuselage(2.0, 10, 7.0, 0.6), [&](double T, double Up) {
    if (T > 0.93 && Up > 0.2) return Palette::Glass;
    return BodyPaint(Top, Belly, Up);
  }, 1, 1, 0.25, 20, 18);
  AddBody(M, 0, 0, 46, 49, Pointed(7.0), [&](double, double Up) { return BodyPaint(Top, Belly, Up); }, 1, 1, 0.25, 4);
  const int Wing = AddWings(M, {{8, 16}, {62, 6}, {63, 4}, {63, -3}, {62, -4}, {8, -10}}, 9.5, 0.02, Top, Belly);
  for (double X : {22.0, 42.0}) {
    for (int Side = -1; Side <= 1; Side += 2) {
      AddBody(M, Side * X, 8, -6, 22, Fuselage(1.2, 4.6, 3.0, 0.6), [&](double T, double Up) {
        if (T > 0.86) return EnemyYellow;
        return BodyPaint(Top, Belly, Up);
      }, 1, 1, 0.3, 10, 12);
      M.Props.push_back({{Side * X, 23, 8}, 9.5});
    }
  }
  AddWings(M, {{2, -32}, {24, -36}, {24, -43}, {2, -45}}, 3, 0, Top, Belly);
  AddFin(M, 0, {{-46, 3}, {-30, 8}, {-40, 24}, {-46, 24}}, EnemyRed);
  EnemyMark(M, Wing, 54, 0, 9.5, 0.02, 4.6);
  return M;
}

TModel HelicopterModel() {
  TModel M;
  const TRgb Top{0.88, 0.46, 0.14}, Belly{0.70, 0.62, 0.52};
  AddBody(M, 0, 0, -8, 26, [](double T) { return 11.0 * std::pow(std::sin(M_PI * (0.08 + 0.84 * T)), 0.55); },
          [&](double T, double Up) {
            if (T > 0.68 && Up > -0.3) return Palette::Glass;
            return BodyPaint(Top, Belly, Up);
          },
          1, 0.9, 0.4, 16, 16);
  AddBody(M, 0, 3, -46, -4, [](double T) { return 1.8 + 2.2 * T; },
          [&](double T, double Up) {
            if (T < 0.12) return EnemyYellow;
            return BodyPaint(Top, Belly, Up);
          },
          1, 1, 0.25, 8, 10);
  // Skids below the cabin, stub wings with pods.
  AddBody(M, 9, -9, -8, 22, [](double) { return 1.1; }, [](double, double) { return Palette::SteelDark; }, 1, 1, 0.3, 2, 8);
  AddBody(M, -9, -9, -8, 22, [](double) { return 1.1; }, [](double, double) { return Palette::SteelDark; }, 1, 1, 0.3, 2, 8);
  const int Wing = AddWings(M, {{9, 8}, {19, 7}, {19, 1}, {9, 0}}, -2, 0, Top, Belly);
  for (int Side = -1; Side <= 1; Side += 2) {
    AddBody(M, Side * 19, -3.5, -2, 14, Pointed(2.6), [](double, double) { return Palette::SteelDark; }, 1, 1, 0.4, 6, 10);
  }
  AddWings(M, {{1.5, -38}, {9, -39}, {9, -43}, {1.5, -43}}, 3, 0, Top, Belly);
  AddFin(M, 0, {{-47, 3}, {-40, 4}, {-44, 13}, {-48, 13}}, Top);
  EnemyMark(M, Wing, 14, 4, -2, 0, 3.4);
  M.Rotors.push_back({{0, 6, 14}, 47});
  M.Props.push_back({{3.5, -45, 6}, 7});
  return M;
}

// Image-space placement of a model: centre, scale, roll about the long axis and heading
// (0: nose up, pi: nose down).
struct TView {
  double CX, CY, Scale, Bank, Heading;
  double Rx() const { return std::cos(Heading); }
  double Ry() const { return std::sin(Heading); }
  double Fx() const { return std::sin(Heading); }
  double Fy() const { return -std::cos(Heading); }
  V3 Roll(V3 P) const {
    const double C = std::cos(Bank), S = std::sin(Bank);
    return {P.X * C + P.Z * S, P.Y, -P.X * S + P.Z * C};
  }
  // Image position of a rolled point.
  void Project(V3 R, double& X, double& Y) const {
    X = CX + Scale * (R.X * Rx() + R.Y * Fx());
    Y = CY + Scale * (R.X * Ry() + R.Y * Fy());
  }
  V3 ImageNormal(V3 N) const {
    const V3 R = Roll(N);
    return {R.X * Rx() + R.Y * Fx(), R.X * Ry() + R.Y * Fy(), R.Z};
  }
};

TRgb Lit(TRgb Base, V3 N, double Gloss) {
  const V3 L{TLight::X, TLight::Y, TLight::Z};
  const double Diffuse = std::max(0.0, (Dot(N, L) + 0.35) / 1.35);
  const V3 H = Normalised({L.X, L.Y, L.Z + 1});
  const double Spec = Gloss * std::pow(std::max(0.0, Dot(N, H)), 28);
  const double Shade = 0.36 + 0.80 * Diffuse;
  return {Clamp01(Base.R * Shade + Spec), Clamp01(Base.G * Shade + Spec), Clamp01(Base.B * Shade + Spec)};
}

// Paints the model; with Silhouette, only its shape in black.
void Render(cairo_t* Cr, const TModel& M, const TView& V, bool Silhouette) {
  struct TDrawn {
    const TFace* F;
    double Depth;
  };
  std::vector<TDrawn> Order;
  for (const TFace& F : M.Faces) {
    double Depth = 0;
    for (const V3& P : F.P) Depth += V.Roll(P).Z;
    Order.push_back({&F, Depth / static_cast<double>(F.P.size()) + F.Bias});
  }
  for (TDrawn& D : Order) {
    if (D.F->Parent >= 0) D.Depth = Order[static_cast<size_t>(D.F->Parent)].Depth + D.F->Bias;
  }
  std::stable_sort(Order.begin(), Order.end(), [](const TDrawn& A, const TDrawn& B) { return A.Depth < B.Depth; });

  cairo_save(Cr);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  for (const TDrawn& D : Order) {
    const TFace& F = *D.F;
    V3 N = V.ImageNormal(F.N);
    TRgb Base = F.Colour;
    if (N.Z < 0) {
      if (!F.TwoSided) continue;
      N = {-N.X, -N.Y, -N.Z};
      Base = F.Under;
    }
    cairo_new_path(Cr);
    for (const V3& P : F.P) {
      double X, Y;
      V.Project(V.Roll(P), X, Y);
      cairo_line_to(Cr, X, Y);
    }
    cairo_close_path(Cr);
    if (Silhouette) {
      cairo_set_source_rgb(Cr, 0, 0, 0);
    } else {
      SetColour(Cr, Lit(Base, N, F.Gloss));
    }
    cairo_fill_preserve(Cr);
    cairo_set_line_width(Cr, 0.7 * std::max(0.6, V.Scale));
    cairo_stroke(Cr);
  }
  if (Silhouette) {
    cairo_restore(Cr);
    return;
  }
  // Spinning propellers: a faint blurred bar across each hub.
  for (const TProp& P : M.Props) {
    double X, Y;
    V.Project(V.Roll(P.C), X, Y);
    const double DX = V.Rx() * V.Scale * P.Radius, DY = V.Ry() * V.Scale * P.Radius;
    if (M.Rotors.empty() || P.Radius > 8) {
      cairo_pattern_t* G = cairo_pattern_create_linear(X - DX, Y - DY, X + DX, Y + DY);
      cairo_pattern_add_color_stop_rgba(G, 0, 0.15, 0.15, 0.15, 0);
      cairo_pattern_add_color_stop_rgba(G, 0.25, 0.15, 0.15, 0.15, 0.45);
      cairo_pattern_add_color_stop_rgba(G, 0.75, 0.15, 0.15, 0.15, 0.45);
      cairo_pattern_add_color_stop_rgba(G, 1, 0.15, 0.15, 0.15, 0);
      cairo_set_source(Cr, G);
      cairo_set_line_width(Cr, 2.2 * V.Scale);
      cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(Cr, X - DX, Y - DY);
      cairo_line_to(Cr, X + DX, Y + DY);
      cairo_stroke(Cr);
      cairo_pattern_destroy(G);
    } else {
      // The tail rotor turns in the vertical plane along the boom.
      const double FX = V.Fx() * V.Scale * P.Radius, FY = V.Fy() * V.Scale * P.Radius;
      cairo_set_source_rgba(Cr, 0.12, 0.12, 0.12, 0.4);
      cairo_set_line_width(Cr, 1.8 * V.Scale);
      cairo_move_to(Cr, X - FX, Y - FY);
      cairo_line_to(Cr, X + FX, Y + FY);
      cairo_stroke(Cr);
    }
  }
  for (const TRotor& R : M.Rotors) {
    double X, Y;
    V.Project(V.Roll(R.C), X, Y);
    cairo_save(Cr);
    cairo_translate(Cr, X, Y);
    cairo_rotate(Cr, V.Heading);
    cairo_scale(Cr, V.Scale * std::cos(V.Bank), V.Scale);
    cairo_pattern_t* Disc = cairo_pattern_create_radial(0, 0, 2, 0, 0, R.Radius);
    cairo_pattern_add_color_stop_rgba(Disc, 0, 0.2, 0.2, 0.2, 0.30);
    cairo_pattern_add_color_stop_rgba(Disc, 0.85, 0.2, 0.2, 0.2, 0.16);
    cairo_pattern_add_color_stop_rgba(Disc, 1, 0.2, 0.2, 0.2, 0.32);
    cairo_arc(Cr, 0, 0, R.Radius, 0, 2 * M_PI);
    cairo_set_source(Cr, Disc);
    cairo_fill(Cr);
    cairo_pattern_destroy(Disc);
    // Blurred blades: thin wedges fading behind each blade.
    for (int Blade = 0; Blade < 3; ++Blade) {
      const double A = 0.35 + Blade * 2 * M_PI / 3;
      for (int k = 0; k < 5; ++k) {
        const double B = A - k * 0.06;
        cairo_set_source_rgba(Cr, 0.1, 0.1, 0.1, 0.20 - k * 0.035);
        cairo_set_line_width(Cr, 2.0);
        cairo_move_to(Cr, 0, 0);
        cairo_line_to(Cr, R.Radius * std::cos(B), R.Radius * std::sin(B));
        cairo_stroke(Cr);
      }
    }
    cairo_arc(Cr, 0, 0, 3, 0, 2 * M_PI);
    SetColour(Cr, Palette::SteelDark);
    cairo_fill(Cr);
    cairo_restore(Cr);
  }
  cairo_restore(Cr);
}

TModel ModelOf(int Kind) {
  switch (Kind) {
    case 0: return FighterModel();
    case 1: return HeavyFighterModel();
    case 2: return RacerModel();
    case 3: return CargoModel();
    case 4: return HelicopterModel();
    default: return PlayerModel();
  }
}

// Paints one sheet: a light halo and a dark outline around every plane, so it reads on
// dark woods, bright snow and under fog alike; then a soft shadow towards the lower
// right; then the planes.
void PaintSheet(TCanvas& Canvas, const std::vector<std::pair<TModel, TView>>& Planes, int CellW, double ShadowDX,
                double ShadowDY) {
  TCanvas Shape(Canvas.Width(), Canvas.Height());
  for (const auto& [M, V] : Planes) Render(Shape.Cr(), M, V, true);
  cairo_t* Cr = Canvas.Cr();
  const auto Ring = [&](double Radius, TRgb Colour, double Alpha) {
    TCanvas Layer(Canvas.Width(), Canvas.Height());
    cairo_t* L = Layer.Cr();
    for (int k = 0; k < 16; ++k) {
      const double A = k * M_PI / 8;
      cairo_set_source_rgba(L, Colour.R, Colour.G, Colour.B, 1);
      cairo_mask_surface(L, Shape.Surface(), Radius * std::cos(A), Radius * std::sin(A));
    }
    cairo_set_source_surface(Cr, Layer.Surface(), 0, 0);
    cairo_paint_with_alpha(Cr, Alpha);
  };
  {
    TCanvas Shadow(Canvas.Width(), Canvas.Height());
    cairo_set_source_surface(Shadow.Cr(), Shape.Surface(), 0, 0);
    cairo_paint(Shadow.Cr());
    Blur(Shadow, 2, 2);
    for (size_t i = 0; i < Planes.size(); ++i) {
      cairo_save(Cr);
      cairo_rectangle(Cr, static_cast<double>(i) * CellW, 0, CellW, Canvas.Height());
      cairo_clip(Cr);
      cairo_set_source_surface(Cr, Shadow.Surface(), ShadowDX, ShadowDY);
      cairo_paint_with_alpha(Cr, 0.35);
      cairo_restore(Cr);
    }
  }
  Ring(2.8, {0.97, 0.96, 0.90}, 0.55);
  Ring(1.5, Palette::Ink, 0.95);
  for (size_t i = 0; i < Planes.size(); ++i) {
    cairo_save(Cr);
    cairo_rectangle(Cr, static_cast<double>(i) * CellW, 0, CellW, Canvas.Height());
    cairo_clip(Cr);
    Render(Cr, Planes[i].first, Planes[i].second, false);
    cairo_restore(Cr);
  }
}

}  // namespace

void PaintShip(TCanvas& Canvas) {
  std::vector<std::pair<TModel, TView>> Planes;
  for (int c = 0; c < 11; ++c) {
    const double Bank = (c - 5) / 5.0 * 46.0 * M_PI / 180.0;
    // Nose at the top row, tail above row 37: the rows on screen at the lowest position.
    Planes.push_back({PlayerModel(), TView{128.0 * c + 64, 20.5, 0.7, Bank, 0}});
  }
  PaintSheet(Canvas, Planes, 128, 3, 4);
}

void PaintEnemy(TCanvas& Canvas) {
  std::vector<std::pair<TModel, TView>> Planes;
  const double CY[5] = {48, 49, 47, 49, 48};
  for (int k = 0; k < 5; ++k) Planes.push_back({ModelOf(k), TView{128.0 * k + 64, CY[k], 1, 0, M_PI}});
  PaintSheet(Canvas, Planes, 128, 4, 6);
}

void PaintPlaneAt(cairo_t* Cr, int Kind, double CX, double CY, double Scale, double Bank, double Heading) {
  const TModel M = ModelOf(Kind);
  const TView V{CX, CY, Scale, Bank, Heading};
  Render(Cr, M, V, false);
}

}  // namespace assets
