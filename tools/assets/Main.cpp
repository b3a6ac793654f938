// assets: paints every picture and synthesises every sound the game loads, adds the
// bitmap font, and writes the resource package. The output depends on nothing but
// this program and the font file: two runs give the same bytes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/SoftwareTarget.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "resources/XSPackage.h"
#include "text/Win1257.h"
#include "tools/assets/Art.h"
#include "tools/common/OutputFile.h"

namespace fs = std::filesystem;
using namespace assets;

namespace assets {

const std::vector<TPicture>& Pictures() {
  // Slot order of the game's texture table; "pics\low" stands for slots 2 and 5 to 8
  // (and for the high-detail pictures when high graphics is off) and is stored once.
  static const std::vector<TPicture> List = {
      {"pics\\ship", 1408, 80, PaintShip},
      {"pics\\star", 600, 200, PaintClouds},
      {"pics\\low", 32, 32, PaintLow},
      {"pics\\get", 40, 40, PaintGet},
      {"pics\\bullet", 50, 20, PaintBullet},
      {"pics\\enemy", 640, 100, PaintEnemy},
      {"menu\\stelor", 800, 600, PaintStudio},
      {"menu\\logo", 800, 600, PaintLogo},
      {"menu\\menu", 800, 600, PaintMenu},
      {"pics\\bonus", 192, 64, PaintBonus},
      {"pics\\hailaic", 200, 20, PaintPicsHighlight},
      {"pics\\explode", 512, 128, PaintExplode},
      {"pics\\smoke", 50, 50, PaintSmoke},
      {"pics\\parts", 60, 20, PaintParts},
      {"pics\\infotxt", 800, 40, PaintInfoText},
      {"pics\\guns", 250, 50, PaintGuns},
      {"pics\\infopannel", 40, 200, PaintInfoPanel},
      {"menu\\cursor", 21, 21, PaintCursor},
      {"pics\\terrain", 1600, 1600, PaintTerrain},
      {"pics\\water", 1000, 1200, PaintWater},
      {"menu\\start", 270, 140, PaintStartButton},
      {"menu\\options", 400, 110, PaintOptionsButton},
      {"menu\\exit", 210, 110, PaintExitButton},
      {"menu\\ok", 160, 44, PaintSmallOk},
      {"menu\\center", 160, 44, PaintSmallCenter},
      {"menu\\left", 160, 44, PaintSmallLeft},
      {"menu\\right", 160, 44, PaintSmallRight},
      {"menu\\fullscreen", 160, 44, PaintSmallFullscreen},
      {"menu\\sound", 160, 44, PaintSmallSound},
      {"menu\\x", 40, 40, PaintSmallClose},
      {"menu\\continent", 270, 75, PaintContinueButton},
      {"menu\\menu_maili", 800, 600, PaintMails},
      {"menu\\hailaic", 280, 25, PaintMailHighlight},
      {"menu\\point", 30, 15, PaintPoint},
      {"menu\\brief", 160, 44, PaintSmallBrief},
      {"menu\\statistika", 160, 44, PaintSmallStatistics},
      {"menu\\veikals", 160, 44, PaintSmallShop},
      {"menu\\start2", 160, 44, PaintSmallStart},
      {"menu\\stats", 800, 600, PaintStats},
      {"menu\\shop", 800, 600, PaintShop},
      {"menu\\thx", 115, 45, PaintThanksButton},
      {"menu\\thxmenu", 800, 600, PaintThanksScreen},
  };
  return List;
}

}  // namespace assets

namespace {

constexpr const char* kUsage =
    "Usage: assets OUT.pak [--font FONTFILE] [--dump DIR]\n"
    "  Writes the game's resource package: the six sounds, every picture (PNG) and,\n"
    "  with --font, the bitmap font file FONTFILE as the entry font\\font.\n"
    "  --dump DIR also writes every picture and sound into DIR (pics_ship.png, ...) and,\n"
    "  with --font, the glyph sheet and a sample of texts drawn with it.\n";

struct TEntry {
  std::string Path;  // "pics\\ship"
  std::string Data;
};

std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  if (!In) throw std::runtime_error("cannot read " + Name);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& Name, const std::string& Data) { korvala::tools::WriteOutputFile(Name, Data); }

// Every picture as PNG, painted on all cores; the result is in list order.
std::vector<std::string> PaintAll() {
  const std::vector<TPicture>& List = Pictures();
  std::vector<std::string> Png(List.size());
  std::atomic<size_t> Next{0};
  std::exception_ptr Failure;
  std::mutex FailureLock;
  const auto Work = [&] {
    for (size_t i; (i = Next++) < List.size();) {
      try {
        TCanvas Canvas(List[i].Width, List[i].Height);
        List[i].Paint(Canvas);
        Png[i] = Canvas.Png();
      } catch (...) {
        const std::lock_guard<std::mutex> Guard(FailureLock);
        if (!Failure) Failure = std::current_exception();
      }
    }
  };
  // Workers take one picture at a time, so all cores stay busy until the last one.
#if defined(__SANITIZE_THREAD__)
  // Cairo's own locking is invisible to the thread sanitizer: paint on one thread there.
  const unsigned Workers = 1;
#else
  const unsigned Workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
#endif
  std::vector<std::thread> Threads;
  for (unsigned i = 1; i < Workers; ++i) Threads.emplace_back(Work);
  Work();
  for (std::thread& T : Threads) T.join();
  if (Failure) std::rethrow_exception(Failure);
  return Png;
}

