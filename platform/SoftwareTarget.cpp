/*
 * Draws frames in memory: an SDL software renderer writes into an ARGB8888 surface, and a
 * presenter built on that renderer replays draw lists. A list comes straight through Present or
 * from the exchange that CreateDevice stores and PresentNewest asks. Pixel, Picture and SavePng
 * read the surface back, each using the one before.
 */
#include "platform/SoftwareTarget.h"

#include <SDL.h>

#include <cstring>
#include <stdexcept>

#include "platform/Presenter.h"
#include "platform/TerrainCache.h"

namespace korvala {

struct TSoftwareTarget::TImpl {
  SDL_Surface* Surface = nullptr;
  SDL_Renderer* Renderer = nullptr;
  std::unique_ptr<TPresenter> Presenter;
  TFrameExchange* Frames = nullptr;
  TSoftwareTarget::TCacheReport Report;
};

TSoftwareTarget::TSoftwareTarget(int32_t Width, int32_t Height) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!FImpl->Surface) throw std::runtime_error(std::string("No picture: ") + SDL_GetError());
  FImpl->Renderer = SDL_CreateSoftwareRenderer(FImpl->Surface);
  if (!FImpl->Renderer) throw std::runtime_error(std::string("No renderer: ") + SDL_GetError());
  SDL_SetRenderDrawBlendMode(FImpl->Renderer, SDL_BLENDMODE_BLEND);
  FImpl->Presenter = std::make_unique<TPresenter>(FImpl->Renderer);
}

TSoftwareTarget::~TSoftwareTarget() {
  // The presenter was given the renderer, and the renderer draws into the surface, so they go in
  // reverse order of making.
  FImpl->Presenter.reset();
  if (FImpl->Renderer) SDL_DestroyRenderer(FImpl->Renderer);
  if (FImpl->Surface) SDL_FreeSurface(FImpl->Surface);
}

TDeviceResult TSoftwareTarget::CreateDevice(bool, int32_t, int32_t, uint8_t,
                                            TFrameExchange& Frames) {
  // Only the address is kept, so Frames must live until ReleaseDevice or the last PresentNewest.
  // The mode and size asked for are ignored, as the constructor sized the picture.
  FImpl->Frames = &Frames;
  return TDeviceResult::drOk;
}

bool TSoftwareTarget::UploadTexture(int32_t Slot, const TImage& Image, std::string* Reason) {
  return FImpl->Presenter->Upload(Slot, Image, Reason);
}

void TSoftwareTarget::ReleaseDevice() { FImpl->Frames = nullptr; }

void TSoftwareTarget::Present(const TDrawList& List) {
  FImpl->Presenter->Replay(List);
  // Cleared first, so a frame without a terrain cache does not repeat the last frame's figures.
  FImpl->Report = TCacheReport{};
  if (const TTerrainCache* Cache = FImpl->Presenter->TerrainCache()) {
    FImpl->Report = TCacheReport{Cache->LastStats().Layer, Cache->LastStats().Full, Cache->LastStats().Draws,
                                  Cache->LastStats().Area};
  }
  // SDL may batch draw commands; presenting flushes them into the surface that Pixel reads.
  SDL_RenderPresent(FImpl->Renderer);
}

TSoftwareTarget::TCacheReport TSoftwareTarget::CacheReport() const { return FImpl->Report; }

void TSoftwareTarget::SetTerrainCache(bool On) { FImpl->Presenter->SetTerrainCache(On); }

bool TSoftwareTarget::PresentNewest() {
  const TDrawList* List = FImpl->Frames ? FImpl->Frames->TakeNewest() : nullptr;
  if (!List) return false;
  Present(*List);
  return true;
}

uint32_t TSoftwareTarget::Pixel(int32_t X, int32_t Y) const {
  const SDL_Surface* S = FImpl->Surface;
  if (X < 0 || Y < 0 || X >= S->w || Y >= S->h) return 0;
  uint32_t Value;
  // Pitch is a row's length in bytes, which may include padding: with a pitch of 3200, X 3 and Y 2
  // lie at 6400 + 12 = 6412.
  std::memcpy(&Value, static_cast<const uint8_t*>(S->pixels) + static_cast<size_t>(Y) * S->pitch + X * 4, 4);
  return Value;
}

TImage TSoftwareTarget::Picture() const {
  TImage Image;
  Image.Width = FImpl->Surface->w;
  Image.Height = FImpl->Surface->h;
  Image.Pixels.resize(static_cast<size_t>(Image.Width) * Image.Height);
  for (int32_t Y = 0; Y < Image.Height; ++Y) {
    // Setting the alpha bits makes the picture opaque whatever alpha the drawing left.
    for (int32_t X = 0; X < Image.Width; ++X) Image.At(X, Y) = Pixel(X, Y) | 0xFF000000u;
  }
  return Image;
}

bool TSoftwareTarget::SavePng(const std::string& FileName) const {
  return korvala::SavePng(Picture(), FileName);
}

}  // namespace korvala
