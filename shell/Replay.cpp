#include "shell/Replay.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/DrawList.h"
#include "platform/Input.h"
#include "platform/Paths.h"
#include "shell/Form1.h"

namespace korvala {

namespace {

constexpr char kMagic[8] = {'K', 'O', 'R', 'V', 'R', 'E', 'P', 'L'};
constexpr uint16_t kFlagDigests = 1;
constexpr size_t kMaxVersionText = 64;
constexpr uint8_t kTagKindMask = 0x07;
constexpr uint8_t kTagInput = 0x08;
constexpr uint8_t kTagActiveRead = 0x10;
constexpr uint8_t kTagActive = 0x20;
constexpr uint8_t kTagCounters = 0x40;

constexpr const char* kOutcomeNames[roOutcomes] = {"completed", "shot down", "demo end",
                                                   "exited",    "closed",    "relaunched"};

[[noreturn]] void Fail(const std::string& What) { throw TReplayError(What); }

// ---- Byte output ----
void PutLE(std::vector<uint8_t>& Out, uint64_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<uint8_t>(V >> (8 * i)));
}
void PutVarint(std::vector<uint8_t>& Out, uint64_t V) {
  while (V >= 0x80) {
    Out.push_back(static_cast<uint8_t>(V | 0x80));
    V >>= 7;
  }
  Out.push_back(static_cast<uint8_t>(V));
}
uint64_t ZigZag(int64_t V) { return (static_cast<uint64_t>(V) << 1) ^ static_cast<uint64_t>(V >> 63); }
int64_t UnZigZag(uint64_t V) { return static_cast<int64_t>(V >> 1) ^ -static_cast<int64_t>(V & 1); }
// A wrapping 32-bit step as a small signed number.
int32_t Step32(uint32_t From, uint32_t To) { return static_cast<int32_t>(To - From); }

// ---- Byte input: every read checks what is left ----
class TReader {
 public:
  TReader(const uint8_t* Data, size_t Size, const char* What) : FAt(Data), FEnd(Data + Size), FWhat(What) {}
  size_t Left() const { return static_cast<size_t>(FEnd - FAt); }
  bool AtEnd() const { return FAt == FEnd; }
  [[noreturn]] void Bad(const std::string& Why) const { Fail(std::string("Bad replay ") + FWhat + ": " + Why + "."); }
  uint64_t LE(int Bytes) {
    if (Left() < static_cast<size_t>(Bytes)) Bad("it ends early");
    uint64_t V = 0;
    for (int i = 0; i < Bytes; ++i) V |= static_cast<uint64_t>(FAt[i]) << (8 * i);
    FAt += Bytes;
    return V;
  }
  uint8_t U8() { return static_cast<uint8_t>(LE(1)); }
  uint64_t Varint() {
    uint64_t V = 0;
    for (int Shift = 0; Shift < 64; Shift += 7) {
      const uint8_t B = U8();
      if (Shift == 63 && B > 1) Bad("a number is too large");
      V |= static_cast<uint64_t>(B & 0x7F) << Shift;
      if (!(B & 0x80)) return V;
    }
    Bad("a number is too long");
  }
  uint32_t Varint32() {
    const uint64_t V = Varint();
    if (V > 0xFFFFFFFFull) Bad("a number is too large");
    return static_cast<uint32_t>(V);
  }
  int32_t Signed32() {
    const int64_t V = UnZigZag(Varint());
    if (V < INT32_MIN || V > INT32_MAX) Bad("a number is out of range");
    return static_cast<int32_t>(V);
  }
  // A section: its length (checked against what is left), then its bytes.
  std::vector<uint8_t> Section() {
    const uint64_t Length = LE(4);
    if (Length > Left()) Bad("a section is longer than the file");
    std::vector<uint8_t> Out(FAt, FAt + Length);
    FAt += Length;
    return Out;
  }
  // N bytes as they are.
  std::string Text(size_t N) {
    if (Left() < N) Bad("it ends early");
    std::string S(reinterpret_cast<const char*>(FAt), N);
    FAt += N;
    return S;
  }
  const uint8_t* At() const { return FAt; }

