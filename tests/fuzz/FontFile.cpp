// Fuzz target for the bitmap font reader. The bytes are a font file in memory: it is
// loaded into an engine drawing through a recording renderer (the glyph sheet goes
// through the bitmap writer and the image decoder), and a loaded font is measured and
// drawn with every byte value, as one line and wrapped in a rectangle. Malformed input
// must end in one of the readers' own errors (or a reported upload failure); anything
// else (a crash, a sanitizer report, std::bad_alloc) is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"

namespace {

using namespace korvala;

void Exercise(TXSFontEngine& Engine, TDXDirect3DSprites& Sprites, int32_t Index) {
  std::string Every(256, '\0');
  for (int i = 0; i < 256; ++i) Every[i] = static_cast<char>(i);
  const std::vector<std::string> Lines = {"ab  c d", "", Every};
  Sprites.BeginFrame(0xFFFFFF);
  try {
    Engine.TextWidth(Index, Every);
    Engine.DrawText(3, 4, Index, Every);
    Engine.DrawTextInRect(TRect{330, 40, 1100, 363}, Index, Lines);
  } catch (const EListError&) {
    // An empty glyph sheet leaves slot -1: drawing names a slot outside the list.
    if (Engine.Fonts()[Index].ImageIndex != -1) __builtin_trap();
  }
  Sprites.EndFrame();
  Sprites.Frames().TakeNewest();
}

// A picture saved and read back must be the same picture.
void RoundTrip(const TBitmap& Picture) {
  if (Picture.Empty()) return;
  const std::string File = Picture.SaveToBytes();
  TBitmap Back;
  Back.LoadFromMemory(File.data(), File.size());
  if (!(Back == Picture)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TDXDirect3DSprites Sprites(nullptr);
  TXSFontEngine Engine;
  Engine.AttachSprites(&Sprites);
  TMemoryStream Stream(Data, Size);
  int32_t Index = -1;
  try {
    Index = Engine.LoadFontFromStream(Stream);
  } catch (const EReadError&) {
  } catch (const EInvalidGraphic&) {
  } catch (const std::runtime_error&) {
    // The renderer's report of a sheet it could not decode.
  }
  if (Index < 0) return 0;
  Exercise(Engine, Sprites, Index);
  RoundTrip(Engine.Fonts()[Index].CharMap);
  RoundTrip(Engine.Fonts()[Index].AlphaChannel);
  return 0;
}
