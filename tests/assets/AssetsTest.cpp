// The resource package the build paints with the assets tool: exactly the entries
// start-up loads, pictures that decode at the sizes the game draws them with, sprite
// cells with transparent surroundings, water that tiles, audible 16-bit sounds, and
// the same bytes from every run. Bad arguments are a message and exit status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/AssetManifest.h"
#include "platform/ImageFiles.h"
#include "resources/XSPackage.h"
#include "tests/support/Paths.h"
#include "tests/support/RunTool.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

using test::TTempDir;

using test::kAssetsFont;
using test::kAssetsTool;
const std::string kBuiltPackage = test::BuiltFile("/paka.pak");

std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// A package's entries in file order, as ("pics\\ship", bytes).
using TEntries = std::vector<std::pair<std::string, std::string>>;

TEntries ReadPackage(const std::string& FileName) {
  TXSPackage Package(FileName);
  Package.Open();
  TEntries Entries;
  for (int i = 0; i < Package.Resources().Count(); ++i) {
    const TPackageItem& Item = Package.Resources()[i];
    const std::string Folder = Item.Folder.starts_with("Root\\") ? Item.Folder.substr(5) : Item.Folder;
    const auto Stream = Package.GetEntryStream(i);
    Entries.emplace_back(Folder + Item.Name,
                         std::string(reinterpret_cast<const char*>(Stream->Memory()), static_cast<size_t>(Stream->Size())));
  }
  return Entries;
}

// The package the build wrote, read once per test process.
const std::map<std::string, std::string>& Built() {
  static const std::map<std::string, std::string> Entries = [] {
    const TEntries List = ReadPackage(kBuiltPackage);
    return std::map<std::string, std::string>(List.begin(), List.end());
  }();
  return Entries;
}

bool IsPicture(const std::string& Path) { return Path.starts_with("pics\\") || Path.starts_with("menu\\"); }

TImage Picture(const std::string& Path) {
  TImage Image;
  const auto Found = Built().find(Path);
  if (Found == Built().end()) {
    ADD_FAILURE() << Path << " is not in the package";
    return Image;
  }
  std::string Error;
  EXPECT_TRUE(DecodeImage(Found->second.data(), Found->second.size(), Image, &Error)) << Path << ": " << Error;
  return Image;
}

uint32_t Alpha(uint32_t Argb) { return Argb >> 24; }

TEST(AssetsPackage, HoldsExactlyWhatStartUpLoads) {
  std::set<std::string> Expected = {kFontEntry, kLowDetailEntry};
  for (const TSoundAsset& Sound : kSoundAssets) Expected.insert(Sound.Entry);
  for (int32_t Slot = 0; Slot < static_cast<int32_t>(kTextureAssets.size()); ++Slot) {
    Expected.insert(TextureEntry(Slot, true));
    Expected.insert(TextureEntry(Slot, false));
  }
  const TEntries Entries = ReadPackage(kBuiltPackage);
  std::set<std::string> Held;
  for (const auto& [Path, Bytes] : Entries) {
    EXPECT_TRUE(Held.insert(Path).second) << Path << " is stored twice";
    EXPECT_FALSE(Bytes.empty()) << Path;
  }
  EXPECT_EQ(Held, Expected);
  EXPECT_EQ(Built().at(kFontEntry), ReadFile(kAssetsFont)) << "the font entry is the font the build rasterised";
  EXPECT_LT(std::filesystem::file_size(kBuiltPackage), 25u * 1024 * 1024);
}

TEST(AssetsPackage, EveryPictureDecodesAtItsSize) {
  const struct {
    const char* Path;
    int32_t Width, Height;
  } Sizes[] = {
      {"pics\\ship", 1408, 80},    {"pics\\enemy", 640, 100},  {"pics\\bullet", 50, 20},
      {"pics\\bonus", 192, 64},    {"pics\\explode", 512, 128}, {"pics\\smoke", 50, 50},
      {"pics\\parts", 60, 20},     {"pics\\star", 600, 200},   {"pics\\terrain", 1600, 1600},
      {"pics\\water", 1000, 1200}, {"pics\\guns", 250, 50},    {"pics\\infopannel", 40, 200},
      {"menu\\stelor", 800, 600},  {"menu\\logo", 800, 600},   {"menu\\menu", 800, 600},
  };
  for (const auto& Size : Sizes) {
    const TImage Image = Picture(Size.Path);
    EXPECT_EQ(Image.Width, Size.Width) << Size.Path;
    EXPECT_EQ(Image.Height, Size.Height) << Size.Path;
  }
  for (const auto& [Path, Bytes] : Built()) {
    if (!IsPicture(Path)) continue;
    TImage Image;
    std::string Error;
    EXPECT_TRUE(DecodeImage(Bytes.data(), Bytes.size(), Image, &Error)) << Path << ": " << Error;
    EXPECT_TRUE(Image.Width > 0 && Image.Height > 0) << Path;
  }
}

