// The asset table written out here on its own, checked against what a started form
// really loaded: every picture in the test package is as wide as no other and carries
// one pixel of each colour key, so the display's uploads tell which entry went into
// which slot and which key it was loaded with. Sounds are told apart by breaking one
// entry at a time and seeing which sounds were complete when start-up stopped.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"
#include "services/Display.h"
#include "shell/Form1.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

constexpr uint32_t kUsualKey = 0x1FFFFFFF;  // the usual colour key
constexpr uint32_t kLastThreeKey = 0x000000FF;  // the key of the last three slots

struct TSlotRow {
  const char* Entry;
  const char* LowDetail;  // loaded instead with high graphics off; nullptr: Entry
  uint32_t Key;
};

// Slot by slot, in load order.
const TSlotRow kSlots[46] = {
    /*  0 */ {"pics\\ship", nullptr, kUsualKey},
    /*  1 */ {"pics\\star", nullptr, kUsualKey},
    /*  2 */ {"pics\\low", nullptr, kUsualKey},
    /*  3 */ {"pics\\get", "pics\\low", kUsualKey},
    /*  4 */ {"pics\\bullet", nullptr, kUsualKey},
    /*  5 */ {"pics\\low", nullptr, kUsualKey},
    /*  6 */ {"pics\\low", nullptr, kUsualKey},
    /*  7 */ {"pics\\low", nullptr, kUsualKey},
    /*  8 */ {"pics\\low", nullptr, kUsualKey},
    /*  9 */ {"pics\\enemy", nullptr, kUsualKey},
    /* 10 */ {"menu\\stelor", nullptr, kUsualKey},
    /* 11 */ {"menu\\logo", "pics\\low", kUsualKey},
    /* 12 */ {"menu\\menu", nullptr, kUsualKey},
    /* 13 */ {"pics\\bonus", nullptr, kUsualKey},
    /* 14 */ {"pics\\hailaic", nullptr, kUsualKey},
    /* 15 */ {"pics\\explode", nullptr, kUsualKey},
    /* 16 */ {"pics\\smoke", "pics\\low", kUsualKey},
    /* 17 */ {"pics\\parts", "pics\\low", kUsualKey},
    /* 18 */ {"pics\\infotxt", nullptr, kUsualKey},
    /* 19 */ {"pics\\guns", nullptr, kUsualKey},
    /* 20 */ {"pics\\infopannel", nullptr, kUsualKey},
    /* 21 */ {"menu\\cursor", nullptr, kUsualKey},
    /* 22 */ {"pics\\terrain", nullptr, kUsualKey},
    /* 23 */ {"pics\\water", nullptr, kUsualKey},
    /* 24 */ {"menu\\start", nullptr, kUsualKey},
    /* 25 */ {"menu\\options", nullptr, kUsualKey},
    /* 26 */ {"menu\\exit", nullptr, kUsualKey},
    /* 27 */ {"menu\\ok", nullptr, kUsualKey},
    /* 28 */ {"menu\\center", nullptr, kUsualKey},
    /* 29 */ {"menu\\left", nullptr, kUsualKey},
    /* 30 */ {"menu\\right", nullptr, kUsualKey},
    /* 31 */ {"menu\\fullscreen", nullptr, kUsualKey},
    /* 32 */ {"menu\\sound", nullptr, kUsualKey},
    /* 33 */ {"menu\\x", nullptr, kUsualKey},
    /* 34 */ {"menu\\continent", nullptr, kUsualKey},
    /* 35 */ {"menu\\menu_maili", nullptr, kUsualKey},
    /* 36 */ {"menu\\hailaic", nullptr, kUsualKey},
    /* 37 */ {"menu\\point", nullptr, kUsualKey},
    /* 38 */ {"menu\\brief", nullptr, kUsualKey},
    /* 39 */ {"menu\\statistika", nullptr, kUsualKey},
    /* 40 */ {"menu\\veikals", nullptr, kUsualKey},
    /* 41 */ {"menu\\start2", nullptr, kUsualKey},
    /* 42 */ {"menu\\stats", nullptr, kUsualKey},
    /* 43 */ {"menu\\shop", nullptr, kLastThreeKey},
    /* 44 */ {"menu\\thx", nullptr, kLastThreeKey},
    /* 45 */ {"menu\\thxmenu", nullptr, kLastThreeKey},
};

struct TSoundRow {
  const char* Name;
  const char* Entry;
};

// In load order.
const TSoundRow kSounds[6] = {
    {"gun1", "sound\\gun1"}, {"gun2", "sound\\gun2"}, {"gun3", "sound\\gun3"},
    {"gun4", "sound\\gun4"}, {"gun5", "sound\\gun5"}, {"explode", "sound\\explode"},
};

