// The scrolled background. The draws a frame marks as its background (in play: the
// water and the terrain patches, which move together) are composed into a picture as
// high as the screen and wider by a margin each side, kept from frame to frame. When
// the next frame's background is the last one's moved by one offset, the picture is
// scrolled by it and composed again only where a draw appeared, vanished or was
// uncovered, and only where its picture shows anything and no kept draw above it
// covers the place with opaque pixels. A place is composed over the clear colour from
// the last draw that covers it so, in order. The picture's rows are a ring, so a
// scroll copies no pixel, and only what is on screen is ever composed: a patch
// entering above the top costs nothing until its rows come in. Anything else (a new
// scatter, another clear colour, a shake wider than the margin) composes the whole
// picture. The screen then gets the visible part of the picture in two copies. This
// equals drawing the draws directly wherever the renderer draws a sprite moved by whole
// pixels as the same pixels moved, clips exactly, and leaves a pixel under alpha 0 as
// it was and one under alpha 255 replaced (SDL's software renderer; GL). Only draws
// that are white, unscaled and at whole pixels are kept; the rest of the frame is drawn
// directly.
// Platform-internal: only platform/ includes this header.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "pixels/DrawList.h"
#include "platform/ImageFiles.h"

namespace korvala {

class TTerrainCache {
 public:
  // Draw draws commands as they are onto the current target; Texture gives a slot's
  // texture (nullptr for a slot without one).
  using TDraw = std::function<void(const TDrawCommand*, const TDrawCommand*)>;
  using TTexture = std::function<SDL_Texture*(int32_t Slot)>;
  // Shown gives the part of Source in a slot's picture outside which every pixel is
  // fully transparent (false: all of it is); it may answer Source itself.
  using TShown = std::function<bool(int32_t Slot, const SDL_Rect& Source, SDL_Rect& Part)>;
  // Solid tells whether every pixel of Area (in texture pixels) of a slot's picture is
  // opaque: a place that a later draw covers with such pixels needs no earlier draw.
  using TSolid = std::function<bool(int32_t Slot, const SDL_Rect& Area)>;
  // Picture gives a slot's pixels (nullptr: not kept), for turning draws without the
  // renderer on SDL's software renderer.
  using TPicture = std::function<const TImage*(int32_t Slot)>;
  TTerrainCache(SDL_Renderer* Renderer, int ScreenW, int ScreenH, TDraw Draw, TTexture Texture, TShown Shown = {},
                TSolid Solid = {}, TPicture Picture = {});
  ~TTerrainCache();
  TTerrainCache(const TTerrainCache&) = delete;
  TTerrainCache& operator=(const TTerrainCache&) = delete;

  // Puts the leading draws of List on the screen (the whole screen is written) and
  // returns how many there were; 0 when the list has too few of them to be worth it,
  // or the renderer cannot draw into textures: then nothing was drawn.
  size_t Compose(const TDrawList& List);
  // Forgets the picture: the next frame composes it whole.
  void Invalidate() { FValid = false; }

  // What the last Compose did, for tests and counters.
  struct TStats {
    size_t Layer = 0;         // leading draws taken; 0: none, drawn directly
    bool Full = false;        // composed whole
    int Rects = 0;            // places composed again
    int Draws = 0;            // draws made into the picture (a place split by the
                              // ring's seam draws twice)
    int64_t Area = 0;         // pixels composed
    int Turned = 0;           // draws turned into pictures of their own (software)
  };
  const TStats& LastStats() const { return FStats; }

