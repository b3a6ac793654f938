// Replays: the game state stream and its digests, the tape recorded during a mission,
// playback reproducing it frame by frame, the file format and the writer.
#include "shell/Replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "pixels/DrawList.h"
#include "platform/Paths.h"
#include "render/DXDirect3DSprites.h"
#include "shell/Form1.h"
#include "shell/GameState.h"
#include "shell/ReplayMain.h"
#include "shell/ReplayWriter.h"
#include "shell/XSTimer.h"
#include "tests/support/FormFixture.h"
#include "tests/support/Paths.h"
#include "tests/support/TempDir.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using test::TFormRig;

constexpr uint32_t kNearWrap = 0xFFFFFFFFu - 3000;  // every flight here crosses the wrap

void Create(TFormRig& R) {
  R.Form.FormCreate();
  R.Form.Timer()->SetEnabled(false);
}

// The launch as the mission start screen's button makes it.
void Launch(TFormRig& R, int32_t Mission, uint32_t Seed) {
  R.Form.State.Random.SetSeed(Seed);
  R.Form.State.Score.FSpecialCount = 1;
  R.Form.State.Flow.FMode = mdMenus;
  R.Form.State.Flow.FScreen = scMissionStart;
  R.Form.State.Menus.FChosenMission = Mission;
  R.Form.FormMouseMove(0, 700, 560);
  R.Form.FormMouseUp(TMouseButton::mbLeft, 0, 700, 560);
}

// The timer's calls, one a millisecond, until Frames frames have been drawn. Before each
// frame Script may hold keys or call handlers; the plane flies left and right and fires.
void Fly(TFormRig& R, int Frames, const std::function<void(int)>& Script = {}) {
  int Drawn = 0;
  uint32_t Last = R.Form.State.Flow.FLastFrameTick;
  while (Drawn < Frames) {
    R.Clock.Advance(Drawn % 7 == 3 ? 2 : 1);
    if (R.Clock.TickCount() - Last > 34) {
      R.Window.Held = {keySpace, (Drawn / 25) % 2 ? keyLeft : keyRight};
      if (Drawn % 40 < 10) R.Window.Held.insert(keyUp);
      if (Script) Script(Drawn);
    }
    R.Form.DoFrame(nullptr);
    if (R.Form.State.Flow.FLastFrameTick != Last) {
      Last = R.Form.State.Flow.FLastFrameTick;
      ++Drawn;
    }
  }
}

// Gun changes, a barrage and a pause with Escape, at fixed frames.
void Busy(TFormRig& R, int Frame) {
  if (Frame == 20) R.Form.FormKeyPress('2');
  if (Frame == 40) R.Form.FormKeyPress('w');
  if (Frame == 60) R.Form.FormKeyPress('e');
  if (Frame == 80) R.Form.FormKeyDown(VK_ESCAPE, 0);
  if (Frame == 90) R.Form.FormMouseMove(0, 300, 300);
  if (Frame == 95) R.Form.FormKeyDown(VK_ESCAPE, 0);
}

// Leaves a running mission through the pause menu's exit item.
void ExitThroughMenu(TFormRig& R) {
  R.Form.FormKeyDown(VK_ESCAPE, 0);
  R.Form.FormMouseMove(0, 500, 450);
  R.Form.FormMouseUp(TMouseButton::mbLeft, 0, 500, 450);
}

std::vector<uint8_t> State(const TForm1& Form) {
  std::vector<uint8_t> Out;
  WriteGameState(Form.State, Out);
  return Out;
}

// Plays File back on a fresh form: what playback found, and the end state's digest.
struct TPlayed {
  TPlaybackResult Result;
  uint64_t EndDigest = 0;
};
TPlayed Play(const TReplayFile& File, const std::function<void(TForm1&)>& Tamper = {}) {
  TFormRig R(5);
  R.Form.Tape().StartPlayback(DecodeDigests(File));
  Create(R);
  ReadGameState(R.Form.State, File.Snapshot.data(), File.Snapshot.size());
  if (Tamper) Tamper(R.Form);
  for (const TTapeItem& Item : DecodeTape(File)) R.Form.Tape().Play(R.Form, Item);
  TPlayed Out{R.Form.Tape().Result(), DigestOf(State(R.Form))};
  R.Form.FormDestroy();
  return Out;
}

class ReplayTest : public ::testing::Test {
 protected:
  // Records a mission flown with Busy for Frames frames and left through the exit item.
  TReplayFile Record(int32_t Mission, int Frames, uint32_t Seed = 77) {
    std::vector<TReplayFile> Files;
    TFormRig R(kNearWrap);
    R.Form.Tape().RecordTo([&](TReplayFile&& F) { Files.push_back(std::move(F)); });
    Create(R);
    Launch(R, Mission, Seed);
    Fly(R, Frames, [&](int F) { Busy(R, F); });
    ExitThroughMenu(R);
    R.Form.FormDestroy();
    EXPECT_EQ(Files.size(), 1u);
    return Files.empty() ? TReplayFile{} : std::move(Files.front());
  }
};

