/*
 * Decodes a batch of pictures on up to three worker threads and hands each out once through Take.
 * A worker claims the next index from FNext, decodes that picture without the lock, then stores
 * the result and sets FDone under FLock, where Take waits for it. Without threads, Take decodes on
 * the calling thread instead.
 */
#include "render/PictureDecoder.h"

#include <algorithm>

#include "platform/Process.h"

namespace korvala {

TPictureDecoder::TPictureDecoder(std::vector<std::unique_ptr<TMemoryStream>> Pictures, int32_t MaxSide)
    : FBytes(std::move(Pictures)), FPictures(FBytes.size()), FDone(FBytes.size(), 0), FMaxSide(MaxSide) {
  // One core is left to start-up, which makes the renderer meanwhile. Without threads
  // each picture is decoded when it is taken.
  FInline = !SystemHasThreads();
  const unsigned Cores = std::max(2u, std::thread::hardware_concurrency());
  // Eight cores and ten pictures give min(7, 3, 10) = 3 workers. An unknown core count is reported
  // as 0 and raised to 2 above, which leaves one worker.
  const size_t Count = FInline ? 0 : std::min<size_t>({Cores - 1, 3, FBytes.size()});
  if (Count > 0) BeginDecodingThreads();
  for (size_t i = 0; i < Count; ++i) FWorkers.emplace_back([this] { Work(); });
  if (FWorkers.empty()) FFinished.notify_all();
}

TPictureDecoder::~TPictureDecoder() {
  // Workers check this between pictures, so joining waits for those being decoded.
  FStop = true;
  for (std::thread& Worker : FWorkers) Worker.join();
}

void TPictureDecoder::Work() {
  struct TEnd {
    ~TEnd() { EndDecodingThread(); }
  } End;
  for (;;) {
    if (FStop) return;
    const size_t Index = FNext++;
    if (Index >= FBytes.size()) return;
    TPicture Picture = Decode(FBytes[Index].get());
    std::lock_guard Lock(FLock);
    FPictures[Index] = std::move(Picture);
    FBytes[Index].reset();
    FDone[Index] = 1;
    FFinished.notify_all();
  }
}

TPictureDecoder::TPicture TPictureDecoder::Decode(const TMemoryStream* Bytes) const {
  TPicture Picture;
  if (!Bytes) return Picture;
  const auto Size = static_cast<size_t>(Bytes->Size());
  Picture.Ready = true;
  std::string Ignored;
  ReadImageSize(Bytes->Memory(), Size, Picture.DeclaredWidth, Picture.DeclaredHeight, &Ignored);
  Picture.Decoded = DecodeImage(Bytes->Memory(), Size, Picture.Image, &Picture.Reason, FMaxSide);
  return Picture;
}

TPictureDecoder::TPicture TPictureDecoder::Take(size_t Index) {
  if (Index >= FPictures.size()) return {};
  if (FInline) {
    if (FDone[Index]) return {};
    FDone[Index] = 1;
    TPicture Picture = Decode(FBytes[Index].get());
    FBytes[Index].reset();
    return Picture;
  }
  std::unique_lock Lock(FLock);
  if (FWorkers.empty()) return {};
  FFinished.wait(Lock, [&] { return FDone[Index] != 0; });
  TPicture Picture = std::move(FPictures[Index]);
  // Moving leaves Ready as it was; the reset makes a second Take return a picture that is not
  // Ready.
  FPictures[Index] = TPicture{};
  return Picture;
}

}  // namespace korvala
