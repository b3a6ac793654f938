#include "platform/TerrainCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "pixels/Turn.h"
#include "platform/Heap.h"

namespace korvala {

namespace {

constexpr int kMarginX = 64;    // each side: room for the shake without composing again
constexpr size_t kMinLayer = 4; // fewer leading draws are drawn directly
constexpr int kMaxVotes = 16;
constexpr int kTurnedSize = 572; // a 400 x 400 picture turned, with the margins
constexpr int kTile = 32;        // side of the squares a place is judged covered in
constexpr int32_t kTileUnknown = -2;  // FTileTop: not looked for yet
constexpr int kTurnsAhead = 2;   // turned draws a frame makes at least, when there are any

bool Whole(float V) { return V == std::floor(V) && std::fabs(V) < 1.0e6f; }

uint64_t Mix(uint64_t H, uint32_t V) {
  H ^= V;
  return H * 0x100000001B3ull;
}

uint32_t Bits(float F) {
  uint32_t U;
  std::memcpy(&U, &F, 4);
  return U;
}

bool Intersect(const SDL_Rect& A, const SDL_Rect& B) {
  return A.x < B.x + B.w && B.x < A.x + A.w && A.y < B.y + B.h && B.y < A.y + A.h;
}

SDL_Rect Union(const SDL_Rect& A, const SDL_Rect& B) {
  const int L = std::min(A.x, B.x), T = std::min(A.y, B.y);
  const int R = std::max(A.x + A.w, B.x + B.w), Bo = std::max(A.y + A.h, B.y + B.h);
  return SDL_Rect{L, T, R - L, Bo - T};
}

}  // namespace

TTerrainCache::TTerrainCache(SDL_Renderer* Renderer, int ScreenW, int ScreenH, TDraw Draw,
                             TTexture Texture, TShown Shown, TSolid Solid, TPicture Picture)
    : FRenderer(Renderer),
      FScreenW(ScreenW),
      FPictureW(ScreenW + 2 * kMarginX),
      FPictureH(ScreenH),
      FTilesW((FPictureW + kTile - 1) / kTile),
      FTilesH((FPictureH + kTile - 1) / kTile),
      FDraw(std::move(Draw)),
      FTexture(std::move(Texture)),
      FShown(std::move(Shown)),
      FSolid(std::move(Solid)),
      FPictureOf(std::move(Picture)) {
  SDL_RendererInfo Info;
  FSoftware = SDL_GetRendererInfo(Renderer, &Info) == 0 && Info.name && std::strcmp(Info.name, "software") == 0;
  if (FSoftware) KeepFreedPictures();
}

TTerrainCache::~TTerrainCache() {
  if (FPicture) SDL_DestroyTexture(FPicture);
  for (TTurned& T : FTurned) SDL_DestroyTexture(T.Texture);
  for (SDL_Texture* T : FFreeTurned) SDL_DestroyTexture(T);
}

bool TTerrainCache::Turns(const TDrawCommand& D) const { return FSoftware && D.Rotation != 0.0f; }

TTerrainCache::TTurned* TTerrainCache::FindTurned(const TDrawList& List, const TEntry& E) {
  const TDrawCommand& D = List.Commands[E.Index];
  for (TTurned& T : FTurned) {
    if (T.Key != E.Key) continue;
    TDrawCommand A = D;
    A.X = T.Draw.X;
    A.Y = T.Draw.Y;
    if (A == T.Draw) return &T;
  }
  return nullptr;
}

// Turns the draw once into a picture of its own: the renderer's turned pixels copied
// as they are (no blending), transparent around them.
void TTerrainCache::MakeTurned(const TDrawList& List, const TEntry& E) {
  const TDrawCommand& D = List.Commands[E.Index];
  SDL_Texture* Source = FTexture(D.Slot);
  const int W = E.Bounds.w, H = E.Bounds.h;
  if (!Source || W > kTurnedSize || H > kTurnedSize) return;
  SDL_Texture* Texture = nullptr;
  if (!FFreeTurned.empty()) {
    Texture = FFreeTurned.back();
    FFreeTurned.pop_back();
  } else {
    Texture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kTurnedSize,
                                kTurnedSize);
    if (!Texture) return;
    SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_BLEND);
  }
  TDrawCommand Moved = D;
  Moved.X -= static_cast<float>(E.Bounds.x);
  Moved.Y -= static_cast<float>(E.Bounds.y);
  // Turned here in the renderer's own arithmetic where the picture's pixels are kept,
  // else by the renderer.
  const TImage* Picture = FPictureOf ? FPictureOf(D.Slot) : nullptr;
  const SDL_Rect Used{0, 0, W, H};
  const TImageRect Part{E.Source.x, E.Source.y, E.Source.w, E.Source.h};
  if (Picture && E.Source.w > 0 &&
      TurnLikeSoftwareRenderer(*Picture, Part, Moved.X, Moved.Y, D.CenterX, D.CenterY,
                               static_cast<double>(D.Rotation) * 180.0 / M_PI, W, H, FTurnPixels)) {
    SDL_UpdateTexture(Texture, &Used, FTurnPixels.data(), W * 4);
  } else {
    SDL_SetRenderTarget(FRenderer, Texture);
    SDL_SetRenderDrawBlendMode(FRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 0);
    SDL_RenderFillRect(FRenderer, &Used);
    SDL_BlendMode Mode;
    SDL_GetTextureBlendMode(Source, &Mode);
    SDL_SetTextureBlendMode(Source, SDL_BLENDMODE_NONE);
    FDraw(&Moved, &Moved + 1);
    SDL_SetTextureBlendMode(Source, Mode);
    SDL_SetRenderDrawBlendMode(FRenderer, SDL_BLENDMODE_BLEND);
  }
  TTurned T;
  T.Key = E.Key;
  T.Draw = D;
  T.Texture = Texture;
  T.OffsetX = E.Bounds.x - E.X;
  T.OffsetY = E.Bounds.y - E.Y;
  T.W = W;
  T.H = H;
  T.Seen = FFrame;
  FTurned.push_back(T);
  ++FStats.Turned;
}