TEST_F(ReplayTest, RecordingChangesNothingInPlay) {
  // Declared first: the form hands the unfinished recording over when it is destroyed.
  std::optional<TReplayFile> File;
  TFormRig Recorded(kNearWrap), Plain(kNearWrap);
  Recorded.Form.Tape().RecordTo([&](TReplayFile&& F) { File = std::move(F); });
  for (TFormRig* R : {&Recorded, &Plain}) {
    Create(*R);
    Launch(*R, 3, 99);
  }
  for (int Frame = 0; Frame < 150; ++Frame) {
    Fly(Recorded, 1, [&](int) { Busy(Recorded, Frame); });
    Fly(Plain, 1, [&](int) { Busy(Plain, Frame); });
    const TDrawList* A = Recorded.Form.Sprites()->Frames().TakeNewest();
    const TDrawList* B = Plain.Form.Sprites()->Frames().TakeNewest();
    ASSERT_EQ(A == nullptr, B == nullptr) << "frame " << Frame;
    if (A) {
      ASSERT_EQ(*A, *B) << "frame " << Frame;
    }
    ASSERT_EQ(State(Recorded.Form), State(Plain.Form)) << "frame " << Frame;
  }
  EXPECT_TRUE(Recorded.Form.Tape().Recording());
  EXPECT_FALSE(File.has_value());
}

TEST_F(ReplayTest, PlaybackReproducesEveryFrameAndTheEnd) {
  const TReplayFile File = Record(1, 300);
  EXPECT_EQ(File.Outcome, roExited);
  EXPECT_EQ(File.Mission, 1);
  EXPECT_GE(File.Frames, 300u);
  EXPECT_GT(File.Items, File.Frames);  // the handler events are on the tape too
  const TPlayed P = Play(File);
  EXPECT_EQ(P.Result.FirstMismatch, -1);
  EXPECT_EQ(P.Result.Frames, File.Frames);
  EXPECT_EQ(P.Result.ReadingsOff, 0u);
  EXPECT_EQ(P.EndDigest, File.EndDigest);
}

TEST_F(ReplayTest, AMismatchNamesTheFrameAndTheParts) {
  const TReplayFile File = Record(0, 120);
  const TPlayed P = Play(File, [](TForm1& F) { F.State.Mission.Player.FPlayerX += 1; });
  EXPECT_EQ(P.Result.FirstMismatch, 0);
  EXPECT_NE(std::find(P.Result.Parts.begin(), P.Result.Parts.end(), sgPlayer), P.Result.Parts.end());
  EXPECT_NE(std::find(P.Result.Parts.begin(), P.Result.Parts.end(), kDigestDraw), P.Result.Parts.end());
  EXPECT_NE(P.EndDigest, File.EndDigest);

  // A generator one step off shows first in the random group.
  const TPlayed Q = Play(File, [](TForm1& F) { F.State.Random.SetSeed(F.State.Random.Seed() + 1); });
  EXPECT_EQ(Q.Result.FirstMismatch, 0);
  EXPECT_NE(std::find(Q.Result.Parts.begin(), Q.Result.Parts.end(), sgRandom), Q.Result.Parts.end());
}

TEST_F(ReplayTest, HowTheMissionEndedIsRecorded) {
  struct TCase {
    const char* Name;
    std::function<void(TFormRig&)> End;
    TReplayOutcome Outcome;
    bool Doomed = false;  // the plane starts the mission with health below 0
  };
  const TCase Cases[] = {
      {"exit item", ExitThroughMenu, roExited},
      {"program closed", [](TFormRig& R) { R.Form.FormDestroy(); }, roClosed},
      {"shot down", [](TFormRig& R) { Fly(R, 100); }, roShotDown, true},
  };
  // Health set by hand is no outside reading: the launch state is changed the same way
  // on both sides, right after the launch.
  const auto Doom = [](TForm1& F) { F.State.Mission.Player.FHealth = -1; };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<TReplayFile> Files;
    TFormRig R(kNearWrap);
    R.Form.Tape().RecordTo([&](TReplayFile&& F) { Files.push_back(std::move(F)); });
    Create(R);
    Launch(R, 2, 5);
    if (C.Doomed) Doom(R.Form);
    Fly(R, 30);
    C.End(R);
    ASSERT_GE(Files.size(), 1u);
    EXPECT_EQ(Files[0].Outcome, C.Outcome);
    EXPECT_FALSE(R.Form.Tape().Recording());
    R.Form.FormDestroy();
    const TPlayed P = Play(Files[0], C.Doomed ? std::function<void(TForm1&)>(Doom) : nullptr);
    EXPECT_EQ(P.Result.FirstMismatch, -1);
    EXPECT_EQ(P.EndDigest, Files[0].EndDigest);
  }
}