 private:
  const uint8_t* FAt;
  const uint8_t* FEnd;
  const char* FWhat;
};

uint64_t DrawListDigest(const TDrawList& List) {
  TDigest D;
  D.Word(List.ClearColor);
  D.Word(List.Commands.size());
  for (const TDrawCommand& C : List.Commands) {
    D.Word(static_cast<uint32_t>(C.Slot) | (uint64_t{C.WholeTexture} << 32));
    if (!C.WholeTexture) {
      D.Word(static_cast<uint32_t>(C.Source.Left) | (uint64_t{static_cast<uint32_t>(C.Source.Top)} << 32));
      D.Word(static_cast<uint32_t>(C.Source.Right) | (uint64_t{static_cast<uint32_t>(C.Source.Bottom)} << 32));
    }
    D.Word(std::bit_cast<uint32_t>(C.X) | (uint64_t{std::bit_cast<uint32_t>(C.Y)} << 32));
    D.Word(std::bit_cast<uint32_t>(C.ScaleX) | (uint64_t{std::bit_cast<uint32_t>(C.ScaleY)} << 32));
    D.Word(std::bit_cast<uint32_t>(C.CenterX) | (uint64_t{std::bit_cast<uint32_t>(C.CenterY)} << 32));
    D.Word(std::bit_cast<uint32_t>(C.Rotation) | (uint64_t{C.Color} << 32));
  }
  return D.Value();
}

uint32_t Fold(uint64_t V) { return static_cast<uint32_t>(V ^ (V >> 32)); }

}  // namespace

std::string ReplayFolder(const std::string& PlayerDirectory) { return JoinPath(PlayerDirectory, "replays"); }

const char* OutcomeName(int Outcome) {
  return Outcome >= 0 && Outcome < roOutcomes ? kOutcomeNames[Outcome] : "?";
}

const char* DigestPartName(int Part) {
  if (Part == kDigestDraw) return "draw";
  if (Part == kDigestSound) return "sound";
  return StateGroupName(Part);
}

// ---- The file ----

std::vector<uint8_t> EncodeReplay(const TReplayFile& File) {
  std::vector<uint8_t> Out;
  Out.reserve(64 + File.Snapshot.size() + File.Tape.size() + File.Digests.size());
  for (const char C : kMagic) Out.push_back(static_cast<uint8_t>(C));
  PutLE(Out, File.Format, 2);
  PutLE(Out, File.Digests.empty() ? 0 : kFlagDigests, 2);
  const std::string Version = File.GameVersion.substr(0, kMaxVersionText);
  Out.push_back(static_cast<uint8_t>(Version.size()));
  Out.insert(Out.end(), Version.begin(), Version.end());
  PutLE(Out, File.PackageDigest, 8);
  PutLE(Out, static_cast<uint32_t>(File.Mission), 4);
  Out.push_back(File.Outcome);
  PutLE(Out, static_cast<uint32_t>(File.Points), 4);
  PutLE(Out, static_cast<uint32_t>(File.Hits), 4);
  PutLE(Out, static_cast<uint32_t>(File.Shots), 4);
  PutLE(Out, File.Frames, 4);
  PutLE(Out, File.Items, 4);
  PutLE(Out, File.EndDigest, 8);
  for (const std::vector<uint8_t>* Section : {&File.Snapshot, &File.Tape, &File.Digests}) {
    PutLE(Out, Section->size(), 4);
    Out.insert(Out.end(), Section->begin(), Section->end());
  }
  PutLE(Out, DigestOf(Out), 8);
  return Out;
}