// Sprites drawn over the landscape: every cell's corners are see-through.
TEST(AssetsPackage, SpriteCellsHaveTransparentCorners) {
  const struct {
    const char* Path;
    int32_t CellWidth, CellHeight;
  } Sheets[] = {
      {"pics\\ship", 128, 80},     {"pics\\enemy", 128, 100}, {"pics\\bullet", 10, 20},
      {"pics\\bonus", 64, 64},     {"pics\\explode", 128, 128}, {"pics\\smoke", 50, 50},
      {"pics\\parts", 20, 20},     {"pics\\star", 200, 200},  {"pics\\terrain", 400, 400},
      {"pics\\get", 40, 40},
  };
  for (const auto& Sheet : Sheets) {
    const TImage Image = Picture(Sheet.Path);
    ASSERT_EQ(Image.Width % Sheet.CellWidth, 0) << Sheet.Path;
    ASSERT_EQ(Image.Height % Sheet.CellHeight, 0) << Sheet.Path;
    const int32_t Corner = std::max(1, std::min(Sheet.CellWidth, Sheet.CellHeight) / 8);
    for (int32_t CellY = 0; CellY < Image.Height; CellY += Sheet.CellHeight) {
      for (int32_t CellX = 0; CellX < Image.Width; CellX += Sheet.CellWidth) {
        uint32_t Most = 0;
        for (int32_t Y = 0; Y < Corner; ++Y) {
          for (int32_t X = 0; X < Corner; ++X) {
            const int32_t Right = CellX + Sheet.CellWidth - 1 - X, Bottom = CellY + Sheet.CellHeight - 1 - Y;
            for (const uint32_t P : {Image.At(CellX + X, CellY + Y), Image.At(Right, CellY + Y),
                                     Image.At(CellX + X, Bottom), Image.At(Right, Bottom)}) {
              Most = std::max(Most, Alpha(P));
            }
          }
        }
        EXPECT_EQ(Most, 0u) << Sheet.Path << " cell at " << CellX << ", " << CellY;
      }
    }
  }
}

// Terrain cells are drawn rotated by any angle about their centre, so nothing may
// show outside the circle the rotation sweeps inside the cell.
TEST(AssetsPackage, TerrainIslandsLookTheSameAtAnyRotation) {
  const TImage Terrain = Picture("pics\\terrain");
  ASSERT_EQ(Terrain.Width, 1600);
  ASSERT_EQ(Terrain.Height, 1600);
  for (int32_t Cell = 0; Cell < 16; ++Cell) {
    const int32_t Left = (Cell % 4) * 400, Top = (Cell / 4) * 400;
    int Outside = 0, Land = 0;
    for (int32_t Y = 0; Y < 400; ++Y) {
      for (int32_t X = 0; X < 400; ++X) {
        const uint32_t A = Alpha(Terrain.At(Left + X, Top + Y));
        if (std::hypot(X + 0.5 - 200, Y + 0.5 - 200) > 200 && A != 0) ++Outside;
        if (A == 0xFF) ++Land;
      }
    }
    EXPECT_EQ(Outside, 0) << "cell " << Cell;
    EXPECT_GT(Land, 400 * 400 / 10) << "cell " << Cell << " holds an island";
  }
}