TEST_F(ReplayTest, AClickInPlayNeitherEndsNorRestartsTheRecording) {
  std::vector<TReplayFile> Files;
  TFormRig R(kNearWrap);
  R.Form.Tape().RecordTo([&](TReplayFile&& F) { Files.push_back(std::move(F)); });
  Create(R);
  Launch(R, 2, 5);
  Fly(R, 30);
  R.Form.FormMouseUp(TMouseButton::mbLeft, 0, 700, 560);  // where the launch button was
  Fly(R, 30);
  EXPECT_TRUE(Files.empty());
  EXPECT_TRUE(R.Form.Tape().Recording());
  R.Form.FormDestroy();
  ASSERT_EQ(Files.size(), 1u);
  EXPECT_EQ(Files[0].Outcome, roClosed);
  const TPlayed P = Play(Files[0], nullptr);
  EXPECT_EQ(P.Result.FirstMismatch, -1);
  EXPECT_EQ(P.EndDigest, Files[0].EndDigest);
}

// A screenshot's notice during play goes on the ticker, but never over a text of the
// mission's: it waits until that text has had its three seconds, then shows, and is
// recorded then like a key, so playback brings it at the same frame. Notices held
// together follow each other. One in the menus, or one that a window sends during
// playback, changes nothing.
TEST_F(ReplayTest, ANoticeInPlayWaitsForTheTickerAndReplays) {
  std::vector<TReplayFile> Files;
  TFormRig R(kNearWrap);
  R.Form.Tape().RecordTo([&](TReplayFile&& F) { Files.push_back(std::move(F)); });
  Create(R);
  const std::vector<uint8_t> InMenus = State(R.Form);
  R.Form.FormNotice("menu notice");
  EXPECT_EQ(State(R.Form), InMenus);
  Launch(R, 2, 5);
  Fly(R, 20);
  const std::string Radio = R.Form.State.Hud.FInfoText;  // the mission's first radio text
  const uint32_t RadioTick = R.Form.State.Hud.FInfoTick;
  ASSERT_FALSE(Radio.empty());
  ASSERT_LT(R.Clock.TickCount() - RadioTick, 3000u);
  const std::string Notice = ScreenshotNotice("/home/p/.config/korvala/screenshots/2026-12-12_23-01-02.png", "");
  const std::string Second = ScreenshotNotice("", "disk full");
  R.Form.FormNotice(Notice);
  R.Form.FormNotice(Second);
  EXPECT_EQ(R.Form.State.Hud.FInfoText, Radio) << "the radio text is not cut";
  EXPECT_EQ(R.Form.State.Hud.FInfoTick, RadioTick);

  // Frame by frame, every change of the ticker: no notice replaces a text before its
  // three seconds are over, and each notice is shown for its three seconds in the end,
  // the first before the second, also where a radio text of the mission cut one short.
  struct TShown {
    std::string Text;
    uint32_t Tick;
  };
  std::vector<TShown> Shown{{Radio, RadioTick}};
  for (int Frame = 0; Frame < 500; ++Frame) {
    Fly(R, 1);
    if (R.Form.State.Hud.FInfoTick != Shown.back().Tick) Shown.push_back({R.Form.State.Hud.FInfoText, R.Form.State.Hud.FInfoTick});
  }
  const auto IsNotice = [&](const std::string& T) { return T == Notice || T == Second; };
  std::vector<std::string> Whole;  // notices that had their time, in order
  for (size_t i = 1; i < Shown.size(); ++i) {
    if (IsNotice(Shown[i].Text)) {
      EXPECT_GE(Shown[i].Tick - Shown[i - 1].Tick, 3000u) << "a notice cut " << Shown[i - 1].Text;
      EXPECT_LT(Shown[i].Tick - Shown[i - 1].Tick, 3000u + 36) << "it waited longer than a frame";
    }
    const uint32_t Until = i + 1 < Shown.size() ? Shown[i + 1].Tick : R.Clock.TickCount();
    if (IsNotice(Shown[i].Text) && Until - Shown[i].Tick >= 3000) Whole.push_back(Shown[i].Text);
  }
  EXPECT_EQ(Whole, (std::vector<std::string>{Notice, Second}));
  Fly(R, 20);
  ExitThroughMenu(R);
  R.Form.FormDestroy();
  ASSERT_EQ(Files.size(), 1u);
  const std::vector<TTapeItem> Tape = DecodeTape(Files[0]);
  std::vector<std::string> Notices;
  int FramesBeforeNotice = -1, Frames = 0;
  for (const TTapeItem& I : Tape) {
    if (I.Kind == tkFrame) ++Frames;
    if (I.Kind != tkNotice) continue;
    if (Notices.empty()) FramesBeforeNotice = Frames;
    Notices.push_back(I.Text);
  }
  ASSERT_GE(Notices.size(), 2u);
  EXPECT_EQ(Notices.front(), Notice);
  EXPECT_EQ(Notices.back(), Second);
  const TPlayed P = Play(Files[0]);
  EXPECT_EQ(P.Result.FirstMismatch, -1);
  EXPECT_EQ(P.EndDigest, Files[0].EndDigest);

  // Played back without the notices, the ticker differs from the frame after the first
  // on; notices the window sends meanwhile are not the tape's and are dropped.
  std::vector<TTapeItem> Kept;
  for (const TTapeItem& I : Tape) {
    if (I.Kind != tkNotice) Kept.push_back(I);
  }
  TFormRig Q(5);
  Q.Form.Tape().StartPlayback(DecodeDigests(Files[0]));
  Create(Q);
  ReadGameState(Q.Form.State, Files[0].Snapshot.data(), Files[0].Snapshot.size());
  for (const TTapeItem& I : Kept) {
    Q.Form.Tape().Play(Q.Form, I);
    Q.Form.FormNotice("live");
  }
  EXPECT_EQ(Q.Form.Tape().Result().FirstMismatch, FramesBeforeNotice);
  EXPECT_NE(Q.Form.State.Hud.FInfoText, "live");
  Q.Form.FormDestroy();

  // A file of the first format cannot hold a notice.
  TReplayFile Old = Files[0];
  Old.Format = 1;
  const std::vector<uint8_t> OldData = EncodeReplay(Old);
  EXPECT_THROW(DecodeTape(DecodeReplay(OldData.data(), OldData.size())), TReplayError);
}

