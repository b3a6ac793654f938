/*
 * Stands between the form and the clocks, window and input it reads, so that a mission can be
 * taken down and run again on the same readings. While recording, BeginCall opens an item, the
 * readings made during the call are added to it, and EndCall encodes it, with a digest after a
 * frame. In playback, Run calls the same form methods with FPlaying set, so the readings come from
 * that item, and Check compares the digests. The sound digest and FCursors carry over between
 * calls on both sides, so items must be played in tape order.
 */
#include "shell/Replay.h"

#include "base/Bits.h"
#include "pixels/DrawList.h"
#include "platform/Input.h"
#include "shell/Form1.h"
#include "shell/ReplayWriter.h"

namespace korvala {

namespace {

// Floats go in by bit pattern, so 0.0 and -0.0 count as different. The source rectangle is left
// out for a whole texture; the flag in bit 32 of the command's first word tells the two layouts
// apart.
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
    D.Word(BitCast<uint32_t>(C.X) | (uint64_t{BitCast<uint32_t>(C.Y)} << 32));
    D.Word(BitCast<uint32_t>(C.ScaleX) | (uint64_t{BitCast<uint32_t>(C.ScaleY)} << 32));
    D.Word(BitCast<uint32_t>(C.CenterX) | (uint64_t{BitCast<uint32_t>(C.CenterY)} << 32));
    D.Word(BitCast<uint32_t>(C.Rotation) | (uint64_t{C.Color} << 32));
  }
  return D.Value();
}

// Both halves take part in the 32 bits kept: 0x0000000100000003 gives 3 ^ 1 = 2.
uint32_t Fold(uint64_t V) { return static_cast<uint32_t>(V ^ (V >> 32)); }

}  // namespace

// ---- Clock and window through the tape ----

uint32_t TTapeClock::TickCount() { return FTape.TickCount(); }
uint64_t TTapeClock::PerformanceCounter() { return FTape.PerformanceCounter(); }
bool TTapeWindow::Active() const { return FTape.Active(); }
void TTapeWindow::Close() {
  if (FTape.Closable()) FInner.Close();
}

// ---- The tape ----

TReplayTape::TReplayTape(IClock& Clock, IFormWindow& Window) : FClock(Clock, *this), FWindow(Window, *this) {}
// Defined here because the header only forward-declares TReplayWriter, and the unique_ptr needs
// the complete type to delete it.
TReplayTape::~TReplayTape() = default;

void TReplayTape::RecordInto(const std::string& Folder, const std::string& PackagePath) {
  FWriter = std::make_unique<TReplayWriter>(Folder, PackagePath);
  TReplayWriter* Writer = FWriter.get();
  // The sink holds a plain pointer to the writer that FWriter owns, which is why KeepReplays drops
  // both together.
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

// Readings are kept as runs of equal values. Played back, the runs {100, 3} and {116, 1} give 100,
// 100, 100, 116; a fifth reading marks the call as off and gets 116 again.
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
    // A full run starts a new one instead of wrapping its count to 0.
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
    // One answer stands for the whole call: recording keeps the last one read, and playback gives
    // it each time. If the tape has none, the window counts as active.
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
    // Outside Run there is no item, so the window's own frames and handlers are turned away; the
    // thread check does the same for those that arrive on another thread while an item is playing.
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
  // While recording, the item is simply not encoded, and the next BeginCall overwrites it.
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
  // The length goes first so that the names "ab", "c" and "a", "bc" give different digests.
  FSound.Word(Name.size());
  FSound.Bytes(reinterpret_cast<const uint8_t*>(Name.data()), Name.size());
}

void TReplayTape::Digest(const TGameState& State, uint64_t Draw, uint64_t Sound, TFrameDigest& Out) {
  TGroupDigests Groups;
  // This moves FCursors forward, so recording and playback must each come here exactly once per
  // frame item.
  DigestGameState(State, Groups, &FCursors);
  for (int g = 0; g < sgStateGroups; ++g) Out[static_cast<size_t>(g)] = Fold(Groups[static_cast<size_t>(g)]);
  Out[kDigestDraw] = Fold(Draw);
  Out[kDigestSound] = Fold(Sound);
}

