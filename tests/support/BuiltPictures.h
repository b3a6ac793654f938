// What pixel tests and benchmarks draw with: the pictures of the built package, each
// decoded and keyed as start-up does, and the frame lists of a recorded mission.
// Usable outside GoogleTest (benchmarks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/AssetManifest.h"
#include "pixels/DrawList.h"
#include "platform/ImageFiles.h"
#include "render/DXDirect3DSprites.h"
#include "resources/XSPackage.h"
#include "shell/Form1.h"
#include "shell/GameState.h"
#include "shell/Replay.h"
#include "shell/XSTimer.h"
#include "tests/support/FormFixture.h"
#include "tests/support/Paths.h"

namespace korvala::test {

// Gives Upload(Slot, Image) every slot's picture from the built package; false, with
// the slot in Failed, when one is missing or does not decode.
template <typename TUpload>
bool UploadBuiltPictures(TUpload&& Upload, int32_t* Failed = nullptr) {
  TXSPackage Package(test::BuiltFile("/paka.pak"));
  Package.Open();
  for (int32_t Slot = 0; Slot < static_cast<int32_t>(kTextureAssets.size()); ++Slot) {
    const int Entry = Package.FindEntry(TextureEntry(Slot, true));
    TImage Image;
    bool Ok = Entry >= 0;
    if (Ok) {
      const auto Stream = Package.GetEntryStream(Entry);
      Ok = DecodeImage(Stream->Memory(), static_cast<size_t>(Stream->Size()), Image);
    }
    if (!Ok) {
      if (Failed) *Failed = Slot;
      return false;
    }
    ApplyColorKey(Image, static_cast<uint32_t>(TextureColorKey(Slot)));
    Upload(Slot, Image);
  }
  return true;
}

// The frame lists a recorded mission draws as it is played back, in order; at most
// Max of them (0: all).
inline std::vector<TDrawList> RecordedFrames(const std::string& Path, size_t Max = 0) {
  std::vector<TDrawList> Lists;
  const TReplayFile File = ReadReplayFile(Path);
  const std::vector<TTapeItem> Items = DecodeTape(File);
  TFormRig Rig;
  Rig.Form.Tape().StartPlayback(DecodeDigests(File));
  Rig.Form.FormCreate();
  Rig.Form.Timer()->SetEnabled(false);
  ReadGameState(Rig.Form.State, File.Snapshot.data(), File.Snapshot.size());
  for (const TTapeItem& Item : Items) {
    Rig.Form.Tape().Run(Rig.Form, Item);
    if (const TDrawList* List = Rig.Form.Sprites()->Frames().TakeNewest()) Lists.push_back(*List);
    if (Max != 0 && Lists.size() == Max) break;
  }
  return Lists;
}

}  // namespace korvala::test