TReplayFile DecodeReplay(const uint8_t* Data, size_t Size) {
  TReader R(Data, Size, "file");
  if (Size < sizeof kMagic || std::memcmp(Data, kMagic, sizeof kMagic) != 0) R.Bad("it is not a Korvala replay");
  if (Size < sizeof kMagic + 8) R.Bad("it ends early");
  if (DigestOf(Data, Size - 8) != TReader(Data + Size - 8, 8, "file").LE(8)) {
    R.Bad("its checksum does not match (the file is damaged or cut short)");
  }
  R.LE(sizeof kMagic);
  TReplayFile F;
  F.Format = static_cast<uint16_t>(R.LE(2));
  if (F.Format < kOldestReplayFormat || F.Format > kReplayFormat) {
    R.Bad("format " + std::to_string(F.Format) + " is not known to this game (it reads format " +
          std::to_string(kReplayFormat) + ")");
  }
  const auto Flags = static_cast<uint16_t>(R.LE(2));
  if (Flags & ~kFlagDigests) R.Bad("it has unknown flags");
  const uint8_t VersionLength = R.U8();
  if (VersionLength > kMaxVersionText || VersionLength > R.Left()) R.Bad("the game version is too long");
  F.GameVersion = R.Text(VersionLength);
  F.PackageDigest = R.LE(8);
  F.Mission = static_cast<int32_t>(R.LE(4));
  F.Outcome = R.U8();
  if (F.Outcome >= roOutcomes) R.Bad("the outcome is unknown");
  F.Points = static_cast<int32_t>(R.LE(4));
  F.Hits = static_cast<int32_t>(R.LE(4));
  F.Shots = static_cast<int32_t>(R.LE(4));
  F.Frames = static_cast<uint32_t>(R.LE(4));
  F.Items = static_cast<uint32_t>(R.LE(4));
  F.EndDigest = R.LE(8);
  F.Snapshot = R.Section();
  F.Tape = R.Section();
  F.Digests = R.Section();
  if (((Flags & kFlagDigests) != 0) != !F.Digests.empty()) R.Bad("the digest flag does not fit its section");
  if (F.Frames > F.Items) R.Bad("it counts more frames than items");
  // Each item takes at least two bytes, each frame digest at least one.
  if (F.Items > F.Tape.size() / 2) R.Bad("it counts more items than the tape holds");
  if (!F.Digests.empty() && F.Frames > F.Digests.size()) R.Bad("it counts more frames than digests");
  R.LE(8);
  if (!R.AtEnd()) R.Bad("bytes follow its end");
  return F;
}

std::vector<TTapeItem> DecodeTape(const TReplayFile& File) {
  TReader R(File.Tape.data(), File.Tape.size(), "tape");
  std::vector<TTapeItem> Items;
  Items.reserve(File.Items);
  uint32_t Last = 0;
  uint64_t Input = 0;
  uint32_t Frames = 0;
  while (!R.AtEnd()) {
    if (Items.size() == File.Items) R.Bad("it holds more items than the file counts");
    TTapeItem& I = Items.emplace_back();
    const uint8_t Tag = R.U8();
    if (Tag & 0x80) R.Bad("an item has unknown flags");
    const uint8_t Kind = Tag & kTagKindMask;
    if (Kind >= tkKinds || (Kind == tkNotice && File.Format < 2)) R.Bad("an item is of an unknown kind");
    I.Kind = static_cast<TTapeKind>(Kind);
    if (I.Kind != tkFrame && (Tag & (kTagInput | kTagActiveRead | kTagActive))) R.Bad("a handler item has frame flags");
    I.Stamp = Last + static_cast<uint32_t>(R.Signed32());
    Last = I.Stamp;
    switch (I.Kind) {
      case tkFrame:
        ++Frames;
        if (Tag & kTagInput) Input = R.Varint();
        if (Input >> isStateCount) R.Bad("a frame has unknown input states");
        I.Input = Input;
        I.ActiveRead = (Tag & kTagActiveRead) != 0;
        I.Active = (Tag & kTagActive) != 0;
        break;
      case tkKeyDown:
        I.Key = static_cast<uint16_t>(R.LE(2));
        I.Shift = R.U8();
        break;
      case tkKeyPress:
        I.Char = static_cast<char>(R.U8());
        break;
      case tkMouseMove:
      case tkMouseUp:
        if (I.Kind == tkMouseUp) {
          const uint8_t Button = R.U8();
          if (Button > static_cast<uint8_t>(TMouseButton::mbMiddle)) R.Bad("a mouse button is unknown");
          I.Button = static_cast<TMouseButton>(Button);
        }
        I.Shift = R.U8();
        I.X = R.Signed32();
        I.Y = R.Signed32();
        break;
      case tkNotice: {
        const uint8_t Length = R.U8();
        if (Length > R.Left()) R.Bad("a notice is longer than the tape");
        I.Text = R.Text(Length);
        break;
      }
      default:
        break;
    }
    const uint32_t Runs = R.Varint32();
    if (Runs > R.Left() / 2) R.Bad("an item counts more readings than the tape holds");
    I.Ticks.reserve(Runs);
    uint32_t Value = I.Stamp;
    for (uint32_t k = 0; k < Runs; ++k) {
      Value += static_cast<uint32_t>(R.Signed32());
      const uint32_t Repeats = R.Varint32();
      if (Repeats == 0xFFFFFFFFu) R.Bad("a run of readings is too long");
      I.Ticks.push_back({Value, Repeats + 1});
    }
    if (Tag & kTagCounters) {
      const uint32_t Count = R.Varint32();
      if (Count == 0 || Count > R.Left()) R.Bad("an item counts more counter readings than the tape holds");
      I.Counters.reserve(Count);
      for (uint32_t k = 0; k < Count; ++k) I.Counters.push_back(R.Varint());
    }
  }
  if (Items.size() != File.Items || Frames != File.Frames) R.Bad("it holds fewer items than the file counts");
  return Items;
}