// On a free ticker a notice shows at once; one held when the mission ends is dropped,
// one held while it is paused shows after it goes on.
TEST_F(ReplayTest, ANoticeOnAFreeTickerShowsAtOnceAndAHeldOneEndsWithTheMission) {
  TFormRig R(kNearWrap);
  Create(R);
  Launch(R, 2, 5);
  Fly(R, 20);
  R.Form.State.Hud.FInfoTick = R.Clock.TickCount() - 3000;  // the radio text has had its time
  R.Form.FormNotice("at once");
  EXPECT_EQ(R.Form.State.Hud.FInfoText, "at once");
  EXPECT_EQ(R.Form.State.Hud.FInfoTick, R.Clock.TickCount());

  R.Form.FormNotice("held over the pause");
  R.Form.FormKeyDown(VK_ESCAPE, 0);
  R.Clock.Advance(5000);
  R.Form.DoFrame(nullptr);  // the menu
  EXPECT_EQ(R.Form.State.Hud.FInfoText, "at once");
  R.Form.FormKeyDown(VK_ESCAPE, 0);  // goes on
  Fly(R, 1);
  EXPECT_EQ(R.Form.State.Hud.FInfoText, "held over the pause");

  R.Form.FormNotice("never shown");  // behind the text just shown
  R.Form.State.Flow.FMode = mdMenus;  // the mission ends into the statistics
  R.Form.State.Flow.FScreen = scStatistics;
  Fly(R, 1);
  R.Form.State.Flow.FMode = mdGame;  // had it been kept, it would show within these frames
  for (int Frame = 0; Frame < 300; ++Frame) {
    Fly(R, 1);
    ASSERT_NE(R.Form.State.Hud.FInfoText, "never shown") << "frame " << Frame;
  }
  R.Form.FormDestroy();
}

// A notice belongs to a running mission's ticker: one sent in the menus, before any
// mission, in the pause menu or on the statistics, is dropped and never shows when a
// mission starts or goes on, even where the ticker is free for it.
TEST_F(ReplayTest, ANoticeInTheMenusIsDropped) {
  TFormRig R(kNearWrap);
  Create(R);
  const auto NeverShown = [&](const std::string& Text) {
    for (int Frame = 0; Frame < 150; ++Frame) {
      R.Form.State.Hud.FInfoTick = R.Clock.TickCount() - 3000;  // the ticker free at every frame
      Fly(R, 1);
      ASSERT_NE(R.Form.State.Hud.FInfoText, Text) << "frame " << Frame;
    }
  };
  R.Form.FormNotice("before any mission");
  EXPECT_EQ(R.Form.State.Hud.FInfoText, "");
  Launch(R, 2, 5);
  NeverShown("before any mission");

  R.Form.FormKeyDown(VK_ESCAPE, 0);  // paused into the main menu
  R.Form.FormNotice("in the pause menu");
  R.Clock.Advance(5000);
  R.Form.DoFrame(nullptr);
  EXPECT_NE(R.Form.State.Hud.FInfoText, "in the pause menu");
  R.Form.FormKeyDown(VK_ESCAPE, 0);  // goes on
  NeverShown("in the pause menu");

  R.Form.State.Flow.FMode = mdMenus;  // the mission ends into the statistics
  R.Form.State.Flow.FScreen = scStatistics;
  R.Form.FormNotice("on the statistics");
  R.Clock.Advance(5000);
  R.Form.DoFrame(nullptr);
  Launch(R, 3, 6);
  NeverShown("on the statistics");
  R.Form.FormDestroy();
}

