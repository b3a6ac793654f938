/*
 * Enlarges a picture of 32-bit pixels, either by whole multiples with plain copies or to a free
 * size with bilinear smoothing. For the smooth case, Scale has Prepare work out two source
 * positions and a weight for each output column and row. It then goes down the output rows, gets
 * the source rows it needs from Across, already stretched to the output width, and mixes them. The
 * tables depend on sizes alone and outlive a call; the stretched rows belong to one picture and
 * are dropped when a call starts.
 */
#include "pixels/PictureScale.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvala {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Each channel of A and B blended by W/256 of B, rounded.
inline uint32_t Blend(uint32_t A, uint32_t B, uint32_t W) {
  uint32_t R = 0;
  for (int Shift = 0; Shift < 32; Shift += 8) {
    const uint32_t CA = (A >> Shift) & 0xFF, CB = (B >> Shift) & 0xFF;
    // The weights add up to 256, so equal channels come out unchanged; 0 and 255 at W = 128 give
    // (32640 + 128) >> 8 = 128.
    R |= ((CA * (256 - W) + CB * W + 128) >> 8) << Shift;
  }
  return R;
}

}  // namespace

void EnlargeSharp(const uint32_t* Src, int32_t W, int32_t H, ptrdiff_t SrcPitch, int32_t Factor, uint32_t* Dst,
                  ptrdiff_t DstPitch) {
  if (W <= 0 || H <= 0 || Factor <= 0) return;
  const size_t RowBytes = static_cast<size_t>(W) * static_cast<size_t>(Factor) * sizeof(uint32_t);
  for (int32_t Y = 0; Y < H; ++Y) {
    const uint32_t* In = Src + Y * SrcPitch;
    uint32_t* First = Dst + static_cast<ptrdiff_t>(Y) * Factor * DstPitch;
    if (Factor == 2) {
      for (int32_t X = 0; X < W; ++X) First[2 * X] = First[2 * X + 1] = In[X] | kOpaque;
    } else {
      uint32_t* Out = First;
      for (int32_t X = 0; X < W; ++X) {
        const uint32_t P = In[X] | kOpaque;
        for (int32_t K = 0; K < Factor; ++K) *Out++ = P;
      }
    }
    // Copies the finished row rather than expanding it again; at Factor 1 the loop does not run.
    // Only RowBytes are written, so words between the row's end and the pitch are left alone.
    for (int32_t K = 1; K < Factor; ++K) std::memcpy(First + K * DstPitch, First, RowBytes);
  }
}

TSmoothFit::TTap TSmoothFit::Tap(int32_t Pos, int32_t OutSize, int32_t InSize, int32_t Factor) {
  // The output pixel's centre in the enlarged picture, less half a pixel, in 1/256ths:
  // the pixel at or before it and the one after, weighted by the fraction.
  const int64_t Large = int64_t{InSize} * Factor;
  // With InSize 2, Factor 2 and OutSize 5, Large is 4 and Pos 2 gives 5 * 4 * 256 / 10 - 128 =
  // 384: enlarged pixel 1 and fraction 128, so source pixels 0 and 1 are mixed half and half. Pos
  // 0 gives -26, which rounds down to pixel -1 and is held at 0.
  const int64_t U = (2 * int64_t{Pos} + 1) * Large * 256 / (2 * int64_t{OutSize}) - 128;
  const int64_t I = U >> 8;  // rounds down, also before the first pixel
  const auto Source = [&](int64_t L) { return static_cast<int32_t>(std::clamp<int64_t>(L, 0, Large - 1) / Factor); };
  TTap T{Source(I), Source(I + 1), static_cast<uint16_t>(U & 0xFF)};
  // Both neighbours can lie in one source pixel, inside an enlarged block or at an edge; weight 0
  // then lets Scale do without a second row.
  if (T.From == T.To) T.Weight = 0;
  return T;
}

void TSmoothFit::Prepare(int32_t W, int32_t H, int32_t Factor, int32_t OutW, int32_t OutH) {
  // The fields start at 0 and Scale lets only positive sizes through, so the first call builds the
  // tables.
  if (W == FW && H == FH && Factor == FFactor && OutW == FOutW && OutH == FOutH) return;
  FW = W, FH = H, FFactor = Factor, FOutW = OutW, FOutH = OutH;
  FFrom.resize(static_cast<size_t>(OutW));
  FTo.resize(static_cast<size_t>(OutW));
  FWeights.resize(static_cast<size_t>(OutW) * 4);
  for (int32_t X = 0; X < OutW; ++X) {
    const TTap T = Tap(X, OutW, W, Factor);
    FFrom[static_cast<size_t>(X)] = T.From;
    FTo[static_cast<size_t>(X)] = T.To;
    // One copy per channel, so that the eight values read from 4 * X in Across serve pixels X and
    // X + 1.
    std::fill_n(FWeights.begin() + 4 * X, 4, T.Weight);
  }
  FRows.resize(static_cast<size_t>(OutH));
  for (int32_t Y = 0; Y < OutH; ++Y) FRows[static_cast<size_t>(Y)] = Tap(Y, OutH, H, Factor);
  for (std::vector<uint32_t>& Row : FAcross) Row.resize(static_cast<size_t>(OutW));
}