std::vector<TFrameDigest> DecodeDigests(const TReplayFile& File) {
  std::vector<TFrameDigest> Out;
  if (File.Digests.empty()) return Out;
  TReader R(File.Digests.data(), File.Digests.size(), "digests");
  Out.reserve(File.Frames);
  TFrameDigest Last{};
  for (uint32_t f = 0; f < File.Frames; ++f) {
    const uint64_t Mask = R.Varint();
    if (Mask >> kDigestParts) R.Bad("a frame digest has unknown parts");
    for (int p = 0; p < kDigestParts; ++p) {
      if (Mask & (uint64_t{1} << p)) Last[static_cast<size_t>(p)] = static_cast<uint32_t>(R.LE(4));
    }
    Out.push_back(Last);
  }
  if (!R.AtEnd()) R.Bad("bytes follow the last frame digest");
  return Out;
}

TReplayFile ReadReplayFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) Fail("Cannot open the replay " + Path + ": " + std::strerror(errno) + ".");
  std::vector<uint8_t> Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) Fail("Cannot read the replay " + Path + ".");
  TReplayFile File = DecodeReplay(Data.data(), Data.size());
  DecodeTape(File);
  DecodeDigests(File);
  return File;
}

uint64_t FileDigest(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return 0;
  TDigest D;
  char Buffer[65536];
  while (In.read(Buffer, sizeof Buffer) || In.gcount() > 0) {
    D.Bytes(reinterpret_cast<const uint8_t*>(Buffer), static_cast<size_t>(In.gcount()));
  }
  return D.Value();
}

// ---- The writer ----

TReplayWriter::TReplayWriter(std::string Folder, std::string PackagePath, int32_t Keep)
    : FFolder(std::move(Folder)), FPackagePath(std::move(PackagePath)), FKeep(Keep), FThread([this] { Run(); }) {}

bool IsRecordedReplayName(const std::string& Name, std::pair<std::string, int32_t>* Order) {
  // "YYYY-MM-DD_HH-MM-SS_mission" digits, then "-" and a number from 2 for more in one
  // second, then ".kvr".
  static constexpr std::string_view Stamp = "9999-99-99_99-99-99_mission";
  const auto Digit = [](char C) { return C >= '0' && C <= '9'; };
  const auto Digits = [&](size_t& At) {
    const size_t From = At;
    while (At < Name.size() && Digit(Name[At]) && At - From < 9) ++At;
    return At > From && (At == Name.size() || !Digit(Name[At]));
  };
  if (Name.size() < Stamp.size()) return false;
  for (size_t i = 0; i < Stamp.size(); ++i) {
    if (Stamp[i] == '9' ? !Digit(Name[i]) : Name[i] != Stamp[i]) return false;
  }
  size_t At = Stamp.size();
  if (!Digits(At)) return false;
  int32_t Number = 1;
  if (At < Name.size() && Name[At] == '-') {
    const size_t From = ++At;
    if (!Digits(At)) return false;
    Number = std::stoi(Name.substr(From, At - From));
    if (Number < 2) return false;
  }
  if (Name.compare(At, std::string::npos, ".kvr") != 0) return false;
  if (Order) *Order = {Name.substr(0, 19), Number};
  return true;
}