TEST(ScreenshotNoticeTest, NamesTheFileOrSaysItWasNotSaved) {
  EXPECT_EQ(ScreenshotNotice("/a/b/2026-12-12_23-01-02.png", ""), W1257("Ekrānattēls saglabāts: 2026-12-12_23-01-02.png"));
  EXPECT_EQ(ScreenshotNotice("", "disk full"), W1257("Ekrānattēls nav saglabāts!"));
}

// ---- The state stream ----

class GameStateTest : public test::TFormFixture {
 protected:
  GameStateTest() { StartGame(4); }
  void Populate() {
    for (int i = 0; i < 60; ++i) {
      Clock.Advance(35);
      Window.Held = {keySpace, keyLeft};
      Frame();
    }
    Form.State.Mission.Hostiles.FEnemies.emplace_back().VX = 0.25;
    Form.State.Mission.Hostiles.FEnemyShots.emplace_back();
    Form.State.Mission.Hostiles.FBonuses.emplace_back();
    Form.State.Mission.Effects.FDebris.emplace_back();
    Form.State.Mission.Effects.FExplosions.emplace_back();
  }
};

TEST_F(GameStateTest, StreamReadsBackIntoAnotherFormExactly) {
  Populate();
  const std::vector<uint8_t> Stream = State(Form);
  TFormRig Other;
  Other.Form.FormCreate();
  Other.Form.Timer()->SetEnabled(false);
  ReadGameState(Other.Form.State, Stream.data(), Stream.size());
  EXPECT_EQ(State(Other.Form), Stream);
  EXPECT_EQ(Other.Form.State.Random.Seed(), Form.State.Random.Seed());
  EXPECT_EQ(Other.Form.State.Campaign.FMissions[4][0].Started, true);
  EXPECT_EQ(SettingsOfState(Stream.data(), Stream.size()).FHighGraphics, Form.State.Settings.FHighGraphics);
}

TEST_F(GameStateTest, EachFieldChangesTheDigestOfItsOwnGroupOnly) {
  Populate();
  struct TCase {
    TStateGroup Group;
    std::function<void(TForm1&)> Change;
  };
  const TCase Cases[] = {
      {sgModes, [](TForm1& F) { F.State.Flow.FLastFrameTick += 1; }},
      {sgMenus, [](TForm1& F) { F.State.Menus.FMouseY += 1; }},
      {sgSettings, [](TForm1& F) { F.State.Settings.FProgress += 1; }},
      {sgRunner, [](TForm1& F) { F.State.Mission.Runner.FSpawnQueue.push_back(0); }},
      {sgRunner, [](TForm1& F) { F.State.Campaign.FMissions[5].back().Started = true; }},
      {sgScenery, [](TForm1& F) { F.State.Scenery.FTerrain[100].Angle += 1; }},
      {sgScenery, [](TForm1& F) { F.State.Scenery.FClouds[0].Alpha += 1; }},
      {sgShake, [](TForm1& F) { F.State.Shake.FShakeOffset += 1; }},
      {sgPlayer, [](TForm1& F) { F.State.Mission.Player.FPlayerVY += 1; }},
      {sgGuns, [](TForm1& F) { F.State.Pilot.FGuns[4].Ammo -= 1; }},
      {sgShots, [](TForm1& F) { F.State.Mission.Player.FShots.back().Trail = !F.State.Mission.Player.FShots.back().Trail; }},
      {sgEnemies, [](TForm1& F) { F.State.Mission.Hostiles.FEnemies.back().VX = 0.5; }},
      {sgEnemyShots, [](TForm1& F) { F.State.Mission.Hostiles.FEnemyShots.back().Frame += 1; }},
      {sgBonuses, [](TForm1& F) { F.State.Mission.Hostiles.FBonuses.back().Taken = true; }},
      {sgEffects, [](TForm1& F) { F.State.Mission.Effects.FDebris.back().StartTick += 1; }},
      {sgEffects, [](TForm1& F) { F.State.Mission.Effects.FExplosions.pop_back(); }},
      {sgCounters, [](TForm1& F) { F.State.Hud.FInfoText += "!"; }},
      {sgRandom, [](TForm1& F) { F.State.Random.Random(10); }},
  };
  TGroupDigests Before;
  DigestGameState(Form.State, Before);
  const std::vector<uint8_t> Stream = State(Form);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(StateGroupName(C.Group));
    TFormRig Copy;
    Copy.Form.FormCreate();
    Copy.Form.Timer()->SetEnabled(false);
    ReadGameState(Copy.Form.State, Stream.data(), Stream.size());
    C.Change(Copy.Form);
    TGroupDigests After;
    DigestGameState(Copy.Form.State, After);
    for (int g = 0; g < sgStateGroups; ++g) EXPECT_EQ(Before[g] != After[g], g == C.Group) << StateGroupName(g);
    EXPECT_NE(DigestOf(State(Copy.Form)), DigestOf(Stream));
  }
}

