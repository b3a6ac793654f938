// Image files (PNG, BMP, JPEG) decoded into pictures and pictures encoded as PNG, by
// SDL_image. Opaque formats decode with alpha 0xFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pixels/Image.h"

namespace korvala {

// Called by the thread that starts decoding threads, before it starts them. SDL works
// out the processor's features when first asked, without a lock: a thread asking
// while another one is at it is told there are none, which can stick for the process
// (then no sound converts for the audio device: "No conversion from source format to
// float available"). Asked here, they are known before a second thread asks.
void BeginDecodingThreads();

// Frees what decoding keeps in the calling thread's storage (the decoder's error text);
// a thread of our own that decoded calls it before it ends.
void EndDecodingThread();

// Why a picture of the declared size is refused by a device that holds MaxSide.
std::string OversizeReason(int32_t Width, int32_t Height, int32_t MaxSide);

// The width and height an image file declares in its header (PNG, BMP, JPEG), read
// without decoding. False, with the reason in Error, for any other data or a header
// cut short.
bool ReadImageSize(const void* Data, size_t Size, int32_t& Width, int32_t& Height,
                   std::string* Error = nullptr);

// Decodes an image file held in memory: PNG, BMP or JPEG. The size its header
// declares is checked first, so a picture wider or higher than MaxSide pixels costs
// nothing before it is refused. False, with the reason in Error, when it cannot.
bool DecodeImage(const void* Data, size_t Size, TImage& Image, std::string* Error = nullptr,
                 int32_t MaxSide = MaxImageSide);

// Image as the bytes of a PNG file. False when it cannot be encoded.
bool EncodePng(const TImage& Image, std::string& Bytes);
// Writes Image as a PNG file, replacing the file whole (see DurableFile.h). False when
// it cannot.
bool SavePng(const TImage& Image, const std::string& FileName);

}  // namespace korvala
