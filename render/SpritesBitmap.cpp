// The renderer's bitmap loader: a picture object becomes a texture by way of its own
// file format, the same road every packaged picture takes.
#include <exception>
#include <string>

#include "base/Failure.h"
#include "platform/Bitmap.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"

namespace korvala {

int32_t TDXDirect3DSprites::LoadTextureFromBitmap(const TBitmap& Bitmap, int32_t ColorKey) {
  if (Bitmap.Empty()) return -1;
  TMemoryStream Stream;
  Bitmap.SaveToStream(Stream);
  int32_t Slot = -1;
  try {
    Slot = LoadTextureFromStream(Stream, ColorKey);
  } catch (const std::exception& Error) {
    // Raised in place of the stream's message, which becomes part of the detail.
    const std::string Detail = ErrorDetail(Error);
    ReportError("Could not create texture from bitmap.",
                std::string(Error.what()) + (Detail.empty() ? "" : " (" + Detail + ")"));
  }
  if (Slot == -1) ReportError("Could not create texture from bitmap.");
  return Slot;
}

}  // namespace korvala