TReplayWriter::~TReplayWriter() {
  {
    std::lock_guard Lock(FMutex);
    FStop = true;
  }
  FCond.notify_all();
  FThread.join();
}

void TReplayWriter::Add(TReplayFile&& File) {
  {
    std::lock_guard Lock(FMutex);
    FQueue.push_back(std::move(File));
  }
  FCond.notify_all();
}

void TReplayWriter::Flush() {
  std::unique_lock Lock(FMutex);
  FCond.wait(Lock, [this] { return FQueue.empty() && !FBusy; });
}

void TReplayWriter::Run() {
  std::unique_lock Lock(FMutex);
  for (;;) {
    FCond.wait(Lock, [this] { return FStop || !FQueue.empty(); });
    if (FQueue.empty()) return;  // stopping, nothing left
    TReplayFile File = std::move(FQueue.front());
    FQueue.pop_front();
    FBusy = true;
    Lock.unlock();
    Write(File);
    Lock.lock();
    FBusy = false;
    FCond.notify_all();
  }
}

void TReplayWriter::Write(TReplayFile& File) {
  if (!FPackageKnown) {
    FPackageDigest = FileDigest(FPackagePath);
    FPackageKnown = true;
  }
  File.PackageDigest = FPackageDigest;
  if (mkdir(FFolder.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "Korvala: could not make the replay folder %s: %s\n", FFolder.c_str(), std::strerror(errno));
    return;
  }
  const time_t Now = time(nullptr);
  tm Local{};
  localtime_r(&Now, &Local);
  char Stamp[32];
  std::strftime(Stamp, sizeof Stamp, "%Y-%m-%d_%H-%M-%S", &Local);
  std::string Base = std::string(Stamp) + "_mission" + std::to_string(File.Mission);
  std::string Path = JoinPath(FFolder, Base + ".kvr");
  for (int n = 2; access(Path.c_str(), F_OK) == 0 && n < 1000; ++n) {
    Path = JoinPath(FFolder, Base + "-" + std::to_string(n) + ".kvr");
  }
  const std::vector<uint8_t> Data = EncodeReplay(File);
  // Written beside its name and renamed, so a crash never leaves half a replay.
  const std::string Temporary = Path + ".part";
  bool Written = false;
  if (FILE* Out = std::fopen(Temporary.c_str(), "wb")) {
    Written = std::fwrite(Data.data(), 1, Data.size(), Out) == Data.size();
    Written = (std::fclose(Out) == 0) && Written;
  }
  if (!Written || std::rename(Temporary.c_str(), Path.c_str()) != 0) {
    std::fprintf(stderr, "Korvala: could not write the replay %s: %s\n", Path.c_str(), std::strerror(errno));
    std::remove(Temporary.c_str());
    return;
  }
  // Keep the newest of our own recordings: by date and time, then by the number that
  // tells the files of one second apart.
  std::vector<std::pair<std::pair<std::string, int32_t>, std::string>> Ours;
  if (DIR* Dir = opendir(FFolder.c_str())) {
    while (const dirent* Entry = readdir(Dir)) {
      std::pair<std::string, int32_t> Order;
      if (IsRecordedReplayName(Entry->d_name, &Order)) Ours.emplace_back(std::move(Order), Entry->d_name);
    }
    closedir(Dir);
  }
  std::sort(Ours.begin(), Ours.end());
  const size_t Keep = static_cast<size_t>(std::max(FKeep.load(), 1));
  for (size_t i = 0; i + Keep < Ours.size(); ++i) std::remove(JoinPath(FFolder, Ours[i].second).c_str());
}

// ---- Clock and window through the tape ----

uint32_t TTapeClock::TickCount() { return FTape.TickCount(); }
uint64_t TTapeClock::PerformanceCounter() { return FTape.PerformanceCounter(); }
bool TTapeWindow::Active() const { return FTape.Active(); }
void TTapeWindow::Close() {
  if (FTape.Closable()) FInner.Close();
}