// Turned pictures of draws that have left the layer go back to the pool.
void TTerrainCache::ReleaseUnseenTurned() {
  for (size_t i = 0; i < FTurned.size();) {
    if (FTurned[i].Seen != FFrame) {
      FFreeTurned.push_back(FTurned[i].Texture);
      FTurned[i] = FTurned.back();
      FTurned.pop_back();
    } else {
      ++i;
    }
  }
}

bool TTerrainCache::EnsureTargets() {
  if (FBroken) return false;
  if (FPicture) return true;
  if (!SDL_RenderTargetSupported(FRenderer)) {
    FBroken = true;
    return false;
  }
  FPicture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, FPictureW,
                               FPictureH);
  if (!FPicture) {
    FBroken = true;
    return false;
  }
  SDL_SetTextureBlendMode(FPicture, SDL_BLENDMODE_NONE);
  return true;
}

// Opaque white unscaled draws at whole pixels: moved by whole pixels they give the same
// pixels moved, and nothing of them depends on what is under them but blending.
size_t TTerrainCache::LayerLength(const TDrawList& List) const {
  size_t N = 0;
  const size_t End = std::min(List.BackgroundEnd, List.Commands.size());
  for (size_t i = 0; i < End; ++i) {
    const TDrawCommand& D = List.Commands[i];
    if (D.Color != 0xFFFFFFFFu || D.ScaleX != 1.0f || D.ScaleY != 1.0f || !Whole(D.X) || !Whole(D.Y))
      break;
    SDL_Texture* T = FTexture(D.Slot);
    int W, H;
    if (!T || SDL_QueryTexture(T, nullptr, nullptr, &W, &H) != 0) break;
    ++N;
  }
  return N;
}

