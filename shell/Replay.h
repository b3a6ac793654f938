// Replays: everything the game reads from outside during a mission, recorded onto a tape,
// and played back instead of the world. The form reads its clock and its window through
// the tape and brackets every frame and handler with a call on it; with no recording or
// playback going the tape passes everything through.
//
// Recording starts when a mission is launched (the state then is the replay's snapshot)
// and ends when the mission reaches its end screen, is left through the exit item, is
// replaced by another launch, or the program closes. The finished replay is handed to a
// writer thread, so no frame waits on the disk. The file format is in docs/replay-format.md.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/FormWindow.h"
#include "platform/Types.h"
#include "shell/GameState.h"

namespace korvala {

class TDXInput;
struct TDrawList;
class TForm1;

// Format 2 added the notice item; files of format 1 are read as they are.
inline constexpr uint16_t kReplayFormat = 2;
inline constexpr uint16_t kOldestReplayFormat = 1;
inline constexpr const char* kGameVersion = "0.1";

// Where replays are written: the folder of player data, "replays" in it.
std::string ReplayFolder(const std::string& PlayerDirectory);

// How a recorded mission ended.
enum TReplayOutcome : uint8_t { roCompleted, roShotDown, roDemoEnd, roExited, roClosed, roRelaunched, roOutcomes };
const char* OutcomeName(int Outcome);

// Parts of a frame's digest: the state groups, then the draw list and the sounds.
inline constexpr int kDigestDraw = sgStateGroups;
inline constexpr int kDigestSound = sgStateGroups + 1;
inline constexpr int kDigestParts = sgStateGroups + 2;
using TFrameDigest = std::array<uint32_t, kDigestParts>;
const char* DigestPartName(int Part);

// One recorded call of the form.
// tkNotice: a message from outside the game put on the ticker (a screenshot was saved).
enum TTapeKind : uint8_t { tkFrame, tkKeyDown, tkKeyPress, tkMouseMove, tkMouseUp, tkNotice, tkKinds };

inline constexpr size_t kMaxNoticeText = 255;

struct TTapeItem {
  TTapeKind Kind = tkFrame;
  uint32_t Stamp = 0;  // tick count when the call was made (a frame's gate reading)
  // Handler arguments.
  uint16_t Key = 0;
  TShiftState Shift = 0;
  TMouseButton Button = TMouseButton::mbLeft;
  char Char = 0;
  int32_t X = 0, Y = 0;
  std::string Text;  // a notice's message, Windows-1257, at most kMaxNoticeText bytes
  // A frame's input states and the window's active state, if the frame read it.
  uint64_t Input = 0;
  bool ActiveRead = false;
  bool Active = false;
  struct TRun {
    uint32_t Value;
    uint32_t Count;  // readings in a row with this value, at least 1
  };
  std::vector<TRun> Ticks;         // tick-count readings in order, as runs
  std::vector<uint64_t> Counters;  // fine-counter readings (reseeds) in order
};

struct TReplayFile {
  uint16_t Format = kReplayFormat;
  std::string GameVersion = kGameVersion;
  uint64_t PackageDigest = 0;
  std::vector<uint8_t> Snapshot;  // game state at the launch
  std::vector<uint8_t> Tape;      // encoded items
  std::vector<uint8_t> Digests;   // encoded per-frame digests; may be empty
  uint64_t EndDigest = 0;
  int32_t Mission = 0;
  uint8_t Outcome = roCompleted;
  int32_t Points = 0, Hits = 0, Shots = 0;
  uint32_t Frames = 0;  // frame items on the tape
  uint32_t Items = 0;   // all items on the tape
};

std::vector<uint8_t> EncodeReplay(const TReplayFile& File);
// Throws TReplayError with what is wrong.
TReplayFile DecodeReplay(const uint8_t* Data, size_t Size);
std::vector<TTapeItem> DecodeTape(const TReplayFile& File);
std::vector<TFrameDigest> DecodeDigests(const TReplayFile& File);
// Reads and decodes a file; throws TReplayError (also for a file that cannot be read).
TReplayFile ReadReplayFile(const std::string& Path);
// Whether Name is one the replay writer gives its files; if so, Order sorts such names
// from the oldest to the newest.
bool IsRecordedReplayName(const std::string& Name, std::pair<std::string, int32_t>* Order = nullptr);
// The digest of a whole file (the package), 0 when it cannot be read.
uint64_t FileDigest(const std::string& Path);

// Writes finished replays on a thread of its own into a folder, named by date, time and
// mission ("2026-12-13_09-15-02_mission3.kvr", "-2" .. before ".kvr" for more in one
// second). After each write the oldest of the files so named are removed beyond the
// newest Keep; any other file in the folder is the player's and is never touched. A
// failed write is reported on stderr.
class TReplayWriter {
 public:
  static constexpr int32_t kKeep = 50;
  TReplayWriter(std::string Folder, std::string PackagePath, int32_t Keep = kKeep);
  ~TReplayWriter();  // writes what is queued, then stops
  void Add(TReplayFile&& File);  // never waits on the disk
  void Flush();                   // waits until everything queued is written
  void SetKeep(int32_t Keep) { FKeep = Keep; }  // from the next write on; at least 1