// The plane's picture is drawn with its top at the plane's y, which momentum carries
// down to 563 at most (the keys stop at 536), so only rows 0 to 36 of its 80 are then
// on screen: the plane itself, with its outline, must lie within them. The ticker's
// panel is drawn at y 525 and a raised gun icon's top is at 551, so the panel must be
// see-through from its row 27 on.
TEST(AssetsPackage, PlaneAndTickerFitWhereTheGameDrawsThem) {
  const TImage Ship = Picture("pics\\ship");
  ASSERT_EQ(Ship.Height, 80);
  for (int32_t Cell = 0; Cell < Ship.Width / 128; ++Cell) {
    int OnScreen = 0, Below = 0;
    for (int32_t Y = 0; Y < 80; ++Y) {
      for (int32_t X = 128 * Cell; X < 128 * Cell + 128; ++X) {
        const uint32_t A = Alpha(Ship.At(X, Y));
        if (Y <= 36 && A == 0xFF) ++OnScreen;
        if (Y >= 38 && A >= 230) ++Below;
      }
    }
    EXPECT_GT(OnScreen, 500) << "cell " << Cell << " shows a plane";
    EXPECT_EQ(Below, 0) << "cell " << Cell << " paints the plane below the rows on screen";
  }
  const TImage Ticker = Picture("pics\\infotxt");
  int Covering = 0, Panel = 0;
  uint32_t Most = 0;
  for (int32_t Y = 0; Y < Ticker.Height; ++Y) {
    for (int32_t X = 0; X < Ticker.Width; ++X) {
      const uint32_t A = Alpha(Ticker.At(X, Y));
      if (Y >= 27 && A != 0) ++Covering;
      if (Y >= 5 && Y < 24 && A != 0) ++Panel;
      Most = std::max(Most, A);
    }
  }
  EXPECT_EQ(Covering, 0) << "the ticker's panel reaches over the gun icons";
  EXPECT_GT(Panel, 800 * 19 * 9 / 10) << "the panel lies behind the text line";
  EXPECT_LT(Most, 0xFFu) << "the panel lets a plane flying under it show";
}

// Water is drawn as two copies one above the other, scrolling: it must cover
// everything and its bottom row must continue into its top row.
TEST(AssetsPackage, WaterIsOpaqueAndTilesTopToBottom) {
  const TImage Water = Picture("pics\\water");
  ASSERT_EQ(Water.Height, 1200);
  EXPECT_TRUE(std::all_of(Water.Pixels.begin(), Water.Pixels.end(), [](uint32_t P) { return Alpha(P) == 0xFF; }));
  // Mean difference per channel between two rows.
  const auto RowDifference = [&](int32_t A, int32_t B) {
    double Sum = 0;
    for (int32_t X = 0; X < Water.Width; ++X) {
      for (int Shift = 0; Shift < 24; Shift += 8) {
        Sum += std::abs(static_cast<int>((Water.At(X, A) >> Shift) & 0xFF) - static_cast<int>((Water.At(X, B) >> Shift) & 0xFF));
      }
    }
    return Sum / (Water.Width * 3);
  };
  const double Seam = RowDifference(Water.Height - 1, 0);
  double Neighbours = 0;  // the mean over a sample of neighbouring rows inside the picture
  int Pairs = 0;
  for (int32_t Y = 3; Y + 1 < Water.Height; Y += 7, ++Pairs) Neighbours += RowDifference(Y, Y + 1);
  Neighbours /= Pairs;
  const double Apart = RowDifference(0, 600);
  EXPECT_LT(Seam, 2 * Neighbours + 1) << "the seam stands out from the neighbouring rows inside";
  EXPECT_GT(Apart, Seam) << "rows far apart differ, so the water has a pattern";
}