bool TTerrainCache::MakeEntries(const TDrawList& List, size_t Count) {
  FEntries.clear();
  for (size_t i = 0; i < Count; ++i) {
    const TDrawCommand& D = List.Commands[i];
    int TW = 0, TH = 0;
    SDL_QueryTexture(FTexture(D.Slot), nullptr, nullptr, &TW, &TH);
    const float W = D.WholeTexture ? static_cast<float>(TW) : static_cast<float>(D.Source.Right - D.Source.Left);
    const float H = D.WholeTexture ? static_cast<float>(TH) : static_cast<float>(D.Source.Bottom - D.Source.Top);
    uint64_t K = 0xCBF29CE484222325ull;
    K = Mix(K, static_cast<uint32_t>(D.Slot));
    K = Mix(K, D.WholeTexture ? 1u : 0u);
    if (!D.WholeTexture) {
      K = Mix(K, static_cast<uint32_t>(D.Source.Left));
      K = Mix(K, static_cast<uint32_t>(D.Source.Top));
      K = Mix(K, static_cast<uint32_t>(D.Source.Right));
      K = Mix(K, static_cast<uint32_t>(D.Source.Bottom));
    }
    K = Mix(K, Bits(D.CenterX));
    K = Mix(K, Bits(D.CenterY));
    K = Mix(K, Bits(D.Rotation));
    // What the draw can change: the part of its rectangle that shows anything, turned
    // about the centre, plus a margin for the renderer's rounding. A draw of nothing
    // but transparent pixels changes nothing.
    float PL = 0, PT = 0, PR = W, PB = H;  // relative to the draw's position
    bool Shows = true;
    const int64_t SW = D.WholeTexture ? TW : int64_t{D.Source.Right} - D.Source.Left;
    const int64_t SH = D.WholeTexture ? TH : int64_t{D.Source.Bottom} - D.Source.Top;
    SDL_Rect Source{0, 0, 0, 0};
    if (SW > 0 && SH > 0 && SW <= INT32_MAX && SH <= INT32_MAX) {
      Source = SDL_Rect{D.WholeTexture ? 0 : D.Source.Left, D.WholeTexture ? 0 : D.Source.Top, static_cast<int>(SW),
                        static_cast<int>(SH)};
    }
    if (FShown && Source.w > 0) {
      SDL_Rect Part;
      Shows = FShown(D.Slot, Source, Part);
      if (Shows) {
        PL = static_cast<float>(Part.x - Source.x), PT = static_cast<float>(Part.y - Source.y);
        PR = PL + static_cast<float>(Part.w), PB = PT + static_cast<float>(Part.h);
      }
    }
    float L = D.X + PL, T = D.Y + PT, R = D.X + PR, B = D.Y + PB;
    const double C = std::cos(static_cast<double>(D.Rotation)), S = std::sin(static_cast<double>(D.Rotation));
    if (D.Rotation != 0.0f) {
      const TTurnedBox Box = TurnedBox(L, T, R, B, D.X + D.CenterX, D.Y + D.CenterY, C, S);
      L = static_cast<float>(Box.MinX), T = static_cast<float>(Box.MinY);
      R = static_cast<float>(Box.MaxX), B = static_cast<float>(Box.MaxY);
    }
    if (W <= 0 || H <= 0 || !Shows) L = R = D.X, T = B = D.Y;
    const int IL = static_cast<int>(std::floor(L)) - 2, IT = static_cast<int>(std::floor(T)) - 2;
    const int IR = static_cast<int>(std::ceil(R)) + 2, IB = static_cast<int>(std::ceil(B)) + 2;
    FEntries.push_back(TEntry{K, static_cast<int32_t>(D.X), static_cast<int32_t>(D.Y),
                              SDL_Rect{IL, IT, IR - IL, IB - IT}, static_cast<uint32_t>(i), Source, C, S});
  }
  return true;
}

bool TTerrainCache::SameDraw(const TDrawList& List, const TEntry& Cur, const TEntry& Old) const {
  if (Cur.Key != Old.Key) return false;
  TDrawCommand A = List.Commands[Cur.Index];
  const TDrawCommand& B = FOldCommands[Old.Index];
  A.X = B.X;
  A.Y = B.Y;
  return A == B;
}

// The offset most of the draws moved by since the last frame.
bool TTerrainCache::FindOffset(const TDrawList& List, int32_t& DX, int32_t& DY) {
  FVotes.clear();
  const auto ByKey = [&](uint32_t I, uint64_t K) { return FOldEntries[I].Key < K; };
  for (const TEntry& Cur : FEntries) {
    auto It = std::lower_bound(FOldByKey.begin(), FOldByKey.end(), Cur.Key, ByKey);
    for (int Seen = 0; It != FOldByKey.end() && FOldEntries[*It].Key == Cur.Key && Seen < 4; ++It, ++Seen) {
      const TEntry& Old = FOldEntries[*It];
      if (!SameDraw(List, Cur, Old)) continue;
      const int32_t X = Cur.X - Old.X, Y = Cur.Y - Old.Y;
      auto V = std::find_if(FVotes.begin(), FVotes.end(), [&](const TVote& T) { return T.DX == X && T.DY == Y; });
      if (V != FVotes.end()) {
        ++V->Count;
      } else if (static_cast<int>(FVotes.size()) < kMaxVotes) {
        FVotes.push_back(TVote{X, Y, 1});
      }
    }
  }
  if (FVotes.empty()) return false;
  const TVote& Best = *std::max_element(FVotes.begin(), FVotes.end(),
                                        [](const TVote& A, const TVote& B) { return A.Count < B.Count; });
  DX = Best.DX;
  DY = Best.DY;
  return true;
}

