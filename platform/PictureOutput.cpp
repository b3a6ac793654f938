/*
 * Fits a fixed-size picture to the output and carries each frame there. Begin measures the output
 * and chooses the drawing target, the caller draws, Finish enlarges by CPU or renderer, and
 * Present shows the result through the matching SDL call. The order matters because each step acts
 * on the flags and place left by the one before. A failed CPU copy switches to the renderer until
 * SetCopyToWindow turns copying on again.
 */
#include "platform/PictureOutput.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvala {

TPictureFit FitPicture(int32_t OutputW, int32_t OutputH, int32_t PictureW, int32_t PictureH) {
  TPictureFit Fit;
  if (OutputW <= 0 || OutputH <= 0 || PictureW <= 0 || PictureH <= 0) return Fit;
  // The products compare the two shapes without division, in 64 bits so that they cannot overflow.
  // For 800 x 600 on 1920 x 1080, 1,152,000 exceeds 864,000, so the height limits: H is 1080, W is
  // 1440 and X becomes 240.
  if (int64_t{OutputW} * PictureH <= int64_t{OutputH} * PictureW) {
    Fit.W = OutputW;
    Fit.H = static_cast<int32_t>(int64_t{OutputW} * PictureH / PictureW);
  } else {
    Fit.H = OutputH;
    Fit.W = static_cast<int32_t>(int64_t{OutputH} * PictureW / PictureH);
  }
  Fit.X = (OutputW - Fit.W) / 2;
  Fit.Y = (OutputH - Fit.H) / 2;
  // The largest whole multiple inside the place; smoothed from there when it is not
  // the place itself.
  Fit.Factor = std::max(1, std::min(Fit.W / PictureW, Fit.H / PictureH));
  Fit.Smooth = Fit.W != Fit.Factor * PictureW || Fit.H != Fit.Factor * PictureH;
  return Fit;
}

int32_t PictureCoordinate(int32_t Pos, int32_t Start, int32_t Size, int32_t PictureSize) {
  // The picture pixel under the centre of output pixel Pos, rounded down also left of
  // the place.
  const int64_t Numerator = (2 * (int64_t{Pos} - Start) + 1) * PictureSize;
  const int64_t Denominator = 2 * int64_t{Size};
  int64_t Q = Numerator / Denominator;
  // C++ division cuts toward zero, which would put the pixel just left of the place at 0. With
  // Start 240, Size 1440 and 800 picture pixels, Pos 239 gives -800 / 2880, corrected here to -1.
  if (Numerator % Denominator != 0 && Numerator < 0) --Q;
  return static_cast<int32_t>(Q);
}

bool RasterisesOnCpu(SDL_Renderer* Renderer) {
  SDL_RendererInfo Info;
  if (SDL_GetRendererInfo(Renderer, &Info) != 0 || !Info.name || std::strncmp(Info.name, "opengl", 6) != 0) {
    return false;
  }
  if (!SDL_GL_GetCurrentContext()) return false;
  using TGetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto GetString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* Name = GetString ? GetString(GL_RENDERER) : nullptr;
  if (!Name) return false;
  const std::string Rasteriser(reinterpret_cast<const char*>(Name));
  for (const char* Cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic"}) {
    if (Rasteriser.find(Cpu) != std::string::npos) return true;
  }
  return false;
}

TPictureOutput::TPictureOutput(SDL_Renderer* Renderer, int32_t PictureW, int32_t PictureH)
    : FRenderer(Renderer), FPictureW(PictureW), FPictureH(PictureH) {
  const char* Copy = std::getenv("KORVALA_PICTURE_COPY");
  FCopy = Copy && *Copy ? std::strcmp(Copy, "0") != 0 : RasterisesOnCpu(Renderer);
}

TPictureOutput::~TPictureOutput() {
  // The textures must go while the renderer still exists, since destroying a renderer frees its
  // textures as well.
  if (FLarge) SDL_DestroyTexture(FLarge);
  if (FFrame) SDL_DestroyTexture(FFrame);
}

