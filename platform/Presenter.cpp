#include "platform/Presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <cstdlib>
#include <cstring>

#include "platform/TerrainCache.h"
#include "pixels/Turn.h"

namespace korvala {

namespace {

constexpr int32_t kShownBlock = 8;      // pixels a side of a block of TShown
constexpr uint8_t kAny = 1, kSolid = 2;  // a block has a pixel of alpha > 0 / all are 255
constexpr size_t kShownParts = 64;      // answers of ShownPart kept
constexpr float kClipMinArea = 64 * 64; // smaller draws are not worth a clip

// The screen pixels that can show Part of a draw of Source at Dest, mirrored by Flip
// and turned by Rotation (radians) about Center: the corners placed as the renderer
// places them, with two pixels of margin for its rounding. False when the place is
// not a finite one.
bool ShownBounds(const SDL_Rect& Part, const SDL_Rect& Source, const SDL_FRect& Dest, const SDL_FPoint& Center,
                 float Rotation, int Flip, SDL_Rect& Bounds) {
  const double SX = static_cast<double>(Dest.w) / Source.w, SY = static_cast<double>(Dest.h) / Source.h;
  double L = (Part.x - Source.x) * SX, R = (Part.x + Part.w - Source.x) * SX;
  double T = (Part.y - Source.y) * SY, B = (Part.y + Part.h - Source.y) * SY;
  if (Flip & SDL_FLIP_HORIZONTAL) {
    const double Left = Dest.w - R;
    R = Dest.w - L;
    L = Left;
  }
  if (Flip & SDL_FLIP_VERTICAL) {
    const double Top = Dest.h - B;
    B = Dest.h - T;
    T = Top;
  }
  double MinX = L, MaxX = R, MinY = T, MaxY = B;
  if (Rotation != 0.0f) {
    const TTurnedBox Box = TurnedBox(L, T, R, B, Center.x, Center.y, std::cos(static_cast<double>(Rotation)),
                                     std::sin(static_cast<double>(Rotation)));
    MinX = Box.MinX, MaxX = Box.MaxX, MinY = Box.MinY, MaxY = Box.MaxY;
  }
  const double X0 = std::floor(Dest.x + MinX) - 2, Y0 = std::floor(Dest.y + MinY) - 2;
  const double X1 = std::ceil(Dest.x + MaxX) + 2, Y1 = std::ceil(Dest.y + MaxY) + 2;
  // Beyond this no screen reaches, and the sizes stay within an int.
  constexpr double Far = 1e8;
  if (!(X0 > -Far && Y0 > -Far && X1 < Far && Y1 < Far)) return false;
  Bounds = SDL_Rect{static_cast<int>(X0), static_cast<int>(Y0), static_cast<int>(X1 - X0), static_cast<int>(Y1 - Y0)};
  return true;
}

}  // namespace

// KORVALA_TERRAIN_CACHE=0 in the environment draws every frame directly (to compare).
// KORVALA_CLIP_SHOWN=0 draws large sprites whole (to compare).
TPresenter::TPresenter(SDL_Renderer* Renderer) : FRenderer(Renderer) {
  SDL_RendererInfo Info;
  const bool Software = SDL_GetRendererInfo(Renderer, &Info) == 0 && Info.name && std::strcmp(Info.name, "software") == 0;
  FKeepPictures = Software;
  const char* Cache = std::getenv("KORVALA_TERRAIN_CACHE");
  SetTerrainCache(!Cache || std::strcmp(Cache, "0") != 0);
  const char* Clip = std::getenv("KORVALA_CLIP_SHOWN");
  SetClipToShown(!Software && (!Clip || std::strcmp(Clip, "0") != 0));
}

void TPresenter::SetTerrainCache(bool On) {
  if (!On) {
    FCache.reset();
    return;
  }
  if (FCache) return;
  FCache = std::make_unique<TTerrainCache>(
      FRenderer, 800, 600, [this](const TDrawCommand* B, const TDrawCommand* E) { DrawRange(B, E); },
      [this](int32_t Slot) -> SDL_Texture* {
        if (Slot < 0 || static_cast<size_t>(Slot) >= FTextures.size()) return nullptr;
        return FTextures[static_cast<size_t>(Slot)];
      },
      [this](int32_t Slot, const SDL_Rect& Source, SDL_Rect& Part) { return ShownPart(Slot, Source, Part); },
      [this](int32_t Slot, const SDL_Rect& Area) { return Solid(Slot, Area); },
      [this](int32_t Slot) -> const TImage* {
        if (Slot < 0 || static_cast<size_t>(Slot) >= FPictures.size() || FPictures[static_cast<size_t>(Slot)].Width == 0)
          return nullptr;
        return &FPictures[static_cast<size_t>(Slot)];
      });
}

TPresenter::~TPresenter() {
  FCache.reset();
  for (SDL_Texture* T : FTextures) {
    if (T) SDL_DestroyTexture(T);
  }
}

int32_t TPresenter::MaxTextureSide() const {
  SDL_RendererInfo Info;
  if (SDL_GetRendererInfo(FRenderer, &Info) != 0) return MaxImageSide;
  int32_t Side = MaxImageSide;
  // 0 means the renderer states no limit of its own.
  if (Info.max_texture_width > 0) Side = std::min(Side, Info.max_texture_width);
  if (Info.max_texture_height > 0) Side = std::min(Side, Info.max_texture_height);
  return Side;
}

bool TPresenter::Upload(int32_t Slot, const TImage& Image, std::string* Reason) {
  if (Slot < 0) return true;
  if (static_cast<size_t>(Slot) >= FTextures.size()) FTextures.resize(static_cast<size_t>(Slot) + 1);
  SDL_Texture*& Texture = FTextures[static_cast<size_t>(Slot)];
  if (Texture) SDL_DestroyTexture(Texture);
  Texture = nullptr;
  if (static_cast<size_t>(Slot) >= FShown.size()) FShown.resize(static_cast<size_t>(Slot) + 1);
  TShown& Shown = FShown[static_cast<size_t>(Slot)];
  Shown = TShown{};
  FShownParts.clear();
  if (static_cast<size_t>(Slot) >= FPictures.size()) FPictures.resize(static_cast<size_t>(Slot) + 1);
  FPictures[static_cast<size_t>(Slot)] = TImage{};
  if (Image.Width <= 0 || Image.Height <= 0) return true;
  Texture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              Image.Width, Image.Height);
  if (!Texture || SDL_UpdateTexture(Texture, nullptr, Image.Pixels.data(), Image.Width * 4) != 0) {
    if (Reason) {
      *Reason = "the renderer refuses a " + std::to_string(Image.Width) + " x " +
                std::to_string(Image.Height) + " texture: " + SDL_GetError();
    }
    if (Texture) SDL_DestroyTexture(Texture);
    Texture = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_BLEND);
  // SDL's software renderer keeps its textures in memory anyway; a copy lets the kept
  // terrain turn patches without it.
  if (FKeepPictures) FPictures[static_cast<size_t>(Slot)] = Image;
  // A block is shown when any of its pixels' alphas is not zero, solid when all are 255.
  Shown.W = Image.Width;
  Shown.H = Image.Height;
  Shown.BlocksW = (Image.Width + kShownBlock - 1) / kShownBlock;
  const int32_t BlocksH = (Image.Height + kShownBlock - 1) / kShownBlock;
  Shown.Blocks.assign(static_cast<size_t>(Shown.BlocksW) * static_cast<size_t>(BlocksH), kSolid);
  for (int32_t Y = 0; Y < Image.Height; ++Y) {
    const uint32_t* Row = Image.Pixels.data() + static_cast<size_t>(Y) * static_cast<size_t>(Image.Width);
    uint8_t* Blocks = Shown.Blocks.data() + static_cast<size_t>(Y / kShownBlock) * static_cast<size_t>(Shown.BlocksW);
    for (int32_t X = 0; X < Image.Width; X += kShownBlock) {
      uint32_t Any = 0, All = 0xFFFFFFFFu;
      const int32_t End = std::min(X + kShownBlock, Image.Width);
      for (int32_t I = X; I < End; ++I) Any |= Row[I], All &= Row[I];
      uint8_t& Block = Blocks[X / kShownBlock];
      if ((Any >> 24) != 0) Block |= kAny;
      if ((All >> 24) != 0xFF) Block &= static_cast<uint8_t>(~kSolid);
    }
  }
  return true;
}