void TTerrainCache::AddDirty(SDL_Rect R) {
  const SDL_Rect All{0, 0, FPictureW, FPictureH};
  SDL_Rect Clipped;
  if (!SDL_IntersectRect(&R, &All, &Clipped)) return;
  // Overlapping places become one, so no place is composed twice.
  for (;;) {
    bool Merged = false;
    for (size_t i = 0; i < FDirty.size(); ++i) {
      if (Intersect(FDirty[i], Clipped)) {
        Clipped = Union(FDirty[i], Clipped);
        FDirty[i] = FDirty.back();
        FDirty.pop_back();
        Merged = true;
        break;
      }
    }
    if (!Merged) break;
  }
  FDirty.push_back(Clipped);
}

// Whether E's draw covers all of Tile (picture pixels) with opaque pixels: the tile,
// with a margin for the renderer's rounding, taken back into the draw's picture lies
// within its rectangle and in blocks of opaque pixels only.
bool TTerrainCache::Covers(const TDrawList& List, const TEntry& E, const SDL_Rect& Tile) const {
  if (!FSolid || E.Source.w <= 0) return false;
  const TDrawCommand& D = List.Commands[E.Index];
  const double X0 = Tile.x - FOriginX - 2, Y0 = Tile.y - 2;
  const double X1 = Tile.x + Tile.w - FOriginX + 2, Y1 = Tile.y + Tile.h + 2;
  // Turned back about the centre, relative to the draw's top-left corner.
  const TTurnedBox Box = TurnedBox(X0, Y0, X1, Y1, static_cast<double>(D.X) + D.CenterX,
                                   static_cast<double>(D.Y) + D.CenterY, E.Cos, -E.Sin);
  const double L = std::floor(Box.MinX - D.X) - 1, T = std::floor(Box.MinY - D.Y) - 1;
  const double R = std::ceil(Box.MaxX - D.X) + 1, B = std::ceil(Box.MaxY - D.Y) + 1;
  if (L < 0 || T < 0 || R > E.Source.w || B > E.Source.h) return false;
  const SDL_Rect Area{E.Source.x + static_cast<int>(L), E.Source.y + static_cast<int>(T), static_cast<int>(R - L),
                      static_cast<int>(B - T)};
  return FSolid(D.Slot, Area);
}

