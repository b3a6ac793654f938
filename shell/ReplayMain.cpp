/*
 * Plays a recorded mission through a real TForm1 and turns the comparison with the recording into
 * an exit status. ReplayMain decodes the file into a TPlayback, writes the recorded settings to a
 * scratch config.ini and hands both to RunHeadless or RunWindowed. Either one starts playback with
 * the expected digests, calls FormCreate, loads the snapshot and then feeds the tape's items to
 * the form in order. The snapshot has to come after FormCreate, so that it replaces the state
 * start-up made. Report reads the form's final state, so it runs before FormDestroy.
 */
#include "shell/ReplayMain.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "frontend/Settings.h"
#include "platform/Input.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/GameState.h"
#include "shell/Replay.h"
#include "shell/XSTimer.h"

namespace korvala {

namespace {

constexpr const char* kUsage = "usage: korvala --replay FILE [--headless [--fast]]\n";

struct TOptions {
  std::string File;
  bool Headless = false;
  bool Fast = false;
};

// A window that is not there: always active, no keys, frames recorded only.
class THeadlessWindow final : public IFormWindow, public IKeySource {
 public:
  bool Active() const override { return true; }
  void Close() override {}
  void HideCursor() override {}
  IDisplay* Display() override { return nullptr; }
  bool KeyHeld(uint16_t) const override { return false; }
};

// A folder of its own for the replay's config.ini, so the player's file is never written.
class TScratchFolder {
 public:
  TScratchFolder() : FPath(MakeScratchFolder("korvala-replay-")) {}
  // The folder itself goes only if it is empty by then, so one holding anything besides config.ini
  // stays on the disk. The error_code forms report a failed removal without throwing from the
  // destructor.
  ~TScratchFolder() {
    if (FPath.empty()) return;
    std::error_code Ignored;
    std::filesystem::remove(FsPath(JoinPath(FPath, "config.ini")), Ignored);
    std::filesystem::remove(FsPath(FPath), Ignored);
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// The settings the mission was played with, as start-up reads them.
void WriteConfig(const std::string& Folder, const TSettings& S) {
  std::ofstream Out(FsPath(JoinPath(Folder, "config.ini")));
  Out << "[sound]\nvolume=" << S.FVolume << "\nmute=" << (S.FMute ? 1 : 0) << "\n[screen]\nfullscreen="
      << (S.FFullScreen ? 1 : 0) << "\nhigh_graph=" << (S.FHighGraphics ? 1 : 0) << "\n[profili]\nprofils="
      << S.FProfile << "\n[" << ProfileSection(S.FProfile) << "]\nhowfar=" << S.FProgress << "\n";
}

struct TPlayback {
  TReplayFile File;
  std::vector<TTapeItem> Items;
  std::vector<TFrameDigest> Expected;
  TSettings Settings;
};

std::string Hex(uint64_t V) {
  char Text[17];
  std::snprintf(Text, sizeof Text, "%016" PRIx64, V);
  return Text;
}

// For a recording made by another game version: where it came from, to follow a
// mismatch's message; empty for this version's own.
std::string OtherVersion(const TReplayFile& File) {
  if (File.GameVersion == kGameVersion) return "";
  return " (recorded by game version " + File.GameVersion + ", this is " + kGameVersion + ")";
}

// The result line, and the exit status it stands for.
int Report(const TPlayback& P, const TForm1& Form, const TPlaybackResult& R) {
  std::vector<uint8_t> Stream;
  WriteGameState(Form.State, Stream);
  const uint64_t End = DigestOf(Stream);
  // A run that stops short fails even when no frame differed: 499 frames played against 500
  // recorded is no match. A negative FirstMismatch means that no frame differed.
  const bool FramesMatch = R.FirstMismatch < 0 && R.Frames == P.File.Frames;
  const bool Match = End == P.File.EndDigest && FramesMatch;
  std::string Parts;
  // Commas go only between names, so an empty list of parts still gives a valid JSON array.
  for (const int Part : R.Parts) Parts += std::string(Parts.empty() ? "" : ",") + "\"" + DigestPartName(Part) + "\"";
  // The digests are quoted hex, since a JSON reader that keeps numbers as doubles would round
  // 64-bit values above 2^53.
  std::printf(
      "{\"mission\":%d,\"outcome\":\"%s\",\"frames\":%u,\"points\":%d,\"hits\":%d,\"shots\":%d,"
      "\"digest\":\"%s\",\"recorded_digest\":\"%s\",\"match\":%s,\"first_mismatch_frame\":%" PRId64
      ",\"mismatch_parts\":[%s],\"calls_reading_otherwise\":%u}\n",
      P.File.Mission, OutcomeName(P.File.Outcome), R.Frames, Form.State.Score.FPoints, Form.State.Score.FHits,
      static_cast<int>(Form.State.Mission.Player.FShots.size()), Hex(End).c_str(), Hex(P.File.EndDigest).c_str(),
      Match ? "true" : "false", R.FirstMismatch, Parts.c_str(), R.ReadingsOff);
  std::fflush(stdout);
  if (Match) return 0;
  if (R.FirstMismatch >= 0) {
    std::string Names;
    for (const int Part : R.Parts) Names += std::string(Names.empty() ? "" : ", ") + DigestPartName(Part);
    std::fprintf(stderr, "Korvala: mission %d differs from its recording first at frame %" PRId64 " in: %s%s\n",
                 P.File.Mission, R.FirstMismatch, Names.c_str(), OtherVersion(P.File).c_str());
  } else {
    std::fprintf(stderr, "Korvala: mission %d ends in another state than its recording%s\n", P.File.Mission,
                 OtherVersion(P.File).c_str());
  }
  return 1;
}

void WarnIfOther(const TReplayFile& File) {
  if (File.GameVersion != kGameVersion) {
    std::fprintf(stderr, "Korvala: the replay was recorded by game version %s (this is %s); it may not match.\n",
                 File.GameVersion.c_str(), kGameVersion);
  }
  // FileDigest gives 0 for a package it cannot read, so a missing paka.pak brings this warning
  // too, unless the recorded digest is also 0. Playback goes on either way, and the digests
  // decide.
  if (File.PackageDigest != FileDigest(JoinPath(CurrentDirectory(), "paka.pak"))) {
    std::fprintf(stderr, "Korvala: the replay was recorded with another paka.pak; it may not match.\n");
  }
}

int RunHeadless(TPlayback& P, const TOptions& O, const std::string& Folder) {
  // No sound is heard; the mixer still loads every wave, on the dummy device.
  SetEnvironment("SDL_AUDIODRIVER", "dummy");
  TRealClock Clock;
  THeadlessWindow Window;
  TDXInput Input(Window);
  TDXSound Sound;
  TDXWaveList Waves(Sound);
  TForm1 Form({Clock, Window, Input, Waves, nullptr, Folder, CurrentDirectory()});
  Form.Tape().StartPlayback(P.Expected);
  Form.FormCreate();
  // UntilNextTick finds no tick due on a disabled timer, which leaves the frames to the tape's
  // items below.
  Form.Timer()->SetEnabled(false);
  ReadGameState(Form.State, P.File.Snapshot.data(), P.File.Snapshot.size());
  const auto Start = std::chrono::steady_clock::now();
  // An empty tape has no front item to read; the loop then runs nothing and Report compares the
  // state as loaded.
  const uint32_t First = P.Items.empty() ? 0 : P.Items.front().Stamp;
  for (const TTapeItem& Item : P.Items) {
    // Stamps count from the first item: with First 1000, an item stamped 1040 is due 40 ms after
    // Start. The unsigned difference stays right when the tick count wraps between the two.
    // Sleeping until a fixed time keeps delays from adding up, as an overdue item runs at once.
    if (!O.Fast) std::this_thread::sleep_until(Start + std::chrono::milliseconds(Item.Stamp - First));
    Form.Tape().Play(Form, Item);
  }
  const int Status = Report(P, Form, Form.Tape().Result());
  Form.FormDestroy();
  return Status;
}

// The window's events during playback: Escape ends it, everything else is ignored.
class TPlaybackEvents final : public IFormEvents {
 public:
  explicit TPlaybackEvents(IFormWindow& Window) : FWindow(Window) {}
  void FormKeyDown(uint16_t Key, TShiftState) override {
    if (Key == VK_ESCAPE) FWindow.Close();
  }
  void FormKeyPress(char) override {}
  void FormMouseMove(TShiftState, int32_t, int32_t) override {}
  void FormMouseUp(TMouseButton, TShiftState, int32_t, int32_t) override {}

 private:
  IFormWindow& FWindow;
};

int RunWindowed(TPlayback& P, const std::string& Folder) {
  TApplication Application("Korvala");
  TAppWindow Window(Application.Title(), 800, 600);
  TDXSound Sound;
  TDXWaveList Waves(Sound);
  TDXInput Input(Window);
  TRealClock Clock;
  TForm1 Form({Clock, Window, Input, Waves, &Window.Synchronizer(), Folder, CurrentDirectory()});
  Form.Tape().StartPlayback(P.Expected);
  Form.FormCreate();
  // The frame timer now paces the tape: each item runs when its recorded time has come.
  bool Loaded = false;
  // Set on the first tick, once the snapshot is in, so the time spent on start-up and loading does
  // not count against the tape.
  uint32_t Base = 0;
  size_t Next = 0;
  // Minus one until Report has run. Atomic because the handler can set it on the timer's thread,
  // while this function reads it on its own.
  std::atomic<int> Status{-1};
  const uint32_t First = P.Items.empty() ? 0 : P.Items.front().Stamp;
  Form.Timer()->SetOnAsyncTimer([&](TObject*) {
    // Ticks can still arrive after the one that reported; they must not play or report again.
    if (Status >= 0) return;
    if (!Loaded) {
      ReadGameState(Form.State, P.File.Snapshot.data(), P.File.Snapshot.size());
      Base = Clock.TickCount();
      Loaded = true;
    }
    // With First 5000, an item stamped 5032 runs on the first tick where Now is at least 32. One
    // tick runs every item that has come due, so a late tick catches up in tape order.
    const uint32_t Now = Clock.TickCount() - Base;
    while (Next < P.Items.size() && P.Items[Next].Stamp - First <= Now) Form.Tape().Play(Form, P.Items[Next++]);
    if (Next == P.Items.size()) {
      Status = Report(P, Form, Form.Tape().Result());
      Window.Close();
    }
  });
  TPlaybackEvents Events(Window);
  Window.Run(Events);
  Form.FormDestroy();
  return Status >= 0 ? Status.load() : 0;
}

}  // namespace

int ReplayMain(const std::string& File, bool Headless, bool Fast) {
  TOptions O{File, Headless, Fast};
  if (O.File.empty() || (O.Fast && !O.Headless)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  TPlayback P;
  try {
    P.File = ReadReplayFile(O.File);
    P.Items = DecodeTape(P.File);
    P.Expected = DecodeDigests(P.File);
    // Taken from the snapshot before a form exists, because the form's start-up needs them in
    // config.ini.
    P.Settings = SettingsOfState(P.File.Snapshot.data(), P.File.Snapshot.size());
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "Korvala: %s: %s\n", O.File.c_str(), Error.what());
    return 2;
  }
  WarnIfOther(P.File);
  // Lives until this function returns, so the folder is there while the form runs and is removed
  // after the form has gone.
  TScratchFolder Folder;
  if (Folder.Path().empty()) {
    std::fprintf(stderr, "Korvala: cannot make a scratch folder for the replay: %s\n", std::strerror(errno));
    return 2;
  }
  WriteConfig(Folder.Path(), P.Settings);
  try {
    return O.Headless ? RunHeadless(P, O, Folder.Path()) : RunWindowed(P, Folder.Path());
  } catch (const std::exception& Error) {
    // The snapshot is read after start-up; a bad one, or a start-up failure, ends here.
    std::fprintf(stderr, "Korvala: %s: %s\n", O.File.c_str(), Error.what());
    return 2;
  }
}

}  // namespace korvala