const uint32_t* TSmoothFit::Across(const uint32_t* Src, ptrdiff_t SrcPitch, int32_t Row, int32_t Keep) {
  for (int32_t S = 0; S < 2; ++S) {
    if (FAcrossRow[S] == Row) return FAcross[S].data();
  }
  // Overwrites the slot that does not hold Keep, the other row of the same tap. Going down the
  // picture, a row fetched as To can be found again as a later tap's From.
  const int32_t S = FAcrossRow[0] == Keep ? 1 : 0;
  FAcrossRow[S] = Row;
  uint32_t* Out = FAcross[S].data();
  const uint32_t* In = Src + Row * SrcPitch;
  const int32_t* From = FFrom.data();
  const int32_t* To = FTo.data();
  int32_t X = 0;
#if defined(__SSE2__)
  const __m128i Zero = _mm_setzero_si128(), Full = _mm_set1_epi16(256), Half = _mm_set1_epi16(128);
  const __m128i Opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  for (; X + 2 <= FOutW; X += 2) {
    const __m128i A = _mm_unpacklo_epi8(
        _mm_set_epi32(0, 0, static_cast<int>(In[From[X + 1]]), static_cast<int>(In[From[X]])), Zero);
    const __m128i B =
        _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(In[To[X + 1]]), static_cast<int>(In[To[X]])), Zero);
    const __m128i Wt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FWeights.data() + 4 * X));
    // At most 255 * 256 + 128: the sums stay within 16 bits.
    const __m128i R = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(A, _mm_sub_epi16(Full, Wt)), _mm_mullo_epi16(B, Wt)), Half), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + X), _mm_or_si128(_mm_packus_epi16(R, R), Opaque));
  }
#endif
  for (; X < FOutW; ++X) Out[X] = Blend(In[From[X]], In[To[X]], FWeights[4 * static_cast<size_t>(X)]) | kOpaque;
  return Out;
}

void TSmoothFit::Scale(const uint32_t* Src, int32_t W, int32_t H, ptrdiff_t SrcPitch, int32_t Factor, uint32_t* Dst,
                       int32_t OutW, int32_t OutH, ptrdiff_t DstPitch) {
  if (W <= 0 || H <= 0 || Factor <= 0 || OutW <= 0 || OutH <= 0) return;
  Prepare(W, H, Factor, OutW, OutH);
  // The pixels may differ although the sizes do not, so rows from the last call must not be found
  // again; no tap names row -1.
  FAcrossRow[0] = FAcrossRow[1] = -1;  // a new picture
  for (int32_t Y = 0; Y < OutH; ++Y) {
    const TTap& T = FRows[static_cast<size_t>(Y)];
    uint32_t* Out = Dst + static_cast<ptrdiff_t>(Y) * DstPitch;
    const uint32_t* A = Across(Src, SrcPitch, T.From, T.To);
    if (T.Weight == 0) {
      std::memcpy(Out, A, static_cast<size_t>(OutW) * sizeof(uint32_t));
      continue;
    }
    // Passing T.From as the row to keep stops this call from overwriting the memory A points to.
    const uint32_t* B = Across(Src, SrcPitch, T.To, T.From);
    int32_t X = 0;
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128(), Half = _mm_set1_epi16(128);
    const __m128i Wt = _mm_set1_epi16(static_cast<short>(T.Weight));
    const __m128i Rest = _mm_set1_epi16(static_cast<short>(256 - T.Weight));
    for (; X + 4 <= OutW; X += 4) {
      const __m128i PA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + X));
      const __m128i PB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + X));
      const __m128i Lo = _mm_srli_epi16(
          _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(PA, Zero), Rest),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(PB, Zero), Wt)),
                        Half),
          8);
      const __m128i Hi = _mm_srli_epi16(
          _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(PA, Zero), Rest),
                                      _mm_mullo_epi16(_mm_unpackhi_epi8(PB, Zero), Wt)),
                        Half),
          8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + X), _mm_packus_epi16(Lo, Hi));
    }
#endif
    // Alpha needs no forcing here: both rows hold 255 in it, and (255 * 256 + 128) >> 8 is 255
    // again.
    for (; X < OutW; ++X) Out[X] = Blend(A[X], B[X], T.Weight);
  }
}

}  // namespace korvala