bool TPresenter::ShownPart(int32_t Slot, const SDL_Rect& Source, SDL_Rect& Part) {
  Part = Source;
  // A rectangle not wholly in the picture is not looked into: it may show anything.
  if (Slot < 0 || static_cast<size_t>(Slot) >= FShown.size()) return true;
  const TShown& Shown = FShown[static_cast<size_t>(Slot)];
  if (Source.w <= 0 || Source.h <= 0 || Source.x < 0 || Source.y < 0 || int64_t{Source.x} + Source.w > Shown.W ||
      int64_t{Source.y} + Source.h > Shown.H) {
    return true;
  }
  for (const TShownPart& P : FShownParts) {
    if (P.Slot == Slot && SDL_RectEquals(&P.Source, &Source)) {
      Part = P.Part;
      return !P.Empty;
    }
  }
  const int32_t BX0 = Source.x / kShownBlock, BX1 = (Source.x + Source.w - 1) / kShownBlock;
  const int32_t BY0 = Source.y / kShownBlock, BY1 = (Source.y + Source.h - 1) / kShownBlock;
  int32_t L = BX1 + 1, T = BY1 + 1, R = BX0 - 1, B = BY0 - 1;
  for (int32_t BY = BY0; BY <= BY1; ++BY) {
    const uint8_t* Row = Shown.Blocks.data() + static_cast<size_t>(BY) * static_cast<size_t>(Shown.BlocksW);
    for (int32_t BX = BX0; BX <= BX1; ++BX) {
      if (!(Row[BX] & kAny)) continue;
      L = std::min(L, BX), R = std::max(R, BX), T = std::min(T, BY), B = std::max(B, BY);
    }
  }
  TShownPart P{Slot, Source, Source, R < L};
  if (!P.Empty) {
    const SDL_Rect Blocks{L * kShownBlock, T * kShownBlock, (R - L + 1) * kShownBlock, (B - T + 1) * kShownBlock};
    SDL_IntersectRect(&Blocks, &Source, &P.Part);
  }
  if (FShownParts.size() < kShownParts) {
    FShownParts.push_back(P);
  } else {
    FShownParts[FNextShownPart] = P;
    FNextShownPart = (FNextShownPart + 1) % kShownParts;
  }
  Part = P.Part;
  return !P.Empty;
}