// The last of the first Count draws (only kept ones if KeptOnly) that covers Tile with
// opaque pixels, or -1.
int32_t TTerrainCache::LastCover(const TDrawList& List, size_t Count, const SDL_Rect& Tile, bool KeptOnly) const {
  for (size_t i = Count; i-- > 0;) {
    if (KeptOnly && FMatchedOld[i] < 0) continue;
    SDL_Rect B = FEntries[i].Bounds;
    B.x += FOriginX;
    if (Intersect(B, Tile) && Covers(List, FEntries[i], Tile)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Where each draw is needed in each place: the place is judged in squares, and in each
// only the last draw that covers it with opaque pixels and the draws after it are
// needed; those under it would be painted over.
void TTerrainCache::FindNeeds(const TDrawList& List, size_t Count) {
  FNeeds.assign(FDirty.size() * Count, SDL_Rect{0, 0, 0, 0});
  for (size_t Place = 0; Place < FDirty.size(); ++Place) {
    const SDL_Rect& R = FDirty[Place];
    SDL_Rect* Needs = FNeeds.data() + Place * Count;
    for (int TY = R.y; TY < R.y + R.h; TY += kTile) {
      for (int TX = R.x; TX < R.x + R.w; TX += kTile) {
        const SDL_Rect Tile{TX, TY, std::min(kTile, R.x + R.w - TX), std::min(kTile, R.y + R.h - TY)};
        const int32_t Cover = LastCover(List, Count, Tile, false);
        for (size_t i = Cover < 0 ? 0 : static_cast<size_t>(Cover); i < Count; ++i) {
          SDL_Rect B = FEntries[i].Bounds;
          B.x += FOriginX;
          SDL_Rect Part;
          if (!SDL_IntersectRect(&B, &Tile, &Part)) continue;
          Needs[i] = Needs[i].w > 0 ? Union(Needs[i], Part) : Part;
        }
      }
    }
  }
}

// Clears a place of the picture to the clear colour and draws the leading draws needed
// there, in order, each clipped to where it is needed. The picture's rows are a ring:
// the place may lie in two bands of the texture, one at its bottom and one at its top.
void TTerrainCache::ComposeRect(const TDrawList& List, size_t Count, size_t Place) {
  const SDL_Rect R = FDirty[Place];
  const SDL_Rect* Needs = FNeeds.data() + Place * Count;
  const int Top = Wrap(R.y + FRingY);
  const int First = std::min(R.h, FPictureH - Top);
  ComposeBand(List, Count, SDL_Rect{R.x, R.y, R.w, First}, Top - R.y, Needs);
  if (First < R.h) ComposeBand(List, Count, SDL_Rect{R.x, R.y + First, R.w, R.h - First}, -(R.y + First), Needs);
  ++FStats.Rects;
  FStats.Area += int64_t{R.w} * R.h;
}

// Composes R of the picture into the texture rows R.y + ShiftY onwards.
void TTerrainCache::ComposeBand(const TDrawList& List, size_t Count, const SDL_Rect& R, int ShiftY,
                                const SDL_Rect* Needs) {
  const SDL_Rect Rows{R.x, R.y + ShiftY, R.w, R.h};
  SDL_RenderSetClipRect(FRenderer, &Rows);
  const uint32_t C = FClearColor;
  SDL_SetRenderDrawBlendMode(FRenderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(FRenderer, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF, 0xFF);
  SDL_RenderFillRect(FRenderer, &Rows);
  SDL_SetRenderDrawBlendMode(FRenderer, SDL_BLENDMODE_BLEND);
  for (size_t i = 0; i < Count; ++i) {
    SDL_Rect Clip;
    if (Needs[i].w <= 0 || !SDL_IntersectRect(&Needs[i], &R, &Clip)) continue;
    Clip.y += ShiftY;
    SDL_RenderSetClipRect(FRenderer, &Clip);
    ++FStats.Draws;
    if (Turns(List.Commands[i])) {
      if (const TTurned* T = FindTurned(List, FEntries[i])) {
        const SDL_Rect From{0, 0, T->W, T->H};
        const SDL_Rect To{FEntries[i].X + T->OffsetX + FOriginX, FEntries[i].Y + T->OffsetY + ShiftY, T->W, T->H};
        SDL_RenderCopy(FRenderer, T->Texture, &From, &To);
        continue;
      }
    }
    TDrawCommand D = List.Commands[i];
    D.X += static_cast<float>(FOriginX);
    D.Y += static_cast<float>(ShiftY);
    FDraw(&D, &D + 1);
  }
  SDL_RenderSetClipRect(FRenderer, nullptr);
}

// The last kept draw (in this frame's order) that covers a square of the picture with
// opaque pixels, or -1; found once a frame for each square asked about.
int32_t TTerrainCache::TileTop(const TDrawList& List, int TX, int TY) {
  int32_t& Top = FTileTop[static_cast<size_t>(TY * FTilesW + TX)];
  if (Top != kTileUnknown) return Top;
  const SDL_Rect Tile{TX * kTile, TY * kTile, std::min(kTile, FPictureW - TX * kTile),
                      std::min(kTile, FPictureH - TY * kTile)};
  Top = LastCover(List, FEntries.size(), Tile, true);
  return Top;
}

template <typename TShielded>
void TTerrainCache::MarkChange(const TDrawList& List, const SDL_Rect& B, TShielded Shielded) {
  const int X0 = std::max(0, B.x) / kTile, Y0 = std::max(0, B.y) / kTile;
  const int X1 = std::min(FPictureW, B.x + B.w), Y1 = std::min(FPictureH, B.y + B.h);
  for (int TY = Y0; TY * kTile < Y1; ++TY) {
    for (int TX = X0; TX * kTile < X1; ++TX) {
      uint8_t& Dirty = FTileDirty[static_cast<size_t>(TY * FTilesW + TX)];
      if (Dirty) continue;
      const int32_t Top = TileTop(List, TX, TY);
      if (Top < 0 || !Shielded(Top)) Dirty = 1;
    }
  }
}

size_t TTerrainCache::Compose(const TDrawList& List) {
  FStats = TStats{};
  const size_t Count = LayerLength(List);
  if (Count < kMinLayer || !EnsureTargets()) {
    // Out of play the turned pictures (about a megabyte each) are given back.
    if (FValid) {
      for (TTurned& T : FTurned) SDL_DestroyTexture(T.Texture);
      for (SDL_Texture* T : FFreeTurned) SDL_DestroyTexture(T);
      FTurned.clear();
      FFreeTurned.clear();
    }
    FValid = false;
    return 0;
  }
  MakeEntries(List, Count);
  SDL_Texture* const Screen = SDL_GetRenderTarget(FRenderer);

  int32_t DX = 0, DY = 0;
  bool Full = !FValid || List.ClearColor != FClearColor || !FindOffset(List, DX, DY);
  const int32_t Origin = FOriginX - DX;
  if (!Full && (std::abs(DY) >= FPictureH || Origin < 0 || Origin + FScreenW > FPictureW)) Full = true;

  FDirty.clear();
  if (Full) {
    FClearColor = List.ClearColor;
    FOriginX = kMarginX;
    FRingY = 0;
    FDirty.push_back(SDL_Rect{0, 0, FPictureW, FPictureH});
  } else {
    FOriginX = Origin;
    // Match the draws in order: a draw that is the same as an old one moved by the
    // offset, after the last matched one, stays as it is in the picture.
    FOldUsed.assign(FOldEntries.size(), 0);
    FMatchedOld.assign(FEntries.size(), -1);
    int64_t LastMatched = -1;
    const auto ByKey = [&](uint32_t I, uint64_t K) { return FOldEntries[I].Key < K; };
    for (size_t i = 0; i < FEntries.size(); ++i) {
      const TEntry& Cur = FEntries[i];
      auto It = std::lower_bound(FOldByKey.begin(), FOldByKey.end(), Cur.Key, ByKey);
      for (; It != FOldByKey.end() && FOldEntries[*It].Key == Cur.Key; ++It) {
        const TEntry& Old = FOldEntries[*It];
        if (FOldUsed[*It] || static_cast<int64_t>(*It) <= LastMatched) continue;
        if (Cur.X - Old.X != DX || Cur.Y - Old.Y != DY || !SameDraw(List, Cur, Old)) continue;
        FOldUsed[*It] = 1;
        LastMatched = *It;
        FMatchedOld[i] = *It;
        break;
      }
    }
    // Where a draw appeared or went, except in squares that a kept draw above it
    // covers with opaque pixels: there the picture stays as it was. The rows the scroll
    // uncovers are composed whole.
    FTileTop.assign(static_cast<size_t>(FTilesW) * static_cast<size_t>(FTilesH), kTileUnknown);
    FTileDirty.assign(FTileTop.size(), 0);
    for (size_t i = 0; i < FEntries.size(); ++i) {
      if (FMatchedOld[i] >= 0) continue;
      SDL_Rect B = FEntries[i].Bounds;
      B.x += FOriginX;
      MarkChange(List, B, [&](int32_t Top) { return Top > static_cast<int32_t>(i); });
    }
    for (size_t i = 0; i < FOldEntries.size(); ++i) {
      if (FOldUsed[i]) continue;
      SDL_Rect B = FOldEntries[i].Bounds;
      B.x += FOriginX + DX;
      B.y += DY;
      MarkChange(List, B, [&](int32_t Top) { return FMatchedOld[static_cast<size_t>(Top)] > static_cast<int64_t>(i); });
    }
    // Runs of dirty squares in a row, joined with the same run of the row above.
    int DirtyTiles = 0;
    FRuns.clear();
    for (int TY = 0; TY < FTilesH; ++TY) {
      for (int TX = 0; TX < FTilesW;) {
        if (!FTileDirty[static_cast<size_t>(TY * FTilesW + TX)]) {
          ++TX;
          continue;
        }
        const int First = TX;
        while (TX < FTilesW && FTileDirty[static_cast<size_t>(TY * FTilesW + TX)]) ++TX;
        DirtyTiles += TX - First;
        const SDL_Rect Run{First * kTile, TY * kTile, (TX - First) * kTile, kTile};
        auto Above = std::find_if(FRuns.begin(), FRuns.end(), [&](const SDL_Rect& R) {
          return R.x == Run.x && R.w == Run.w && R.y + R.h == Run.y;
        });
        if (Above != FRuns.end()) {
          Above->h += kTile;
        } else {
          FRuns.push_back(Run);
        }
      }
    }
    for (const SDL_Rect& R : FRuns) AddDirty(R);
    if (DY > 0) AddDirty(SDL_Rect{0, 0, FPictureW, DY});
    if (DY < 0) AddDirty(SDL_Rect{0, FPictureH + DY, FPictureW, -DY});
    // Changes everywhere (the water's reset under bare sea): composed whole, without
    // scrolling first.
    if (DirtyTiles == FTilesW * FTilesH) Full = true;
    if (Full) {
      FOriginX = kMarginX;
      FDirty.assign(1, SDL_Rect{0, 0, FPictureW, FPictureH});
    } else {
      // Scroll: the ring's first row moves up by DY, so every kept row moves down by
      // DY without a pixel being copied; the rows that come round are composed.
      FRingY = Wrap(FRingY - DY);
    }
  }
  FindNeeds(List, Count);
  // The turned draws this frame needs, each turned once while it stays in the layer.
  ++FFrame;
  if (FSoftware) {
    for (size_t i = 0; i < Count; ++i) {
      const TEntry& E = FEntries[i];
      if (!Turns(List.Commands[E.Index])) continue;
      if (TTurned* T = FindTurned(List, E)) {
        T->Seen = FFrame;
        continue;
      }
      for (size_t Place = 0; Place < FDirty.size(); ++Place) {
        if (FNeeds[Place * Count + i].w > 0) {
          MakeTurned(List, E);
          break;
        }
      }
    }
    // A frame that turned few draws turns ahead one that is not needed yet, the nearest
    // to the picture, so that the draws a frame needs are mostly turned already.
    while (FStats.Turned < kTurnsAhead) {
      const TEntry* Next = nullptr;
      int64_t Nearest = INT64_MAX;
      for (size_t i = 0; i < Count; ++i) {
        const TEntry& E = FEntries[i];
        if (!Turns(List.Commands[E.Index]) || FindTurned(List, E)) continue;
        const int64_t Distance = std::max<int64_t>({0, -(int64_t{E.Bounds.y} + E.Bounds.h), int64_t{E.Bounds.y} - FPictureH});
        if (Distance < Nearest) Nearest = Distance, Next = &E;
      }
      if (!Next) break;
      MakeTurned(List, *Next);
    }
    ReleaseUnseenTurned();
  }
  SDL_SetRenderTarget(FRenderer, FPicture);
  for (size_t Place = 0; Place < FDirty.size(); ++Place) ComposeRect(List, Count, Place);
  FStats.Full = Full;
  FStats.Layer = Count;

  // The screen gets the ring's rows from its first one on, then those from the top.
  SDL_SetRenderTarget(FRenderer, Screen);
  const int Lower = FPictureH - FRingY;
  const SDL_Rect From1{FOriginX, FRingY, FScreenW, Lower};
  const SDL_Rect To1{0, 0, FScreenW, Lower};
  SDL_RenderCopy(FRenderer, FPicture, &From1, &To1);
  if (FRingY > 0) {
    const SDL_Rect From2{FOriginX, 0, FScreenW, FRingY};
    const SDL_Rect To2{0, Lower, FScreenW, FRingY};
    SDL_RenderCopy(FRenderer, FPicture, &From2, &To2);
  }

  // This frame's draws become the ones the next frame is compared with.
  FOldEntries.swap(FEntries);
  FOldCommands.assign(List.Commands.begin(), List.Commands.begin() + static_cast<std::ptrdiff_t>(Count));
  FOldByKey.resize(FOldEntries.size());
  for (size_t i = 0; i < FOldByKey.size(); ++i) FOldByKey[i] = static_cast<uint32_t>(i);
  std::sort(FOldByKey.begin(), FOldByKey.end(), [&](uint32_t A, uint32_t B) {
    const uint64_t KA = FOldEntries[A].Key, KB = FOldEntries[B].Key;
    return KA != KB ? KA < KB : A < B;
  });
  FValid = true;
  return Count;
}

}  // namespace korvala
