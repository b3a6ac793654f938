#include "platform/Presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <cstdio>

namespace korvala {

TPresenter::~TPresenter() {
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
  return true;
}

void TPresenter::Replay(const TDrawList& List) {
  const uint32_t C = List.ClearColor;
  // Scaled to a larger output (full screen), the picture is letterboxed: the bars are
  // black and only the picture's own area takes the clear colour.
  int LogicalW = 0, LogicalH = 0, OutW = 0, OutH = 0;
  SDL_RenderGetLogicalSize(FRenderer, &LogicalW, &LogicalH);
  SDL_GetRendererOutputSize(FRenderer, &OutW, &OutH);
  if (LogicalW != 0 && (LogicalW != OutW || LogicalH != OutH)) {
    SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 0xFF);
    SDL_RenderClear(FRenderer);
    SDL_SetRenderDrawColor(FRenderer, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF, 0xFF);
    SDL_RenderFillRect(FRenderer, nullptr);
  } else {
    SDL_SetRenderDrawColor(FRenderer, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF, 0xFF);
    SDL_RenderClear(FRenderer);
  }
  for (const TDrawCommand& D : List.Commands) {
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
    SDL_RenderCopyExF(FRenderer, Texture, &Source, &Dest,
                      static_cast<double>(D.Rotation) * 180.0 / M_PI, &Center,
                      static_cast<SDL_RendererFlip>(Flip));
  }
}

}  // namespace korvala