// ---- The tape ----

TReplayTape::TReplayTape(IClock& Clock, IFormWindow& Window) : FClock(Clock, *this), FWindow(Window, *this) {}
TReplayTape::~TReplayTape() = default;

void TReplayTape::RecordInto(const std::string& Folder, const std::string& PackagePath) {
  FWriter = std::make_unique<TReplayWriter>(Folder, PackagePath);
  TReplayWriter* Writer = FWriter.get();
  FSink = [Writer](TReplayFile&& File) { Writer->Add(std::move(File)); };
  FMode = tmRecord;
}

void TReplayTape::KeepReplays(int32_t Keep) {
  if (!FWriter) return;
  if (Keep > 0) {
    FWriter->SetKeep(Keep);
    return;
  }
  FWriter.reset();
  FSink = nullptr;
  FMode = tmOff;
}

void TReplayTape::RecordTo(std::function<void(TReplayFile&&)> Sink) {
  FSink = std::move(Sink);
  FMode = tmRecord;
}

void TReplayTape::StartPlayback(std::vector<TFrameDigest> Expected) {
  FExpected = std::move(Expected);
  FCursors = {};
  FMode = tmPlay;
}

uint32_t TReplayTape::TickCount() {
  if (FMode == tmPlay && FInCall && FPlaying) {
    const auto& Runs = FPlaying->Ticks;
    if (FRun >= Runs.size()) {
      FReadingsOff = true;
      return Runs.empty() ? FPlaying->Stamp : Runs.back().Value;
    }
    const uint32_t V = Runs[FRun].Value;
    if (++FRunUsed == Runs[FRun].Count) {
      ++FRun;
      FRunUsed = 0;
    }
    return V;
  }
  const uint32_t V = FClock.Inner().TickCount();
  if (FRecording && FInCall) {
    auto& Runs = FItem.Ticks;
    if (!Runs.empty() && Runs.back().Value == V && Runs.back().Count < 0xFFFFFFFFu) {
      ++Runs.back().Count;
    } else {
      Runs.push_back({V, 1});
    }
  }
  return V;
}

uint64_t TReplayTape::PerformanceCounter() {
  if (FMode == tmPlay && FInCall && FPlaying) {
    if (FNextCounter >= FPlaying->Counters.size()) {
      FReadingsOff = true;
      return 0;
    }
    return FPlaying->Counters[FNextCounter++];
  }
  const uint64_t V = FClock.Inner().PerformanceCounter();
  if (FRecording && FInCall) FItem.Counters.push_back(V);
  return V;
}

bool TReplayTape::Active() {
  if (FMode == tmPlay && FInCall && FPlaying) {
    if (!FPlaying->ActiveRead) FReadingsOff = true;
    FActiveAsked = true;
    return FPlaying->ActiveRead ? FPlaying->Active : true;
  }
  const bool V = FWindow.Inner().Active();
  if (FRecording && FInCall) {
    FItem.ActiveRead = true;
    FItem.Active = V;
  }
  return V;
}

bool TReplayTape::BeginCall(const TTapeItem& Call) {
  if (FMode == tmPlay) {
    if (!FPlaying || FInCall || std::this_thread::get_id() != FPlayer) return false;
    FInCall = true;
    return true;
  }
  FInCall = true;
  if (FRecording) {
    FItem.Kind = Call.Kind;
    FItem.Key = Call.Key;
    FItem.Shift = Call.Shift;
    FItem.Button = Call.Button;
    FItem.Char = Call.Char;
    FItem.X = Call.X;
    FItem.Y = Call.Y;
    FItem.Text.assign(Call.Text, 0, kMaxNoticeText);
    FItem.ActiveRead = false;
    FItem.Active = false;
    FItem.Ticks.clear();
    FItem.Counters.clear();
    // A frame's time is its first reading, the gate's; a handler's is read here.
    FItem.Stamp = Call.Kind == tkFrame ? 0 : FClock.Inner().TickCount();
  }
  return true;
}

void TReplayTape::DropCall() {
  FInCall = false;
  if (FMode == tmPlay) FReadingsOff = true;  // a recorded frame that did not draw
}

