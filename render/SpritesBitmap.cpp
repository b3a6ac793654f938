// The renderer's bitmap loader: a picture object becomes a texture by way of its own
// file format, the same road every packaged picture takes.
#include "platform/Bitmap.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"

namespace korvala {

int32_t TDXDirect3DSprites::LoadTextureFromBitmap(const TBitmap& Bitmap, int32_t ColorKey) {
  if (Bitmap.Empty()) return -1;
  TMemoryStream Stream;
  Bitmap.SaveToStream(Stream);
  const int32_t Slot = LoadTextureFromStream(Stream, ColorKey);
  if (Slot == -1) ReportError("Could not create texture from bitmap.");
  return Slot;
}

}  // namespace korvala
