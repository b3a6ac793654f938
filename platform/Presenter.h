// Replays draw lists on an SDL renderer: the texture of each slot, the sprite
// transform (scale about the top-left, rotate about the centre, translate), tint and
// alpha modulation, alpha blending. Shared by the window and the headless target.
// Platform-internal: only platform/ includes this header.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "pixels/DrawList.h"
#include "platform/ImageFiles.h"

namespace korvala {

class TTerrainCache;

class TPresenter {
 public:
  explicit TPresenter(SDL_Renderer* Renderer);
  ~TPresenter();
  TPresenter(const TPresenter&) = delete;
  TPresenter& operator=(const TPresenter&) = delete;

  // Makes the texture of Slot from Image; a slot without one draws nothing. False,
  // with the renderer's reason in Reason, when the renderer refuses the picture.
  bool Upload(int32_t Slot, const TImage& Image, std::string* Reason = nullptr);
  int32_t MaxTextureSide() const;  // the renderer's limit, at most MaxImageSide
  // Clears the target to the list's colour and draws its commands in order (no
  // present), at the picture's own size. The leading water and terrain draws come from
  // the kept picture while the cache is on.
  void Replay(const TDrawList& List);
  // Draws commands as they are onto the current target.
  void DrawRange(const TDrawCommand* Begin, const TDrawCommand* End);
  int TextureCount() const { return static_cast<int>(FTextures.size()); }
  // The kept picture of the scrolled background: on by default.
  void SetTerrainCache(bool On);
  TTerrainCache* TerrainCache() const { return FCache.get(); }
  // Large blended draws are clipped to the part of their picture that is not fully
  // transparent, so the renderer does not shade pixels that stay as they are. On by
  // default where the renderer rasterises quads (a GPU, or GL on the CPU), where the
  // clip does not move a pixel; off on SDL's software renderer, whose clipped scaled
  // copies round differently.
  void SetClipToShown(bool On) { FClipToShown = On; }
  bool ClipToShown() const { return FClipToShown; }
  // Draws clipped that way, or left out for showing nothing, since this was made.
  size_t ClippedDraws() const { return FClippedDraws; }

 private:
  // Which 8 x 8 blocks of a picture have a pixel that is not fully transparent, and
  // which are wholly opaque.
  struct TShown {
    int32_t W = 0, H = 0, BlocksW = 0;
    std::vector<uint8_t> Blocks;
  };
  struct TShownPart {
    int32_t Slot;
    SDL_Rect Source, Part;
    bool Empty;
  };
  // The part of Source in Slot's picture that has anything to show (whole blocks, so
  // possibly larger); false when all of it is fully transparent.
  bool ShownPart(int32_t Slot, const SDL_Rect& Source, SDL_Rect& Part);
  // Whether every pixel of Area in Slot's picture is opaque (alpha 255).
  bool Solid(int32_t Slot, const SDL_Rect& Area) const;

  SDL_Renderer* FRenderer;
  std::unique_ptr<TTerrainCache> FCache;
  std::vector<SDL_Texture*> FTextures;  // by slot; nullptr where nothing was uploaded
  std::vector<TShown> FShown;           // by slot
  std::vector<TShownPart> FShownParts;  // the last answers of ShownPart
  size_t FNextShownPart = 0;
  bool FClipToShown = false;
  bool FKeepPictures = false;          // SDL's software renderer: pictures kept in FPictures
  std::vector<TImage> FPictures;       // by slot; empty where not kept
  size_t FClippedDraws = 0;
};

}  // namespace korvala