TEST(AssetsPackage, SoundsAreAudible16BitPcmWaves) {
  const auto U16 = [](const std::string& S, size_t At) {
    return static_cast<uint32_t>(static_cast<uint8_t>(S[At]) | static_cast<uint8_t>(S[At + 1]) << 8);
  };
  const auto U32 = [&](const std::string& S, size_t At) { return U16(S, At) | U16(S, At + 2) << 16; };
  for (const TSoundAsset& Sound : kSoundAssets) {
    const std::string& W = Built().at(Sound.Entry);
    ASSERT_GE(W.size(), 44u) << Sound.Entry;
    EXPECT_EQ(W.substr(0, 4), "RIFF") << Sound.Entry;
    EXPECT_EQ(W.substr(8, 4), "WAVE") << Sound.Entry;
    EXPECT_EQ(U32(W, 4), W.size() - 8) << Sound.Entry;
    bool Format = false;
    std::string Samples;
    for (size_t At = 12; At + 8 <= W.size();) {
      const std::string Id = W.substr(At, 4);
      const uint32_t Size = U32(W, At + 4);
      ASSERT_LE(At + 8 + Size, W.size()) << Sound.Entry << " chunk " << Id;
      if (Id == "fmt ") {
        ASSERT_GE(Size, 16u);
        EXPECT_EQ(U16(W, At + 8), 1u) << Sound.Entry << " is PCM";
        EXPECT_EQ(U16(W, At + 22), 16u) << Sound.Entry << " has 16-bit samples";
        Format = true;
      } else if (Id == "data") {
        Samples = W.substr(At + 8, Size);
      }
      At += 8 + Size + (Size & 1);
    }
    EXPECT_TRUE(Format) << Sound.Entry;
    ASSERT_GE(Samples.size(), 2u * 1000) << Sound.Entry << " lasts more than a few samples";
    int Peak = 0;
    for (size_t i = 0; i + 1 < Samples.size(); i += 2) {
      Peak = std::max(Peak, std::abs(static_cast<int>(static_cast<int16_t>(U16(Samples, i)))));
    }
    EXPECT_GT(Peak, 32768 / 8) << Sound.Entry << " is audible";
  }
}

test::TToolRun Assets(const TTempDir& Dir, const std::vector<std::string>& Args) {
  return test::RunTool(kAssetsTool, Args, Dir.Path());
}

// A second run, into a fresh folder, writes the package the build wrote byte for
// byte; its dump holds every entry as a file and a sample of the font.
TEST(AssetsTool, RunsAgainToTheSameBytesAndDumpsEveryEntry) {
  TTempDir Dir;
  const test::TToolRun Run = Assets(Dir, {Dir.File("paka.pak"), "--font", kAssetsFont, "--dump", Dir.File("dump")});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_TRUE(Dir.Read("paka.pak") == ReadFile(kBuiltPackage))
      << "the package differs from the build's paka.pak: the tool is not deterministic, or paka.pak is out of "
         "date (build the paka target)";
  for (const auto& [Path, Bytes] : Built()) {
    std::string Name = Path;
    std::replace(Name.begin(), Name.end(), '\\', '_');
    const char* Extension = IsPicture(Path) ? ".png" : Path.starts_with("sound\\") ? ".wav" : ".fnt";
    EXPECT_TRUE(ReadFile(Dir.File("dump/" + Name + Extension)) == Bytes) << Path;
  }
  for (const char* Extra : {"font_sample.png", "font_sheet.bmp"}) {
    const std::string Bytes = Dir.Read("dump/" + std::string(Extra));
    TImage Image;
    EXPECT_TRUE(DecodeImage(Bytes.data(), Bytes.size(), Image)) << Extra;
  }
}

TEST(AssetsTool, BadArgumentsAreAMessageAndStatusOne) {
  TTempDir Dir;
  const struct {
    const char* What;
    std::vector<std::string> Args;
    const char* Message;
  } Cases[] = {
      {"no arguments", {}, "no output package"},
      {"unknown option", {Dir.File("out.pak"), "--colour"}, "unexpected argument --colour"},
      {"two outputs", {Dir.File("out.pak"), Dir.File("other.pak")}, "unexpected argument"},
      {"font without a file", {Dir.File("out.pak"), "--font"}, "unexpected argument --font"},
      {"dump without a folder", {Dir.File("out.pak"), "--dump"}, "unexpected argument --dump"},
      {"missing font file", {Dir.File("out.pak"), "--font", Dir.File("none.fnt")}, "cannot read"},
  };
  for (const auto& Case : Cases) {
    const test::TToolRun Run = Assets(Dir, Case.Args);
    EXPECT_EQ(Run.Status, 1) << Case.What;
    EXPECT_NE(Run.Err.find(Case.Message), std::string::npos) << Case.What << ": " << Run.Err;
    EXPECT_FALSE(std::filesystem::exists(Dir.File("out.pak"))) << Case.What;
  }
}

}  // namespace
}  // namespace korvala