 private:
  struct TEntry {
    uint64_t Key;      // every field but the position
    int32_t X, Y;      // position, whole pixels
    SDL_Rect Bounds;   // what it can change, in screen pixels, with a margin
    uint32_t Index;    // in the list
    SDL_Rect Source;   // texture pixels drawn; empty when not known
    double Cos, Sin;   // of the rotation
  };
  // A turned draw as the renderer turns it, kept while the draw stays in the layer:
  // SDL's software renderer turns the whole picture for every draw, however little
  // of it is inside the clip, so it turns each only once and then copies.
  struct TTurned {
    uint64_t Key = 0;
    TDrawCommand Draw;       // its position is not used
    SDL_Texture* Texture = nullptr;
    int OffsetX = 0, OffsetY = 0;  // of the picture's corner from the draw's position
    int W = 0, H = 0;
    uint64_t Seen = 0;       // the frame that last had it
  };
  struct TVote {
    int32_t DX, DY;
    int Count;
  };

  bool EnsureTargets();
  size_t LayerLength(const TDrawList& List) const;
  bool MakeEntries(const TDrawList& List, size_t Count);
  bool SameDraw(const TDrawList& List, const TEntry& Cur, const TEntry& Old) const;
  bool FindOffset(const TDrawList& List, int32_t& DX, int32_t& DY);
  bool Turns(const TDrawCommand& D) const;
  TTurned* FindTurned(const TDrawList& List, const TEntry& E);
  void MakeTurned(const TDrawList& List, const TEntry& E);
  void ReleaseUnseenTurned();
  void AddDirty(SDL_Rect R);
  bool Covers(const TDrawList& List, const TEntry& E, const SDL_Rect& Tile) const;
  int32_t LastCover(const TDrawList& List, size_t Count, const SDL_Rect& Tile, bool KeptOnly) const;
  int32_t TileTop(const TDrawList& List, int TX, int TY);
  // Marks the squares of B dirty, but those whose last covering kept draw Shielded
  // says is above the change.
  template <typename TShielded>
  void MarkChange(const TDrawList& List, const SDL_Rect& B, TShielded Shielded);
  void FindNeeds(const TDrawList& List, size_t Count);
  void ComposeRect(const TDrawList& List, size_t Count, size_t Place);
  void ComposeBand(const TDrawList& List, size_t Count, const SDL_Rect& R, int ShiftY, const SDL_Rect* Needs);
  int Wrap(int Row) const { return ((Row % FPictureH) + FPictureH) % FPictureH; }

  SDL_Renderer* FRenderer;
  int FScreenW;
  int FPictureW, FPictureH;  // the screen plus the side margins; as high as the screen
  int FTilesW, FTilesH;      // squares of the picture, for judging what a change covers
  TDraw FDraw;
  TTexture FTexture;
  TShown FShown;
  TSolid FSolid;
  TPicture FPictureOf;
  std::vector<uint32_t> FTurnPixels;  // a turned draw on its way to its texture
  bool FSoftware = false;  // SDL's software renderer: turned draws are kept
  uint64_t FFrame = 0;
  std::vector<TTurned> FTurned;
  std::vector<SDL_Texture*> FFreeTurned;
  SDL_Texture* FPicture = nullptr;
  int FRingY = 0;             // the texture row that holds the picture's first row
  bool FBroken = false;       // the renderer cannot draw into textures
  bool FValid = false;
  uint32_t FClearColor = 0;
  int32_t FOriginX = 0;       // picture x of screen x 0
  std::vector<TEntry> FEntries, FOldEntries;
  std::vector<TDrawCommand> FOldCommands;  // the last frame's leading draws
  std::vector<uint32_t> FOldByKey;         // FOldEntries indices sorted by key
  std::vector<uint8_t> FOldUsed;
  std::vector<int64_t> FMatchedOld;  // for each draw, the old one it is (or -1)
  std::vector<int32_t> FTileTop;     // for each square, see TileTop
  std::vector<uint8_t> FTileDirty;
  std::vector<SDL_Rect> FRuns;
  std::vector<TVote> FVotes;
  std::vector<SDL_Rect> FDirty;
  // For each place to compose and each draw, the part of the place where the draw is
  // needed (empty: nowhere); places by rows of the list's length.
  std::vector<SDL_Rect> FNeeds;
  TStats FStats;
};

}  // namespace korvala
