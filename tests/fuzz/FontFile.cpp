// Fuzz target for the bitmap font reader. The bytes are a font file in memory: it is
// loaded into an engine drawing through a recording renderer (the glyph sheet goes
// through the bitmap writer and the image decoder), and a loaded font is measured and
// drawn with every byte value, as one line and wrapped in a rectangle, and the frame
// is replayed on the software renderer. No defined glyph may reach outside its sheet. Malformed input
// must end in one of the readers' own errors (or a reported upload failure); anything
// else (a crash, a sanitizer report, std::bad_alloc) is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/SoftwareTarget.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"

namespace {

using namespace korvala;

// Every defined glyph lies within its sheet: the load undefines any other.
void CheckGlyphs(const TXSFont& Font) {
  for (const TXSCharacter& G : Font.Characters) {
    if (G.Empty) continue;
    if (G.Left < 0 || G.Top < 0 || G.Left > G.Right || G.Top > G.Bottom ||
        G.Right > Font.CharMap.Width() || G.Bottom > Font.CharMap.Height()) {
      __builtin_trap();
    }
  }
}

void Exercise(TXSFontEngine& Engine, TDXDirect3DSprites& Sprites, TSoftwareTarget& Target,
              int32_t Index) {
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
  Target.PresentNewest();  // the frame replayed on the software renderer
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
  static TSoftwareTarget Target;
  TDXDirect3DSprites Sprites(&Target);
  Sprites.Initialize(false, 800, 600, true, 1, 2);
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
  CheckGlyphs(Engine.Fonts()[Index]);
  Exercise(Engine, Sprites, Target, Index);
  RoundTrip(Engine.Fonts()[Index].CharMap);
  RoundTrip(Engine.Fonts()[Index].AlphaChannel);
  return 0;
}