void TReplayTape::InputRead(TDXInput& Input) {
  if (FMode == tmPlay && FInCall && FPlaying) {
    Input.SetStates(FPlaying->Input);
  } else if (FRecording && FInCall) {
    FItem.Input = Input.States();
  }
}

void TReplayTape::FrameDrawn(const TDrawList* List) {
  if (!FInCall || FMode == tmOff || (FMode == tmRecord && !FRecording)) return;
  FDrawDigest = List ? DrawListDigest(*List) : 0;
}

void TReplayTape::SoundPlayed(const std::string& Name) {
  if (!FInCall || FMode == tmOff || (FMode == tmRecord && !FRecording)) return;
  FSound.Word(Name.size());
  FSound.Bytes(reinterpret_cast<const uint8_t*>(Name.data()), Name.size());
}

void TReplayTape::Digest(const TForm1& Form, uint64_t Draw, uint64_t Sound, TFrameDigest& Out) {
  TGroupDigests Groups;
  DigestGameState(Form, Groups, &FCursors);
  for (int g = 0; g < sgStateGroups; ++g) Out[static_cast<size_t>(g)] = Fold(Groups[static_cast<size_t>(g)]);
  Out[kDigestDraw] = Fold(Draw);
  Out[kDigestSound] = Fold(Sound);
}

void TReplayTape::EncodeItem() {
  std::vector<uint8_t>& T = FFile.Tape;
  const TTapeItem& I = FItem;
  const bool Frame = I.Kind == tkFrame;
  const uint32_t Stamp = Frame ? (I.Ticks.empty() ? FLastTick : I.Ticks.front().Value) : I.Stamp;
  uint8_t Tag = I.Kind;
  if (Frame && I.Input != FLastInput) Tag |= kTagInput;
  if (Frame && I.ActiveRead) Tag |= kTagActiveRead | (I.Active ? kTagActive : 0);
  if (!I.Counters.empty()) Tag |= kTagCounters;
  T.push_back(Tag);
  PutVarint(T, ZigZag(Step32(FLastTick, Stamp)));
  FLastTick = Stamp;
  switch (I.Kind) {
    case tkFrame:
      if (Tag & kTagInput) PutVarint(T, I.Input);
      FLastInput = I.Input;
      break;
    case tkKeyDown:
      PutLE(T, I.Key, 2);
      T.push_back(I.Shift);
      break;
    case tkKeyPress:
      T.push_back(static_cast<uint8_t>(I.Char));
      break;
    case tkMouseUp:
      T.push_back(static_cast<uint8_t>(I.Button));
      [[fallthrough]];
    case tkMouseMove:
      T.push_back(I.Shift);
      PutVarint(T, ZigZag(I.X));
      PutVarint(T, ZigZag(I.Y));
      break;
    case tkNotice: {
      const size_t Length = std::min(I.Text.size(), kMaxNoticeText);
      T.push_back(static_cast<uint8_t>(Length));
      T.insert(T.end(), I.Text.begin(), I.Text.begin() + static_cast<std::ptrdiff_t>(Length));
      break;
    }
    default:
      break;
  }
  PutVarint(T, I.Ticks.size());
  uint32_t Value = Stamp;
  for (const TTapeItem::TRun& Run : I.Ticks) {
    PutVarint(T, ZigZag(Step32(Value, Run.Value)));
    PutVarint(T, Run.Count - 1);
    Value = Run.Value;
  }
  if (!I.Counters.empty()) {
    PutVarint(T, I.Counters.size());
    for (const uint64_t C : I.Counters) PutVarint(T, C);
  }
  ++FFile.Items;
}