TEST_F(GameStateTest, MalformedStreamsAreRejectedWithoutTrustingALength) {
  Populate();
  const std::vector<uint8_t> Stream = State(Form);
  TFormRig Other;
  Other.Form.FormCreate();
  Other.Form.Timer()->SetEnabled(false);
  for (size_t Cut = 0; Cut < Stream.size(); Cut += 7) {
    EXPECT_THROW(ReadGameState(Other.Form.State, Stream.data(), Cut), TReplayError) << Cut;
  }
  std::vector<uint8_t> Long = Stream;
  Long.push_back(0);
  EXPECT_THROW(ReadGameState(Other.Form.State, Long.data(), Long.size()), TReplayError);
  // The shots group's list length made huge: refused before anything is allocated.
  std::vector<uint8_t> Huge = Stream;
  size_t At = 0;
  for (int g = 0; g < sgShots; ++g) At += 5 + (Huge[At + 1] | Huge[At + 2] << 8 | Huge[At + 3] << 16 | Huge[At + 4] << 24);
  ASSERT_EQ(Huge[At], sgShots);
  for (int i = 0; i < 4; ++i) Huge[At + 5 + i] = 0xFF;
  EXPECT_THROW(ReadGameState(Other.Form.State, Huge.data(), Huge.size()), TReplayError);
  std::vector<uint8_t> Order = Stream;
  Order[0] = sgMenus;
  EXPECT_THROW(ReadGameState(Other.Form.State, Order.data(), Order.size()), TReplayError);
}

// ---- The file ----

TEST_F(ReplayTest, FileRoundTripsAndRefusesDamage) {
  const TReplayFile File = Record(2, 60);
  const std::vector<uint8_t> Data = EncodeReplay(File);
  const TReplayFile Back = DecodeReplay(Data.data(), Data.size());
  EXPECT_EQ(EncodeReplay(Back), Data);
  EXPECT_EQ(DecodeTape(Back).size(), File.Items);
  EXPECT_EQ(DecodeDigests(Back).size(), File.Frames);
  // A version text longer than a number's eight bytes comes back whole.
  TReplayFile Long = File;
  Long.GameVersion = "0.1.2-a-long-version-text";
  const std::vector<uint8_t> LongData = EncodeReplay(Long);
  EXPECT_EQ(DecodeReplay(LongData.data(), LongData.size()).GameVersion, Long.GameVersion);

  for (size_t Cut = 0; Cut < Data.size(); Cut += 13) {
    EXPECT_THROW(DecodeReplay(Data.data(), Cut), TReplayError) << Cut;
  }
  std::vector<uint8_t> Flipped = Data;
  Flipped[Data.size() / 2] ^= 0x10;
  try {
    DecodeReplay(Flipped.data(), Flipped.size());
    ADD_FAILURE() << "a damaged file was read";
  } catch (const TReplayError& E) {
    EXPECT_NE(std::string(E.what()).find("checksum"), std::string::npos) << E.what();
  }
  TReplayFile Newer = File;
  Newer.Format = kReplayFormat + 1;
  const std::vector<uint8_t> NewerData = EncodeReplay(Newer);
  try {
    DecodeReplay(NewerData.data(), NewerData.size());
    ADD_FAILURE() << "a newer format was read";
  } catch (const TReplayError& E) {
    EXPECT_NE(std::string(E.what()).find("format " + std::to_string(kReplayFormat + 1)), std::string::npos)
        << E.what();
  }
  // A tape that counts more items than it holds, with a valid checksum.
  TReplayFile Short = File;
  Short.Items += 1;
  const std::vector<uint8_t> ShortData = EncodeReplay(Short);
  EXPECT_THROW(DecodeTape(DecodeReplay(ShortData.data(), ShortData.size())), TReplayError);
}