bool TPresenter::Solid(int32_t Slot, const SDL_Rect& Area) const {
  if (Slot < 0 || static_cast<size_t>(Slot) >= FShown.size()) return false;
  const TShown& Shown = FShown[static_cast<size_t>(Slot)];
  if (Area.w <= 0 || Area.h <= 0 || Area.x < 0 || Area.y < 0 || int64_t{Area.x} + Area.w > Shown.W ||
      int64_t{Area.y} + Area.h > Shown.H) {
    return false;
  }
  for (int32_t BY = Area.y / kShownBlock; BY <= (Area.y + Area.h - 1) / kShownBlock; ++BY) {
    const uint8_t* Row = Shown.Blocks.data() + static_cast<size_t>(BY) * static_cast<size_t>(Shown.BlocksW);
    for (int32_t BX = Area.x / kShownBlock; BX <= (Area.x + Area.w - 1) / kShownBlock; ++BX) {
      if (!(Row[BX] & kSolid)) return false;
    }
  }
  return true;
}

void TPresenter::Replay(const TDrawList& List) {
  const uint32_t C = List.ClearColor;
  SDL_SetRenderDrawColor(FRenderer, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF, 0xFF);
  SDL_RenderClear(FRenderer);
  const TDrawCommand* const Begin = List.Commands.data();
  const size_t Cached = FCache ? FCache->Compose(List) : 0;
  DrawRange(Begin + Cached, Begin + List.Commands.size());
}

