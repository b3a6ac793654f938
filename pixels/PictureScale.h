// The composed picture enlarged on the CPU into a window's own pixels, for displays
// whose renderer rasterises on the CPU too: there a copy costs far less than a shaded
// quad. Whole multiples are copies of pixels; other sizes are the largest whole
// multiple smoothed (bilinear, edges held) the rest of the way. Every pixel written is
// opaque. Pixels are 32-bit words, 0xAARRGGBB; pitches count pixels.
// Platform-internal: only platform/ includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvala {

// Dst gets the W x H picture Src enlarged Factor times with sharp pixels: each source
// row is expanded once into its first output row, which is then copied to the others.
void EnlargeSharp(const uint32_t* Src, int32_t W, int32_t H, ptrdiff_t SrcPitch, int32_t Factor, uint32_t* Dst,
                  ptrdiff_t DstPitch);

// The W x H picture enlarged Factor times with sharp pixels and from there smoothed to
// OutW x OutH, in one pass. Output pixel centres are sampled as a texture's linear
// filter samples them, in 1/256 steps, with 8-bit weights: each row pair is blended
// across first, rounded, then between the rows, rounded. Keeps its tables and two
// blended rows between calls of the same sizes.
class TSmoothFit {
 public:
  void Scale(const uint32_t* Src, int32_t W, int32_t H, ptrdiff_t SrcPitch, int32_t Factor, uint32_t* Dst,
             int32_t OutW, int32_t OutH, ptrdiff_t DstPitch);

  // Where output position Pos (of OutSize) samples a picture InSize long that is shown
  // Factor times enlarged: the two source pixels and the second one's weight (0..255).
  struct TTap {
    int32_t From, To;
    uint16_t Weight;
  };
  static TTap Tap(int32_t Pos, int32_t OutSize, int32_t InSize, int32_t Factor);

 private:
  void Prepare(int32_t W, int32_t H, int32_t Factor, int32_t OutW, int32_t OutH);
  // Source row Row blended across, kept in one of two slots: the one not holding Keep.
  const uint32_t* Across(const uint32_t* Src, ptrdiff_t SrcPitch, int32_t Row, int32_t Keep);

  int32_t FW = 0, FH = 0, FFactor = 0, FOutW = 0, FOutH = 0;
  std::vector<int32_t> FFrom, FTo;      // by output column: the source columns
  std::vector<uint16_t> FWeights;       // by output column: its weight, four times over
  std::vector<TTap> FRows;              // by output row
  std::vector<uint32_t> FAcross[2];     // two source rows blended across
  int32_t FAcrossRow[2] = {-1, -1};     // which rows they are (-1: none)
};

}  // namespace korvala