const char* const kFont = "font\\font";
constexpr uint32_t kPlain = 0xFF336699;  // matches neither key

// Every texture entry of the table above, each a PNG 2 pixels high and as wide as no
// other; pixel (0, 0) is the usual key's colour and (1, 0) the other key's.
struct TPinPackage {
  std::vector<std::pair<std::string, std::string>> Entries;
  std::map<int32_t, std::string> EntryOfWidth;

  TPinPackage() {
    test::TTempDir Scratch;
    for (const TSoundRow& S : kSounds) Entries.emplace_back(S.Entry, test::MakeWave(64));
    std::set<std::string> Seen;
    for (const TSlotRow& Row : kSlots) {
      for (const char* Entry : {Row.Entry, Row.LowDetail}) {
        if (!Entry || !Seen.insert(Entry).second) continue;
        const int32_t Width = static_cast<int32_t>(EntryOfWidth.size()) + 3;
        EntryOfWidth[Width] = Entry;
        TImage Image{Width, 2, std::vector<uint32_t>(static_cast<size_t>(Width) * 2, kPlain)};
        Image.At(0, 0) = kUsualKey;
        Image.At(1, 0) = kLastThreeKey;
        EXPECT_TRUE(SavePng(Image, Scratch.File("p.png")));
        Entries.emplace_back(Entry, Scratch.Read("p.png"));
      }
    }
    Entries.emplace_back(kFont, test::MakeFontFile());
  }
  static const TPinPackage& Get() {
    static const TPinPackage Package;
    return Package;
  }
};

// A display that keeps every picture it is given.
class TRecordingDisplay final : public IDisplay {
 public:
  TDeviceResult CreateDevice(bool, int32_t, int32_t, uint8_t, TFrameExchange&) override {
    return TDeviceResult::drOk;
  }
  bool UploadTexture(int32_t Slot, const TImage& Image, std::string* = nullptr) override {
    Uploads.emplace_back(Slot, Image);
    return true;
  }
  void ReleaseDevice() override {}

  std::vector<std::pair<int32_t, TImage>> Uploads;
};

std::string KeyName(uint32_t Key) {
  std::ostringstream Out;
  Out << "0x" << std::hex << std::uppercase;
  Out.width(8);
  Out.fill('0');
  Out << Key;
  return Out.str();
}

// "entry, key K" for a slot as the table gives it.
std::string Expected(const TSlotRow& Row, bool HighGraphics) {
  const char* Entry = (!HighGraphics && Row.LowDetail) ? Row.LowDetail : Row.Entry;
  return std::string(Entry) + ", key " + KeyName(Row.Key);
}

// The same for an uploaded picture: the entry by its width, the key by which of the two
// key pixels turned transparent black.
std::string Loaded(const TImage& Image) {
  const auto& Widths = TPinPackage::Get().EntryOfWidth;
  const auto Found = Widths.find(Image.Width);
  std::string Out = Found != Widths.end() ? Found->second : "a picture " + std::to_string(Image.Width) + " wide";
  if (Image.Height != 2 || Image.Width < 3) return Out + ", not one of the test pictures";
  const bool Plain = Image.At(2, 0) == kPlain && Image.At(2, 1) == kPlain;
  const bool First = Image.At(0, 0) == 0, Second = Image.At(1, 0) == 0;
  if (!Plain) return Out + ", key matching its plain pixels";
  if (First && !Second) return Out + ", key " + KeyName(kUsualKey);
  if (Second && !First) return Out + ", key " + KeyName(kLastThreeKey);
  if (!First && !Second) return Out + ", a key other than " + KeyName(kUsualKey) + " and " + KeyName(kLastThreeKey);
  return Out + ", both keys applied";
}

// A form started on the pin package with this config.ini, with Broken's bytes replaced
// by junk; Error holds what stopped start-up, or is empty.
struct TStarted {
  explicit TStarted(const std::string& Config, const std::string& Broken = "") {
    Window.FDisplay = &Display;
    auto Entries = TPinPackage::Get().Entries;
    for (auto& [Path, Bytes] : Entries) {
      if (Path == Broken) Bytes = "junk, neither a wave, a picture nor a font";
    }
    test::WritePackage(Dir.File("paka.pak"), Entries);
    Dir.Write("config.ini", Config);
    try {
      Form.FormCreate();
    } catch (const std::exception& E) {
      Error = E.what();
    }
  }
  // The names of the sounds that were loaded completely, in list order.
  std::vector<std::string> LoadedSounds() {
    std::vector<std::string> Names;
    for (int I = 0; I < Waves.Count(); ++I) {
      if (Waves.Item(I).Loaded() && !Waves.Item(I).Name.empty()) Names.push_back(Waves.Item(I).Name);
    }
    return Names;
  }