void TReplayTape::EndCall(const TForm1& Form) {
  FInCall = false;
  if (FMode != tmRecord) return;
  if (FRecording) {
    EncodeItem();
    if (FItem.Kind == tkFrame) {
      Digest(Form, FDrawDigest, FSound.Value(), FDigest);
      uint64_t Mask = 0;
      for (int p = 0; p < kDigestParts; ++p) {
        if (FDigest[static_cast<size_t>(p)] != FLastDigest[static_cast<size_t>(p)]) Mask |= uint64_t{1} << p;
      }
      PutVarint(FFile.Digests, Mask);
      for (int p = 0; p < kDigestParts; ++p) {
        if (Mask & (uint64_t{1} << p)) PutLE(FFile.Digests, FDigest[static_cast<size_t>(p)], 4);
      }
      FLastDigest = FDigest;
      ++FFile.Frames;
      FSound = TDigest{};
      FDrawDigest = 0;
    }
    if (FLaunched) {
      FinishRecording(Form, roRelaunched);
    } else if (Form.FStopped) {
      FinishRecording(Form, roExited);
    } else if (Form.FMode != 2 && !Form.FPaused) {
      FinishRecording(Form, Form.FPlayerDead ? roShotDown : Form.FScreen == 999 ? roDemoEnd : roCompleted);
    }
  }
  if (FLaunched) {
    FLaunched = false;
    BeginRecording(Form);
  }
}

void TReplayTape::BeginRecording(const TForm1& Form) {
  FFile = TReplayFile{};
  WriteGameState(Form, FFile.Snapshot);
  FFile.Mission = Form.FMission;
  FFile.Tape.reserve(256 * 1024);
  FFile.Digests.reserve(128 * 1024);
  FItem.Ticks.reserve(1024);
  FLastTick = 0;
  FLastInput = 0;
  FLastDigest = {};
  FCursors = {};
  FSound = TDigest{};
  FDrawDigest = 0;
  FRecording = true;
}

void TReplayTape::FinishRecording(const TForm1& Form, TReplayOutcome Outcome) {
  FRecording = false;
  std::vector<uint8_t> End;
  WriteGameState(Form, End);
  FFile.EndDigest = DigestOf(End);
  FFile.Outcome = Outcome;
  FFile.Points = Form.FPoints;
  FFile.Hits = Form.FHits;
  FFile.Shots = static_cast<int32_t>(Form.FShots.size());
  if (FSink) FSink(std::move(FFile));
  FFile = TReplayFile{};
}

void TReplayTape::Close(const TForm1& Form) {
  if (FRecording) FinishRecording(Form, roClosed);
  FWriter.reset();  // writes what is queued
}

void TReplayTape::Run(TForm1& Form, const TTapeItem& Item) {
  FPlayer = std::this_thread::get_id();
  FPlaying = &Item;
  FRun = 0;
  FRunUsed = 0;
  FNextCounter = 0;
  FReadingsOff = false;
  FActiveAsked = false;
  FDrawDigest = 0;
  switch (Item.Kind) {
    case tkFrame: Form.DoFrame(nullptr); break;
    case tkKeyDown: Form.FormKeyDown(Item.Key, Item.Shift); break;
    case tkKeyPress: Form.FormKeyPress(Item.Char); break;
    case tkMouseMove: Form.FormMouseMove(Item.Shift, Item.X, Item.Y); break;
    case tkMouseUp: Form.FormMouseUp(Item.Button, Item.Shift, Item.X, Item.Y); break;
    case tkNotice: Form.FormNotice(Item.Text); break;
    default: break;
  }
  FPlaying = nullptr;
  if (FRun != Item.Ticks.size() || FNextCounter != Item.Counters.size() || FActiveAsked != Item.ActiveRead) {
    FReadingsOff = true;
  }
  if (FReadingsOff) ++FResult.ReadingsOff;
}

void TReplayTape::Check(const TForm1& Form, const TTapeItem& Item) {
  if (Item.Kind != tkFrame) return;
  TFrameDigest D;
  Digest(Form, FDrawDigest, FSound.Value(), D);
  FSound = TDigest{};
  FDrawDigest = 0;
  if (FResult.FirstMismatch < 0 && FResult.Frames < FExpected.size()) {
    const TFrameDigest& Want = FExpected[FResult.Frames];
    for (int p = 0; p < kDigestParts; ++p) {
      if (D[static_cast<size_t>(p)] != Want[static_cast<size_t>(p)]) FResult.Parts.push_back(p);
    }
    if (!FResult.Parts.empty()) FResult.FirstMismatch = FResult.Frames;
  }
  ++FResult.Frames;
}

}  // namespace korvala
