// Small files for tests: a silent RIFF WAVE, a BMP of a given size and colour, and a
// package holding every entry start-up loads, each picture a different width so a
// test can tell which entry went into which slot.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "render/FontFile.h"
#include "resources/XSPackage.h"
#include "shell/AssetManifest.h"

namespace korvala::test {

inline void Put16(std::string& S, uint16_t V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>(V >> 8);
}
inline void Put32(std::string& S, uint32_t V) {
  for (int i = 0; i < 4; ++i) S += static_cast<char>((V >> (8 * i)) & 0xFF);
}

// Mono 16-bit, 22050 Hz, Samples silent samples.
inline std::string MakeWave(uint32_t Samples) {
  std::string W = "RIFF";
  Put32(W, 36 + Samples * 2);
  W += "WAVEfmt ";
  Put32(W, 16);
  Put16(W, 1);
  Put16(W, 1);
  Put32(W, 22050);
  Put32(W, 44100);
  Put16(W, 2);
  Put16(W, 16);
  W += "data";
  Put32(W, Samples * 2);
  W.append(Samples * 2, '\0');
  return W;
}

// A 32-bit BMP (bottom-up rows) filled with Argb.
inline std::string MakeBmp(int32_t Width, int32_t Height, uint32_t Argb) {
  std::string B = "BM";
  const uint32_t Data = static_cast<uint32_t>(Width * Height * 4);
  Put32(B, 54 + Data);
  Put32(B, 0);
  Put32(B, 54);
  Put32(B, 40);
  Put32(B, static_cast<uint32_t>(Width));
  Put32(B, static_cast<uint32_t>(Height));
  Put16(B, 1);
  Put16(B, 32);
  Put32(B, 0);
  Put32(B, Data);
  Put32(B, 2835);
  Put32(B, 2835);
  Put32(B, 0);
  Put32(B, 0);
  for (int32_t i = 0; i < Width * Height; ++i) Put32(B, Argb);
  return B;
}

// Writes a package of Entries ("pics\\ship" -> bytes) in the given order.
inline void WritePackage(const std::string& FileName,
                         const std::vector<std::pair<std::string, std::string>>& Entries) {
  TXSPackage Package;
  std::string Data;
  for (const auto& [Path, Bytes] : Entries) {
    TPackageItem& Item = Package.Resources().Add();
    const size_t Slash = Path.rfind('\\');
    Item.Folder = "Root\\" + (Slash == std::string::npos ? "" : Path.substr(0, Slash + 1));
    Item.Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    Item.Size = static_cast<int64_t>(Bytes.size());
    Data += Bytes;
  }
  std::ofstream(FileName, std::ios::binary) << Package.EncodeDirectory() << Data;
}

// A font file with a 16 x 8 white sheet on black and one glyph, "A", in its left half.
inline std::string MakeFontFile() {
  TXSLoadClass Font;
  Font.CharMap = TBitmap(16, 8, 0xFF000000);
  for (int32_t Y = 0; Y < 8; ++Y) {
    for (int32_t X = 0; X < 8; ++X) Font.CharMap.SetPixel(X, Y, 0xFFFFFFFF);
  }
  Font.MaxHeight = 8;
  Font.DefaultSpace = 4;
  Font.DefaultLineHeight = 10;
  Font.Name = "Test";
  TXSGlyphTable Glyphs{};
  for (TXSCharacter& G : Glyphs) G.Empty = true;
  Glyphs['A'] = TXSCharacter{0, 8, 8, 8, 0, false};
  return EncodeFontFile(Font, Glyphs);
}

// Every entry start-up loads, except those in Omit. Picture entries are 2 pixels
// high and as wide as PictureWidth says.
struct TGamePackage {
  std::vector<std::pair<std::string, std::string>> Entries;
  std::map<std::string, int32_t> PictureWidth;

  explicit TGamePackage(const std::set<std::string>& Omit = {}) {
    auto Add = [&](const std::string& Path, std::string Bytes) {
      for (const auto& E : Entries) {
        if (E.first == Path) return;
      }
      if (!Omit.count(Path)) Entries.emplace_back(Path, std::move(Bytes));
    };
    for (const TSoundAsset& S : kSoundAssets) Add(S.Entry, MakeWave(64));
    std::vector<std::string> Pictures;
    for (int32_t Slot = 0; Slot < 46; ++Slot) {
      Pictures.push_back(TextureEntry(Slot, true));
      Pictures.push_back(TextureEntry(Slot, false));
    }
    for (const std::string& Path : Pictures) {
      if (PictureWidth.count(Path)) continue;
      const auto Width = static_cast<int32_t>(PictureWidth.size()) + 1;
      PictureWidth[Path] = Width;
      Add(Path, MakeBmp(Width, 2, 0xFF336699));
    }
    Add(kFontEntry, MakeFontFile());
  }
  void Write(const std::string& FileName) const { WritePackage(FileName, Entries); }
};

}  // namespace korvala::test