void TReplayTape::EndCall(const TGameState& State) {
  FInCall = false;
  if (FMode != tmRecord) return;
  if (FRecording) {
    FEncoder.AddItem(FItem, FFile);
    if (FItem.Kind == tkFrame) {
      Digest(State, FDrawDigest, FSound.Value(), FDigest);
      FEncoder.AddDigest(FDigest, FFile);
      FSound = TDigest{};
      // Reset only after a frame, so a sound played by a handler counts towards the next frame's
      // digest; Check keeps to the same rule.
      FDrawDigest = 0;
    }
    // Tested first because a launch has already put the flow back into game mode, where the tests
    // below would not see the old mission end.
    if (FLaunched) {
      FinishRecording(State, roRelaunched);
    } else if (State.Flow.FStopped) {
      FinishRecording(State, roExited);
    } else if (State.Flow.FMode != mdGame && !State.Flow.FPaused) {
      FinishRecording(State, State.Mission.Player.FPlayerDead ? roShotDown : State.Flow.FScreen == scThanks ? roDemoEnd : roCompleted);
    }
  }
  // Comes after the old recording is finished. The launching call is thus the last item of the old
  // replay, and the new snapshot already holds the fresh mission.
  if (FLaunched) {
    FLaunched = false;
    BeginRecording(State);
  }
}

void TReplayTape::BeginRecording(const TGameState& State) {
  FFile = TReplayFile{};
  WriteGameState(State, FFile.Snapshot);
  FFile.Mission = State.Mission.Runner.FMission;
  FFile.Tape.reserve(256 * 1024);
  FFile.Digests.reserve(128 * 1024);
  FItem.Ticks.reserve(1024);
  // Clearing the runs for each call keeps this capacity, so a frame seldom has to allocate.
  FEncoder = {};
  FCursors.Reset();
  // Drops what the launching call sounded, since that call is not an item of this tape.
  FSound = TDigest{};
  FDrawDigest = 0;
  FRecording = true;
}

void TReplayTape::FinishRecording(const TGameState& State, TReplayOutcome Outcome) {
  FRecording = false;
  std::vector<uint8_t> End;
  WriteGameState(State, End);
  FFile.EndDigest = DigestOf(End);
  FFile.Outcome = Outcome;
  FFile.Points = State.Score.FPoints;
  FFile.Hits = State.Score.FHits;
  FFile.Shots = static_cast<int32_t>(State.Mission.Player.FShots.size());
  if (FSink) FSink(std::move(FFile));
  FFile = TReplayFile{};
}

void TReplayTape::Close(const TGameState& State) {
  // Must come before the writer goes, because the sink hands the file to it.
  if (FRecording) FinishRecording(State, roClosed);
  FWriter.reset();  // writes what is queued
}

void TReplayTape::Play(TForm1& Form, const TTapeItem& Item) {
  Run(Form, Item);
  Check(Form.State, Item);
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
  // Catches readings left over as well as missing ones: a run {100, 3} read only twice leaves FRun
  // at 0 of 1.
  if (FRun != Item.Ticks.size() || FNextCounter != Item.Counters.size() || FActiveAsked != Item.ActiveRead) {
    FReadingsOff = true;
  }
  if (FReadingsOff) ++FResult.ReadingsOff;
}

void TReplayTape::Check(const TGameState& State, const TTapeItem& Item) {
  if (Item.Kind != tkFrame) return;
  TFrameDigest D;
  Digest(State, FDrawDigest, FSound.Value(), D);
  FSound = TDigest{};
  FDrawDigest = 0;
  // Only the first differing frame is looked into, as later ones usually follow from it. Frames
  // beyond the expected list are counted but not compared.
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