  test::TTempDir Dir;
  TManualClock Clock{100000};
  TRecordingDisplay Display;
  test::TFakeWindow Window;
  TDXInput Input{Window};
  TDXSound Sound;
  TDXWaveList Waves{Sound};
  TForm1 Form{{Clock, Window, Input, Waves, nullptr, Dir.Path(), Dir.Path()}};
  std::string Error;
};

TEST(AssetTablePin, EverySlotItsEntryAndKey) {
  struct Case {
    const char* Config;
    bool HighGraphics;
  };
  for (const Case& C : {Case{"", true}, Case{"[screen]\nhigh_graph=1\n", true},
                        Case{"[screen]\nhigh_graph=0\n", false}}) {
    SCOPED_TRACE(std::string("config.ini \"") + C.Config + "\"");
    TStarted Run(C.Config);
    ASSERT_EQ(Run.Error, "");
    const auto& Uploads = Run.Display.Uploads;
    ASSERT_EQ(Uploads.size(), 47u) << "46 table slots and the font's sheet";
    for (int32_t Slot = 0; Slot < 46; ++Slot) {
      const auto& [UploadSlot, Image] = Uploads[static_cast<size_t>(Slot)];
      EXPECT_EQ(UploadSlot, Slot) << "the " << Slot << "th picture went to another slot";
      EXPECT_EQ(Loaded(Image), Expected(kSlots[Slot], C.HighGraphics)) << "slot " << Slot;
    }
    EXPECT_EQ(Uploads[46].first, 46);
    EXPECT_EQ(Uploads[46].second.Width, 512) << "slot 46 holds the font's sheet";
    EXPECT_EQ(Run.Form.Sprites()->Textures().Count(), 47);
  }
}

TEST(AssetTablePin, SoundsAreNamedInOrder) {
  TStarted Run("");
  ASSERT_EQ(Run.Error, "");
  std::vector<std::string> Names;
  for (const TSoundRow& S : kSounds) Names.push_back(S.Name);
  EXPECT_EQ(Run.LoadedSounds(), Names);
  ASSERT_EQ(Run.Waves.Count(), 6);
  // Played by name, each sound is the wave loaded in its place.
  for (int I = 0; I < 6; ++I) {
    int Found = -1;
    for (int J = 0; J < Run.Waves.Count(); ++J) {
      if (Run.Waves.Find(kSounds[I].Name) == &Run.Waves.Item(J)) Found = J;
    }
    EXPECT_EQ(Found, I) << "the list position that \"" << kSounds[I].Name << "\" plays";
  }
}

// Breaking the K-th sound's entry stops start-up with the wave reader's error right
// after the sounds before it are complete, and before any texture: so that entry is
// the one read for the K-th name.
TEST(AssetTablePin, EachSoundReadsItsOwnEntry) {
  for (size_t K = 0; K < 6; ++K) {
    SCOPED_TRACE(std::string("broken ") + kSounds[K].Entry);
    TStarted Run("", kSounds[K].Entry);
    EXPECT_EQ(Run.Error.rfind("Invalid wave data: ", 0), 0u) << "start-up ended with \"" << Run.Error << "\"";
    std::vector<std::string> Before;
    for (size_t I = 0; I < K; ++I) Before.push_back(kSounds[I].Name);
    EXPECT_EQ(Run.LoadedSounds(), Before) << "the sounds complete when " << kSounds[K].Entry << " failed";
    EXPECT_TRUE(Run.Display.Uploads.empty())
        << Run.Display.Uploads.size() << " pictures were loaded before the broken sound stopped start-up";
  }
}

// Sounds, then textures in slot order, then the font.
TEST(AssetTablePin, SoundsThenTexturesThenTheFont) {
  TStarted FirstPicture("", "pics\\ship");
  EXPECT_EQ(FirstPicture.Error, "Could not create texture from stream.");
  EXPECT_EQ(FirstPicture.LoadedSounds().size(), 6u) << "sounds loaded before the first picture";
  EXPECT_TRUE(FirstPicture.Display.Uploads.empty());

  TStarted Font("", kFont);
  EXPECT_NE(Font.Error, "");
  EXPECT_EQ(Font.Display.Uploads.size(), 46u) << "pictures loaded before the font";
}

}  // namespace
}  // namespace korvala