// The font's glyph sheet and a few of the game's texts drawn with it through the font
// engine, on blue so the colour key shows: what a player will read.
void WriteFontSample(const std::string& FontData, const fs::path& Dir) {
  korvala::TSoftwareTarget Target(800, 200);
  korvala::TDXDirect3DSprites Sprites(&Target);
  Sprites.Initialize(false, 800, 200, true, 1, 2);
  korvala::TXSFontEngine Engine;
  Engine.AttachSprites(&Sprites);
  korvala::TMemoryStream Stream(FontData.data(), FontData.size());
  const int32_t Font = Engine.LoadFontFromStream(Stream);
  WriteFile(Dir / "font_sheet.bmp", Engine.Fonts()[Font].CharMap.SaveToBytes());
  Sprites.BeginFrame(0x804020);
  const char* Lines[] = {"Lodes beidzās!", "Tīrs profils", "Precizitāte : 37%",
                         "ĀČĒĢĪĶĻŅŠŪŽ āčēģīķļņšūž 0123456789"};
  int32_t Y = 10;
  for (const char* Line : Lines) {
    Engine.DrawText(10, Y, Font, korvala::W1257(Line));
    Y += Engine.Fonts()[Font].DefaultLineHeight + 8;
  }
  Sprites.EndFrame();
  Target.PresentNewest();
  if (!Target.SavePng((Dir / "font_sample.png").string())) {
    throw std::runtime_error("cannot write the font sample");
  }
}

void WritePackage(const std::string& OutFile, const std::vector<TEntry>& Entries) {
  korvala::TXSPackage Package;
  Package.SetName("Package");
  Package.SetTitle("Korvala");
  for (const TEntry& Entry : Entries) {
    korvala::TPackageItem& Item = Package.Resources().Add();
    const size_t Slash = Entry.Path.rfind('\\');
    Item.Folder = "Root\\" + Entry.Path.substr(0, Slash + 1);
    Item.Name = Entry.Path.substr(Slash + 1);
    Item.Size = static_cast<int64_t>(Entry.Data.size());
  }
  std::string Bytes = Package.EncodeDirectory();
  for (const TEntry& Entry : Entries) Bytes += Entry.Data;
  if (static_cast<int64_t>(Bytes.size()) >= korvala::TXSPackage::MaxPackageSize) {
    throw std::runtime_error("the package would be too large");
  }
  // Written beside the target and renamed over it, so a failed run leaves no half file.
  WriteFile(OutFile, Bytes);
}

int Run(int argc, char** argv) {
  std::string OutFile, FontFile, DumpDir;
  for (int i = 1; i < argc; ++i) {
    const std::string Arg = argv[i];
    if (Arg == "--help" || Arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if ((Arg == "--font" || Arg == "--dump") && i + 1 < argc) {
      (Arg == "--font" ? FontFile : DumpDir) = argv[++i];
    } else if (!Arg.starts_with("--") && OutFile.empty()) {
      OutFile = Arg;
    } else {
      throw std::invalid_argument("unexpected argument " + Arg);
    }
  }
  if (OutFile.empty()) throw std::invalid_argument("no output package given");
  if (!FontFile.empty()) korvala::tools::RefuseInputAsOutput(OutFile, {FontFile});

  // The font is read first, so a bad path fails before the painting.
  const std::string Font = FontFile.empty() ? std::string() : ReadFile(FontFile);
  std::vector<TEntry> Entries;
  for (const std::string& Path : SoundPaths()) Entries.push_back({Path, SynthesiseSound(Path)});
  const std::vector<std::string> Png = PaintAll();
  for (size_t i = 0; i < Png.size(); ++i) Entries.push_back({Pictures()[i].Path, Png[i]});
  if (!FontFile.empty()) Entries.push_back({"font\\font", Font});

  if (!DumpDir.empty()) {
    fs::create_directories(DumpDir);
    for (const TEntry& Entry : Entries) {
      std::string Name = Entry.Path;
      std::replace(Name.begin(), Name.end(), '\\', '_');
      const char* Extension = Entry.Path.starts_with("sound\\") ? ".wav" : Entry.Path.starts_with("font\\") ? ".fnt" : ".png";
      WriteFile(fs::path(DumpDir) / (Name + Extension), Entry.Data);
    }
    if (!FontFile.empty()) WriteFontSample(Entries.back().Data, DumpDir);
  }
  WritePackage(OutFile, Entries);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::invalid_argument& Error) {
    std::fprintf(stderr, "assets: %s\n%s", Error.what(), kUsage);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "assets: %s\n", Error.what());
  }
  return 1;
}
