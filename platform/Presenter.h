// Replays draw lists on an SDL renderer: the texture of each slot, the sprite
// transform (scale about the top-left, rotate about the centre, translate), tint and
// alpha modulation, alpha blending. Shared by the window and the headless target.
// Platform-internal: only platform/ includes this header.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Image.h"

namespace korvala {

class TPresenter {
 public:
  explicit TPresenter(SDL_Renderer* Renderer) : FRenderer(Renderer) {}
  ~TPresenter();
  TPresenter(const TPresenter&) = delete;
  TPresenter& operator=(const TPresenter&) = delete;

  // Makes the texture of Slot from Image; a slot without one draws nothing. False,
  // with the renderer's reason in Reason, when the renderer refuses the picture.
  bool Upload(int32_t Slot, const TImage& Image, std::string* Reason = nullptr);
  int32_t MaxTextureSide() const;  // the renderer's limit, at most MaxImageSide
  // Clears to the list's colour and draws its commands in order (no present).
  void Replay(const TDrawList& List);
  int TextureCount() const { return static_cast<int>(FTextures.size()); }

 private:
  SDL_Renderer* FRenderer;
  std::vector<SDL_Texture*> FTextures;  // by slot; nullptr where nothing was uploaded
};

}  // namespace korvala
