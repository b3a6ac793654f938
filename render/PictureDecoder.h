// Pictures decoded ahead of their turn. Start-up hands over the bytes of every picture
// at once; worker threads decode them while start-up goes on (the renderer is made in
// the meantime, on another core), and each is then taken in order and uploaded. The
// workers see only the bytes handed to them, never the package. Where the program may
// start no thread, a picture is decoded when it is taken.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/Streams.h"

namespace korvala {

class TPictureDecoder {
 public:
  struct TPicture {
    bool Ready = false;   // decoded or failed; false for a picture not handed over
    bool Decoded = false; // the image is good
    int32_t DeclaredWidth = 0, DeclaredHeight = 0;  // from the header; 0 if unreadable
    TImage Image;
    std::string Reason;   // why decoding failed
  };

  // Pictures[i] holds the whole file of picture i, or is null for one left to be read
  // in its turn. Each is decoded as DecodeImage does with MaxSide.
  explicit TPictureDecoder(std::vector<std::unique_ptr<TMemoryStream>> Pictures,
                           int32_t MaxSide = MaxImageSide);
  ~TPictureDecoder();  // pictures not yet started are left; the workers are joined
  TPictureDecoder(const TPictureDecoder&) = delete;
  TPictureDecoder& operator=(const TPictureDecoder&) = delete;

  // Waits for picture Index and hands it over; not Ready for one that was not handed
  // over, is out of range or was taken before.
  TPicture Take(size_t Index);

 private:
  void Work();
  TPicture Decode(const TMemoryStream* Bytes) const;

  std::vector<std::unique_ptr<TMemoryStream>> FBytes;
  std::vector<TPicture> FPictures;
  std::vector<uint8_t> FDone;
  int32_t FMaxSide;
  bool FInline = false;  // no threads: each picture is decoded as it is taken
  std::atomic<size_t> FNext{0};
  std::atomic<bool> FStop{false};
  std::mutex FLock;
  std::condition_variable FFinished;
  std::vector<std::thread> FWorkers;
};

}  // namespace korvala