void TPresenter::DrawRange(const TDrawCommand* Begin, const TDrawCommand* End) {
  // Draws under a clip already set (the kept picture composing a place) are not clipped
  // further: there the renderer gains nothing from it.
  const bool ClipEach = FClipToShown && !SDL_RenderIsClipEnabled(FRenderer);
  bool Clipped = false;  // a draw's own clip is set
  for (const TDrawCommand* It = Begin; It != End; ++It) {
    const TDrawCommand& D = *It;
    if (D.Slot < 0 || static_cast<size_t>(D.Slot) >= FTextures.size()) continue;
    SDL_Texture* Texture = FTextures[static_cast<size_t>(D.Slot)];
    if (!Texture || (D.Color >> 24) == 0) continue;
    int W = 0, H = 0;
    SDL_QueryTexture(Texture, nullptr, nullptr, &W, &H);
    // A rectangle from a file may hold any 32-bit values: its size is taken in 64 bits,
    // and one whose size a 32-bit rectangle cannot hold draws nothing. The renderer
    // clips the rest to the texture.
    const int64_t Width = D.WholeTexture ? W : int64_t{D.Source.Right} - D.Source.Left;
    const int64_t Height = D.WholeTexture ? H : int64_t{D.Source.Bottom} - D.Source.Top;
    if (Width <= 0 || Height <= 0 || Width > INT32_MAX || Height > INT32_MAX) continue;
    const SDL_Rect Source{D.WholeTexture ? 0 : D.Source.Left, D.WholeTexture ? 0 : D.Source.Top,
                          static_cast<int>(Width), static_cast<int>(Height)};
    float DestW = Source.w * D.ScaleX;
    float DestH = Source.h * D.ScaleY;
    // A negative scale mirrors the sprite about its top-left corner.
    int Flip = SDL_FLIP_NONE;
    float X = D.X, Y = D.Y, CenterX = D.CenterX, CenterY = D.CenterY;
    if (DestW < 0) {
      DestW = -DestW;
      X -= DestW;
      CenterX += DestW;
      Flip |= SDL_FLIP_HORIZONTAL;
    }
    if (DestH < 0) {
      DestH = -DestH;
      Y -= DestH;
      CenterY += DestH;
      Flip |= SDL_FLIP_VERTICAL;
    }
    if (DestW == 0 || DestH == 0) continue;
    // The rotation centre is relative to the sprite's origin; SDL turns the rectangle
    // about a point relative to its top-left, which is the same point here.
    const SDL_FRect Dest{X, Y, DestW, DestH};
    const SDL_FPoint Center{CenterX, CenterY};
    SDL_SetTextureColorMod(Texture, (D.Color >> 16) & 0xFF, (D.Color >> 8) & 0xFF, D.Color & 0xFF);
    SDL_SetTextureAlphaMod(Texture, static_cast<Uint8>(D.Color >> 24));
    // A blended pixel of alpha 0 leaves what is under it exactly as it was, so a large
    // draw is clipped to where its picture shows anything, or left out.
    SDL_BlendMode Mode = SDL_BLENDMODE_NONE;
    SDL_Rect Clip{0, 0, 0, 0};
    if (ClipEach && DestW * DestH >= kClipMinArea && SDL_GetTextureBlendMode(Texture, &Mode) == 0 &&
        Mode == SDL_BLENDMODE_BLEND) {
      SDL_Rect Part;
      if (!ShownPart(D.Slot, Source, Part)) {
        ++FClippedDraws;
        continue;
      }
      // A clip is a change of the renderer's state: worth it only where it saves much.
      if (int64_t{Part.w} * Part.h * 4 <= int64_t{Source.w} * Source.h * 3) {
        ShownBounds(Part, Source, Dest, Center, D.Rotation, Flip, Clip);
      }
    }
    if (Clip.w > 0) {
      ++FClippedDraws;
      SDL_RenderSetClipRect(FRenderer, &Clip);
      Clipped = true;
    } else if (Clipped) {
      SDL_RenderSetClipRect(FRenderer, nullptr);
      Clipped = false;
    }
    SDL_RenderCopyExF(FRenderer, Texture, &Source, &Dest, static_cast<double>(D.Rotation) * 180.0 / M_PI, &Center,
                      static_cast<SDL_RendererFlip>(Flip));
  }
  if (Clipped) SDL_RenderSetClipRect(FRenderer, nullptr);
}

}  // namespace korvala