SDL_Texture* TPictureOutput::Frame() {
  if (!FFrame) {
    FFrame = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, FPictureW, FPictureH);
    if (FFrame) {
      // Copied as it is: the window shows the picture's own colours.
      SDL_SetTextureBlendMode(FFrame, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(FFrame, SDL_ScaleModeNearest);
      FFrameMode = SDL_ScaleModeNearest;
      FHolds = false;
    }
  }
  return FFrame;
}

bool TPictureOutput::Begin() {
  // SDL reports the texture's size while a texture is the target, so the target is reset before
  // measuring.
  if (SDL_GetRenderTarget(FRenderer)) SDL_SetRenderTarget(FRenderer, nullptr);
  FOutputW = FOutputH = 0;
  SDL_GetRendererOutputSize(FRenderer, &FOutputW, &FOutputH);
  FFit = FitPicture(FOutputW, FOutputH, FPictureW, FPictureH);
  FHolds = false;
  FCopied = false;
  FDirect = FOutputW == FPictureW && FOutputH == FPictureH;
  if (FDirect) return true;
  SDL_Texture* Target = Frame();
  if (!Target || SDL_SetRenderTarget(FRenderer, Target) != 0) {
    FDirect = true;
    return false;
  }
  return true;
}

// Keeps one enlarged texture and makes it anew only when the factor changes, so a steady window
// size costs no allocation per frame.
bool TPictureOutput::EnsureLarge(int32_t Factor) {
  if (FLarge && FLargeFactor == Factor) return true;
  if (FLarge) SDL_DestroyTexture(FLarge);
  FLarge = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, FPictureW * Factor,
                             FPictureH * Factor);
  FLargeFactor = FLarge ? Factor : 0;
  if (!FLarge) return false;
  SDL_SetTextureBlendMode(FLarge, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(FLarge, SDL_ScaleModeLinear);
  return true;
}

bool TPictureOutput::CopyFrame() {
  SDL_Window* Window = SDL_RenderGetWindow(FRenderer);
  if (!Window) {
    SDL_SetError("the renderer has no window");
    return false;
  }
  FPixels.resize(static_cast<size_t>(FPictureW) * static_cast<size_t>(FPictureH));
  // Reads from the current render target, so Finish resets the target only after this call.
  if (SDL_RenderReadPixels(FRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, FPixels.data(), FPictureW * 4) != 0) {
    return false;
  }
  // The window's own pixels, not another renderer's texture standing in for them.
  if (!FSurface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);
  if (!Surface) return false;
  // Both formats hold red, green and blue at the same places in 32 bits, so pixels go across
  // unchanged and the pitch in bytes divides by 4.
  if ((Surface->format->format != SDL_PIXELFORMAT_ARGB8888 && Surface->format->format != SDL_PIXELFORMAT_RGB888) ||
      SDL_MUSTLOCK(Surface)) {
    SDL_SetError("the window's pixels are %s", SDL_GetPixelFormatName(Surface->format->format));
    return false;
  }
  // The surface is the output: the picture lies where it fits there.
  FFit = FitPicture(Surface->w, Surface->h, FPictureW, FPictureH);
  // Bars are painted only on a new or resized surface; later frames write inside the place and
  // leave them black.
  if (Surface != FSurface || Surface->w != FSurfaceW || Surface->h != FSurfaceH) {
    SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, 0, 0, 0));
    FSurface = Surface, FSurfaceW = Surface->w, FSurfaceH = Surface->h;
    FBarsNew = true;
  }
  // Set even for an empty place, so that Present updates the window surface instead of presenting
  // the renderer.
  FCopied = true;
  if (FFit.W <= 0 || FFit.H <= 0) return true;
  const ptrdiff_t Pitch = Surface->pitch / 4;
  uint32_t* At = static_cast<uint32_t*>(Surface->pixels) + FFit.Y * Pitch + FFit.X;
  if (FFit.Smooth) {
    FSmooth.Scale(FPixels.data(), FPictureW, FPictureH, FPictureW, FFit.Factor, At, FFit.W, FFit.H, Pitch);
  } else {
    EnlargeSharp(FPixels.data(), FPictureW, FPictureH, FPictureW, FFit.Factor, At, Pitch);
  }
  return true;
}

