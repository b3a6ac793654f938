// The 800 x 600 picture as one picture on an output of any size. Each frame is
// composed at its own size into a texture and then shown enlarged as a whole, so the
// landscape, the planes and the text share the same pixels. A whole multiple is
// enlarged with sharp pixels; any other size is enlarged sharply to the largest whole
// multiple that fits and smoothed the rest of the way (one smoothed copy where that
// multiple is 1, as on 1920 x 1080). An output of exactly the picture's size is drawn
// on directly (the same pixels).
// Where the renderer rasterises on the CPU (OpenGL on a software rasteriser), the
// composed frame is read back once and enlarged by copying pixels into the window's
// own surface (pixels/PictureScale.h), which costs a fraction of a shaded quad the
// size of the window; elsewhere the renderer enlarges it.
// Platform-internal: only platform/ includes this header.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "pixels/PictureScale.h"

namespace korvala {

// Where the picture lies on an output and how it gets there.
struct TPictureFit {
  int32_t X = 0, Y = 0, W = 0, H = 0;  // the picture's place on the output; the rest is black
  int32_t Factor = 1;   // the largest whole multiple inside W x H, enlarged to with sharp pixels
  bool Smooth = false;  // then smoothed to W x H (W x H is not Factor times the picture)
  bool operator==(const TPictureFit&) const = default;
};

// The largest place of the picture's shape that fits OutputW x OutputH, centred. An
// empty output (a minimised window) gives an empty place.
TPictureFit FitPicture(int32_t OutputW, int32_t OutputH, int32_t PictureW, int32_t PictureH);

// The picture coordinate shown at output coordinate Pos along one axis, for a place
// starting at Start and Size long (Size > 0); outside the place it goes on beyond the
// picture's edges as well.
int32_t PictureCoordinate(int32_t Pos, int32_t Start, int32_t Size, int32_t PictureSize);

class TPictureOutput {
 public:
  TPictureOutput(SDL_Renderer* Renderer, int32_t PictureW, int32_t PictureH);
  ~TPictureOutput();
  TPictureOutput(const TPictureOutput&) = delete;
  TPictureOutput& operator=(const TPictureOutput&) = delete;

  // Points the renderer at where the next frame is composed: the frame texture, or the
  // output itself when it is the picture's size. False, with SDL's reason, when the
  // texture cannot be made; the renderer then draws on the output.
  bool Begin();
  // Puts the composed frame on the output (not yet shown): black around it, enlarged.
  void Finish();
  // Shows what Finish put on the output. Whole: the black bars are put on the window
  // again as well (it was exposed); without it only bars not yet shown are.
  void Present(bool Whole = true);
  const TPictureFit& Fit() const { return FFit; }  // as of the last Begin, or Finish where it copied

  // Whether an enlarged frame is copied into the window's surface by the CPU (true) or
  // enlarged by the renderer. By default true where the renderer is OpenGL rasterised
  // on the CPU; KORVALA_PICTURE_COPY=0 or 1 in the environment chooses (to compare).
  void SetCopyToWindow(bool On) { FCopy = On; }
  bool CopyToWindow() const { return FCopy; }
  // Whether the last Finish put the picture into the window's surface.
  bool Copied() const { return FCopied; }

  // The texture composed into (made when needed): 800 x 600, what the last frame left
  // in it. nullptr when it cannot be made.
  SDL_Texture* Frame();
  // Whether Frame holds the last finished frame (false where the output was drawn on
  // directly, or nothing was finished yet).
  bool HoldsLastFrame() const { return FHolds; }

  // A mouse position on the output's window (window coordinates) in picture coordinates,
  // by where the picture lies on the output as it is now. Between frames only.
  void ToPicture(int32_t& X, int32_t& Y) const;

 private:
  bool EnsureLarge(int32_t Factor);
  // Reads the composed frame back and enlarges it into the window's surface; false,
  // with SDL's reason, when either cannot be had.
  bool CopyFrame();

  SDL_Renderer* FRenderer;
  int32_t FPictureW, FPictureH;
  SDL_Texture* FFrame = nullptr;
  SDL_Texture* FLarge = nullptr;  // the sharp whole multiple, smoothed from (Factor > 1)
  int32_t FLargeFactor = 0;
  SDL_ScaleMode FFrameMode = SDL_ScaleModeNearest;
  TPictureFit FFit;
  int32_t FOutputW = 0, FOutputH = 0;
  bool FDirect = false;  // the last Begin chose the output itself
  bool FHolds = false;
  bool FCopy = false;
  bool FCopied = false;
  std::vector<uint32_t> FPixels;  // the composed frame read back
  TSmoothFit FSmooth;
  SDL_Surface* FSurface = nullptr;  // the window surface whose bars are drawn
  int32_t FSurfaceW = 0, FSurfaceH = 0;
  bool FBarsNew = false;  // drawn since the last Present
};

// Whether Renderer is OpenGL rasterised on the CPU. Call where its context is current.
bool RasterisesOnCpu(SDL_Renderer* Renderer);

}  // namespace korvala