 private:
  void Run();
  void Write(TReplayFile& File);
  std::string FFolder;
  std::string FPackagePath;
  std::atomic<int32_t> FKeep;
  bool FPackageKnown = false;
  uint64_t FPackageDigest = 0;
  std::mutex FMutex;
  std::condition_variable FCond;
  std::deque<TReplayFile> FQueue;
  bool FBusy = false;
  bool FStop = false;
  std::thread FThread;
};

class TReplayTape;

// The clock the form reads: records or plays back tick-count and fine-counter readings
// made inside a recorded call, and passes everything else to the real clock.
class TTapeClock final : public IClock {
 public:
  TTapeClock(IClock& Inner, TReplayTape& Tape) : FInner(Inner), FTape(Tape) {}
  uint32_t TickCount() override;
  uint32_t TimeGetTime() override { return FInner.TimeGetTime(); }
  uint64_t PerformanceCounter() override;
  TWaitResult WaitForEvent(TEvent& Event, uint32_t TimeoutMs) override {
    return FInner.WaitForEvent(Event, TimeoutMs);
  }
  IClock& Inner() { return FInner; }

 private:
  IClock& FInner;
  TReplayTape& FTape;
};

// The window the form sees: the active state is recorded or played back; during
// playback a close request is left to the player.
class TTapeWindow final : public IFormWindow {
 public:
  TTapeWindow(IFormWindow& Inner, TReplayTape& Tape) : FInner(Inner), FTape(Tape) {}
  bool Active() const override;
  void Close() override;
  void HideCursor() override { FInner.HideCursor(); }
  IDisplay* Display() override { return FInner.Display(); }
  IFormWindow& Inner() { return FInner; }

 private:
  IFormWindow& FInner;
  TReplayTape& FTape;
};

// What playback found, frame by frame.
struct TPlaybackResult {
  uint32_t Frames = 0;
  int64_t FirstMismatch = -1;  // index of the first frame whose digest differs
  std::vector<int> Parts;      // the parts that differ in that frame
  uint32_t ReadingsOff = 0;    // calls whose clock readings did not match the tape
};

class TReplayTape {
 public:
  enum TMode { tmOff, tmRecord, tmPlay };

  TReplayTape(IClock& Clock, IFormWindow& Window);
  ~TReplayTape();

  IClock& Clock() { return FClock; }
  IClock& RealClock() { return FClock.Inner(); }  // the clock the tape reads from
  IFormWindow& Window() { return FWindow; }
  TMode Mode() const { return FMode; }

  // --- Setting up, before the form's start-up ---
  // Record every mission into Folder (see TReplayWriter).
  void RecordInto(const std::string& Folder, const std::string& PackagePath);
  // How many recordings RecordInto's folder keeps; 0 records nothing from now on.
  void KeepReplays(int32_t Keep);
  // Record every mission and hand each finished replay to Sink, on the frame thread.
  void RecordTo(std::function<void(TReplayFile&&)> Sink);
  // Play back: only calls made through Play run; every other frame returns at once.
  void StartPlayback(std::vector<TFrameDigest> Expected);

  // --- Called by the form, each under the form's lock ---
  // A call begins. False when it must not run (playback, and not the player's call).
  bool BeginCall(const TTapeItem& Call);
  void DropCall();                    // a frame call that drew nothing: forget it
  void EndCall(const TForm1& Form);   // the call has finished
  void InputRead(TDXInput& Input);    // after the frame's keyboard poll
  void FrameDrawn(const TDrawList* List);  // before the frame is handed over
  void SoundPlayed(const std::string& Name);
  void MissionLaunched() { FLaunched = true; }
  // The program closes: a mission being recorded ends as closed, and queued files are written.
  void Close(const TForm1& Form);

  // --- Playback, on the player's thread ---
  // Makes the form run Item with its recorded readings, then checks a frame's digests.
  void Play(TForm1& Form, const TTapeItem& Item) {
    Run(Form, Item);
    Check(Form, Item);
  }
  void Run(TForm1& Form, const TTapeItem& Item);
  void Check(const TForm1& Form, const TTapeItem& Item);
  const TPlaybackResult& Result() const { return FResult; }
  // Digests of the form's current frame parts (used by both sides).
  void Digest(const TForm1& Form, uint64_t Draw, uint64_t Sound, TFrameDigest& Out);

  // The clock and the window, reading through the tape.
  uint32_t TickCount();
  uint64_t PerformanceCounter();
  bool Active();
  bool Closable() const { return FMode != tmPlay; }
  bool Recording() const { return FRecording; }

 private:
  void BeginRecording(const TForm1& Form);
  void FinishRecording(const TForm1& Form, TReplayOutcome Outcome);
  void EncodeItem();

  TMode FMode = tmOff;
  TTapeClock FClock;
  TTapeWindow FWindow;
  std::unique_ptr<TReplayWriter> FWriter;
  std::function<void(TReplayFile&&)> FSink;

  // The call in progress.
  bool FInCall = false;
  TTapeItem FItem;
  uint64_t FDrawDigest = 0;
  TDigest FSound;

  TDigestCursors FCursors;  // the lists' finished entries, over the mission's frames

  // Recording.
  bool FRecording = false;
  bool FLaunched = false;
  TReplayFile FFile;
  uint32_t FLastTick = 0;  // the last reading put on the tape
  uint64_t FLastInput = 0;
  TFrameDigest FLastDigest{};
  TFrameDigest FDigest{};

  // Playback.
  const TTapeItem* FPlaying = nullptr;
  size_t FRun = 0, FRunUsed = 0, FNextCounter = 0;
  bool FReadingsOff = false;
  bool FActiveAsked = false;
  std::thread::id FPlayer;
  std::vector<TFrameDigest> FExpected;
  TPlaybackResult FResult;
};

}  // namespace korvala