// A recording made by another game version plays back as any other and says which
// version made it, in the warning before it and in the message of a mismatch.
TEST(ReplayMainTest, ARecordingOfAnotherVersionSaysWhichVersionMadeIt) {
  TReplayFile File = ReadReplayFile(test::SourceFile("/tests/replays/mission2.kvr"));
  File.GameVersion = "0.1";
  test::TTempDir Dir;
  const auto Write = [&](const std::string& Name, const TReplayFile& F) {
    const std::vector<uint8_t> Data = EncodeReplay(F);
    Dir.Write(Name, std::string(Data.begin(), Data.end()));
    return Dir.File(Name);
  };
  const std::string Same = Write("same.kvr", File);
  File.EndDigest ^= 1;
  const std::string Different = Write("different.kvr", File);
  // Playback reads paka.pak from the working folder, as the game does.
  const std::filesystem::path Previous = std::filesystem::current_path();
  std::filesystem::current_path(test::BuiltFile(""));
  const std::string Note = std::string("recorded by game version 0.1 (this is ") + kGameVersion + ")";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int SameStatus = ReplayMain(Same, true, true);
  const std::string SameErr = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  const int DifferentStatus = ReplayMain(Different, true, true);
  const std::string DifferentErr = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  std::filesystem::current_path(Previous);

  EXPECT_EQ(SameStatus, 0) << SameErr;
  EXPECT_NE(SameErr.find(Note), std::string::npos) << SameErr;
  EXPECT_EQ(DifferentStatus, 1) << DifferentErr;
  EXPECT_NE(DifferentErr.find("ends in another state than its recording (recorded by game version 0.1, this is " +
                              std::string(kGameVersion) + ")"),
            std::string::npos)
      << DifferentErr;
}

std::vector<std::string> FileNames(const std::string& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(FsPath(Folder))) {
    Names.push_back(PathText(Entry.path().filename()));
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

TEST(ReplayWriterTest, NamesItMakesAndTheirOrder) {
  const struct {
    const char* Name;
    bool Ours;
    int32_t Number;
  } Cases[] = {
      {"2026-12-13_09-15-02_mission3.kvr", true, 1},
      {"2026-12-13_09-15-02_mission3-2.kvr", true, 2},
      {"2026-12-13_09-15-02_mission12-999.kvr", true, 999},
      {"2026-12-13_09-15-02_mission0.kvr", true, 1},
      {"2026-12-13_09-15-02_mission3-1.kvr", false, 0},  // the writer starts at -2
      {"2026-12-13_09-15-02_mission3-1000.kvr", false, 0},  // nor goes past 999
      // Numbers with a leading zero, dates no clock shows: a player's names.
      {"2019-01-01_10-00-00_mission03.kvr", false, 0},
      {"2026-12-13_09-15-02_mission00.kvr", false, 0},
      {"2026-12-13_09-15-02_mission3-02.kvr", false, 0},
      {"2026-13-01_09-15-02_mission3.kvr", false, 0},
      {"2026-12-00_09-15-02_mission3.kvr", false, 0},
      {"2026-12-13_24-15-02_mission3.kvr", false, 0},
      {"2026-12-13_09-60-02_mission3.kvr", false, 0},
      {"2026-12-13_09-15-61_mission3.kvr", false, 0},
      {"2026-12-13_09-15-02_mission99999999999.kvr", false, 0},
      {"2026-12-13_09-15-02_mission-1.kvr", false, 0},
      {"2026-12-13_09-15-02_mission3-.kvr", false, 0},
      {"2026-12-13_09-15-02_mission.kvr", false, 0},
      {"2026-12-13_09-15-02_mission3.kvr.part", false, 0},
      {"2026-12-13_09-15-02_mission3 (copy).kvr", false, 0},
      {"2026-12-13_09-15_mission3.kvr", false, 0},
      {"x026-12-13_09-15-02_mission3.kvr", false, 0},
      {"best-run.kvr", false, 0},
      {"notes.txt", false, 0},
  };
  for (const auto& C : Cases) {
    std::pair<std::string, int32_t> Order;
    EXPECT_EQ(IsRecordedReplayName(C.Name, &Order), C.Ours) << C.Name;
    if (C.Ours) {
      EXPECT_EQ(Order.first, "2026-12-13_09-15-02") << C.Name;
      EXPECT_EQ(Order.second, C.Number) << C.Name;
    }
  }
  EXPECT_TRUE(IsRecordedReplayName("1998-12-31_23-59-60_mission5.kvr"));  // a leap second
}

// The folder keeps the player's own files and the newest recordings, oldest removed
// first: within one second "-2" is newer than the name without a number.
TEST(ReplayWriterTest, KeepsThePlayersFilesAndTheNewestRecordings) {
  const struct {
    int32_t Keep;
    size_t Recordings;  // of ours, after the write
  } Cases[] = {{TReplayWriter::kKeep, 50}, {3, 3}, {1, 1}};
  for (const auto& C : Cases) {
    test::TTempDir Dir;
    const std::string Folder = ReplayFolder(Dir.Path());
    std::filesystem::create_directory(Folder);
    std::vector<std::string> Old;
    for (int i = 0; i < 30; ++i) {
      char Name[64];
      std::snprintf(Name, sizeof Name, "2020-01-01_00-00-%02d_mission%d.kvr", i, i % 6);
      Old.push_back(Name);
      std::snprintf(Name, sizeof Name, "2020-01-01_00-00-%02d_mission%d-2.kvr", i, i % 6);
      Old.push_back(Name);
    }
    for (const std::string& Name : Old) std::ofstream(Folder + "/" + Name) << "old";
    std::ofstream(Folder + "/best-run.kvr") << "kept";
    std::ofstream(Folder + "/notes.txt") << "kept";
    // Named like a recording, but not as the writer names one, and older than all.
    std::ofstream(Folder + "/2019-01-01_10-00-00_mission03.kvr") << "kept";
    {
      TReplayWriter Writer(Folder, Dir.File("none.pak"), C.Keep);
      TReplayFile File;
      File.Mission = 4;
      Writer.Add(std::move(File));
      Writer.Flush();
    }
    std::vector<std::string> Expected(Old.end() - static_cast<long>(C.Recordings - 1), Old.end());
    Expected.push_back("best-run.kvr");
    Expected.push_back("notes.txt");
    Expected.push_back("2019-01-01_10-00-00_mission03.kvr");
    std::vector<std::string> Names = FileNames(Folder);
    const auto New = std::find_if(Names.begin(), Names.end(), [](const std::string& N) {
      return N.rfind("2020-", 0) != 0 && IsRecordedReplayName(N);
    });
    ASSERT_NE(New, Names.end()) << "keep " << C.Keep;
    EXPECT_NE(New->find("_mission4.kvr"), std::string::npos);
    EXPECT_EQ(ReadReplayFile(Folder + "/" + *New).Mission, 4);
    Names.erase(New);
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Names, Expected) << "keep " << C.Keep;
  }
}

