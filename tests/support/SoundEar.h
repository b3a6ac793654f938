// The sounds of whole game frames, heard through the form's replay tape: from the
// ear's making on, every frame is recorded, and each frame's sound digest can be
// compared with the digest that a list of sound names makes. Only calls that go
// through the tape (frames, handlers) are heard; a stage run on its own is not.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "shell/Form1.h"
#include "shell/GameState.h"
#include "shell/Replay.h"

namespace korvala::test {

class TSoundEar {
 public:
  // Starts a recording with a call that changes nothing in play (a mouse move).
  explicit TSoundEar(TForm1& Form) : FForm(Form) {
    auto File = FFile;
    Form.Tape().RecordTo([File](TReplayFile&& Finished) { *File = std::move(Finished); });
    Form.Tape().MissionLaunched();
    Form.FormMouseMove(0, 0, 0);
  }
  // Ends the recording: the sound digest of each frame drawn since the ear was made.
  std::vector<uint32_t> Frames() {
    FForm.Tape().Close(FForm.State);
    std::vector<uint32_t> Out;
    for (const TFrameDigest& D : DecodeDigests(*FFile)) Out.push_back(D[kDigestSound]);
    return Out;
  }
  // The digest of a frame that played these sounds in this order.
  static uint32_t Of(std::initializer_list<std::string_view> Names) {
    TDigest D;
    for (const std::string_view Name : Names) {
      D.Word(Name.size());
      D.Bytes(reinterpret_cast<const uint8_t*>(Name.data()), Name.size());
    }
    const uint64_t V = D.Value();
    return static_cast<uint32_t>(V ^ (V >> 32));
  }

 private:
  TForm1& FForm;
  std::shared_ptr<TReplayFile> FFile = std::make_shared<TReplayFile>();
};

}  // namespace korvala::test
