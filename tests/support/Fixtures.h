// Small files for tests: a silent RIFF WAVE, a BMP of a given size and colour, and a
// package holding every entry start-up loads, each picture a different width so a
// test can tell which entry went into which slot.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/AssetManifest.h"
#include "pixels/DrawList.h"
#include "platform/Bitmap.h"
#include "render/FontFile.h"
#include "resources/XSPackage.h"
#include "text/Win1257.h"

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

// A PNG file of 65 bytes whose header declares Width x Height pixels: signature,
// IHDR, a tiny IDAT and IEND, checksums left 0 (nothing may read that far).
inline std::string MakeHostilePng(uint32_t Width, uint32_t Height) {
  auto Be32 = [](std::string& S, uint32_t V) {
    for (int Shift = 24; Shift >= 0; Shift -= 8) S += static_cast<char>((V >> Shift) & 0xFF);
  };
  std::string S("\x89PNG\r\n\x1a\n", 8);
  Be32(S, 13);
  S += "IHDR";
  Be32(S, Width);
  Be32(S, Height);
  S += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
  Be32(S, 0);
  Be32(S, 8);
  S += "IDAT";
  S += std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
  Be32(S, 0);
  Be32(S, 0);
  S += "IEND";
  Be32(S, 0);
  return S;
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

// A font file in which every byte value but 0 is a glyph 2 px wide and 8 px high, the
// glyph of byte c at x = 2c of a 512 x 8 sheet, with no extra space between words, so
// that DrawnTexts can read the texts of a recorded frame back.
inline std::string MakeFontFile() {
  TXSLoadClass Font;
  Font.CharMap = TBitmap(512, 8, 0xFFFFFFFF);
  Font.MaxHeight = 8;
  Font.DefaultSpace = 0;
  Font.DefaultLineHeight = 10;
  Font.Name = "Test";
  TXSGlyphTable Glyphs{};
  Glyphs[0].Empty = true;
  for (int32_t C = 1; C < 256; ++C) Glyphs[static_cast<size_t>(C)] = TXSCharacter{0, 8, 2 * C + 2, 8, 2 * C, false};
  return EncodeFontFile(Font, Glyphs);
}

// A text as a recorded frame shows it: where its first glyph went and the bytes.
struct TDrawnText {
  int32_t X = 0, Y = 0;
  std::string Text;
  friend bool operator==(const TDrawnText&, const TDrawnText&) = default;
  friend std::ostream& operator<<(std::ostream& Out, const TDrawnText& T) {
    return Out << "{" << T.X << "," << T.Y << " \"" << Win1257ToUtf8(T.Text) << "\"}";
  }
};

// The texts of a frame drawn with MakeFontFile's font in slot FontSlot: glyphs that
// follow each other on one line make one text.
inline std::vector<TDrawnText> DrawnTexts(const TDrawList& List, int32_t FontSlot = 46) {
  std::vector<TDrawnText> Texts;
  float NextX = -1e9f, LineY = -1e9f;
  for (const TDrawCommand& C : List.Commands) {
    if (C.Slot != FontSlot || C.WholeTexture) continue;
    const char Byte = static_cast<char>(C.Source.Left / 2);
    if (Texts.empty() || C.X != NextX || C.Y != LineY) {
      Texts.push_back({static_cast<int32_t>(C.X), static_cast<int32_t>(C.Y), ""});
    }
    Texts.back().Text += Byte;
    NextX = C.X + 2;
    LineY = C.Y;
  }
  return Texts;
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