// [replays] keep in config.ini: 0 records nothing and removes nothing; a number keeps
// that many; the game's own writes to config.ini leave the line as it is.
TEST(ReplayWriterTest, TheKeepSettingOfConfigIni) {
  const struct {
    const char* Line;
    size_t Left;  // recordings in the folder after two missions
  } Cases[] = {{"keep=0", 1}, {"keep=2", 2}, {"keep=1", 1}, {"keep=-4", 3}, {"keep=x", 3}};
  for (const auto& C : Cases) {
    TFormRig R;
    const std::string Folder = ReplayFolder(R.Dir.Path());
    std::filesystem::create_directory(Folder);
    std::ofstream(Folder + "/2000-01-01_00-00-00_mission0.kvr") << "old";
    const std::string Config = std::string("[replays]\n") + C.Line + "\n";
    R.Dir.Write("config.ini", Config);
    R.Form.RecordReplays(Folder);
    Create(R);
    for (int Mission = 0; Mission < 2; ++Mission) {
      Launch(R, Mission, 3);
      Fly(R, 10);
      R.Form.FormKeyDown(VK_ESCAPE, 0);
      R.Form.State.Flow.FPaused = false;  // as if the mission had ended: a new one may start
      R.Clock.Advance(1000);   // another second, another name
    }
    R.Form.State.Flow.FScreen = scProfiles;  // profile 2 chosen: written to config.ini
    R.Form.FormMouseMove(0, 500, 200);
    R.Form.FormMouseUp(TMouseButton::mbLeft, 0, 500, 200);
    R.Form.FormDestroy();
    size_t Recordings = 0;
    for (const std::string& Name : FileNames(Folder)) Recordings += IsRecordedReplayName(Name) ? 1 : 0;
    EXPECT_EQ(Recordings, C.Left) << C.Line;
    std::ifstream In(R.Dir.File("config.ini"));
    const std::string Written((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_NE(Written.find(std::string("[replays]\n") + C.Line + "\n"), std::string::npos) << Written;
    EXPECT_NE(Written.find("profils=2"), std::string::npos) << Written;
  }
}

TEST(ReplayWriterTest, AFailedWriteIsReportedAndNothingElseHappens) {
  test::TTempDir Dir;
  Dir.Write("replays", "a file where the folder should be");
  testing::internal::CaptureStderr();
  {
    TReplayWriter Writer(ReplayFolder(Dir.Path()), Dir.File("none.pak"));
    Writer.Add(TReplayFile{});
    Writer.Flush();
  }
  const std::string Said = testing::internal::GetCapturedStderr();
  EXPECT_NE(Said.find("replay"), std::string::npos) << Said;
}

}  // namespace
}  // namespace korvala