void TPictureOutput::Present(bool Whole) {
  SDL_Window* Window = FCopied ? SDL_RenderGetWindow(FRenderer) : nullptr;
  if (!Window) {
    SDL_RenderPresent(FRenderer);
    return;
  }
  // Freshly painted bars lie outside the picture's rectangle, so they need one update of the whole
  // window.
  if (Whole || FBarsNew || FFit.W <= 0 || FFit.H <= 0) {
    SDL_UpdateWindowSurface(Window);
  } else {
    const SDL_Rect Place{FFit.X, FFit.Y, FFit.W, FFit.H};
    SDL_UpdateWindowSurfaceRects(Window, &Place, 1);
  }
  FBarsNew = false;
}

void TPictureOutput::Finish() {
  if (FDirect) return;
  FHolds = true;
  if (FCopy) {
    const bool Copied = CopyFrame();
    SDL_SetRenderTarget(FRenderer, nullptr);
    if (Copied) return;
    // Once the window's pixels cannot be had, the renderer enlarges every frame.
    std::fprintf(stderr, "Korvala: the picture is enlarged by the renderer: %s\n", SDL_GetError());
    FCopy = false;
    FCopied = false;
    // CopyFrame may have changed the place to suit the surface, so it is worked out again for the
    // renderer's output.
    FFit = FitPicture(FOutputW, FOutputH, FPictureW, FPictureH);
  }
  SDL_SetRenderTarget(FRenderer, nullptr);
  if (FFit.W <= 0 || FFit.H <= 0) return;
  // A smoothed picture goes through its sharp whole multiple where that is larger than
  // the frame and can be had; else it is smoothed from the frame itself.
  const bool ThroughLarge = FFit.Smooth && FFit.Factor > 1 && EnsureLarge(FFit.Factor);
  // On 2560 x 1440 the place is 1920 x 1440 and Factor is 2: the frame is copied sharply to 1600 x
  // 1200, and that texture is smoothed up to the place.
  const SDL_ScaleMode Mode = FFit.Smooth && !ThroughLarge ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  if (Mode != FFrameMode) {
    // A texture's filter applies to copies still queued: let them go first.
    SDL_RenderFlush(FRenderer);
    SDL_SetTextureScaleMode(FFrame, Mode);
    FFrameMode = Mode;
  }
  if (FFit.X != 0 || FFit.Y != 0 || FFit.W != FOutputW || FFit.H != FOutputH) {
    SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 0xFF);
    SDL_RenderClear(FRenderer);
  }
  SDL_Texture* From = FFrame;
  if (ThroughLarge) {
    SDL_SetRenderTarget(FRenderer, FLarge);
    SDL_RenderCopy(FRenderer, FFrame, nullptr, nullptr);
    SDL_SetRenderTarget(FRenderer, nullptr);
    From = FLarge;
  }
  const SDL_Rect Place{FFit.X, FFit.Y, FFit.W, FFit.H};
  SDL_RenderCopy(FRenderer, From, nullptr, &Place);
}

// Measures the output afresh instead of using FFit, so a resize since the last frame counts. X and
// Y stay as they were during a frame or on an empty output.
void TPictureOutput::ToPicture(int32_t& X, int32_t& Y) const {
  int OutW = 0, OutH = 0, WinW = 0, WinH = 0;
  if (SDL_GetRenderTarget(FRenderer)) return;  // only between frames
  SDL_GetRendererOutputSize(FRenderer, &OutW, &OutH);
  if (SDL_Window* Window = SDL_RenderGetWindow(FRenderer)) SDL_GetWindowSize(Window, &WinW, &WinH);
  const TPictureFit Fit = FitPicture(OutW, OutH, FPictureW, FPictureH);
  if (Fit.W <= 0 || Fit.H <= 0) return;
  // Window coordinates are output pixels unless the display counts them otherwise.
  const int64_t PX = WinW > 0 ? int64_t{X} * OutW / WinW : X;
  const int64_t PY = WinH > 0 ? int64_t{Y} * OutH / WinH : Y;
  // The result is not clamped: over a bar it lies outside the picture. On 1920 x 1080, output X 0
  // gives -134 for an 800 x 600 picture.
  X = PictureCoordinate(static_cast<int32_t>(PX), Fit.X, Fit.W, FPictureW);
  Y = PictureCoordinate(static_cast<int32_t>(PY), Fit.Y, Fit.H, FPictureH);
}

}  // namespace korvala
