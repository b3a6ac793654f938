/*
 * Runs the main form against a fake window, a fake display and a clock moved by hand, and checks
 * start-up, frame spacing, the intro, pausing, and shutdown after success or failure. Most frame
 * tests start the form, stop its timer and call DoFrame themselves, then read the draw list that
 * it published. The tests that leave the timer running must let its thread go idle after each
 * clock step before they look at shared state. Failure tests put their display or package in place
 * before FormCreate, since start-up reads both, and call FormDestroy on the half-started form.
 */
#include "shell/Form1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "render/FontFile.h"
#include "resources/XSPackage.h"
#include "services/Clock.h"
#include "shell/XSTimer.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/FileKinds.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FormFixture.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

using test::TFakeDisplay;
using test::TFakeWindow;
using test::TTempDir;

// Joins the shared rig, which holds the form and its fakes, to gtest, so each test gets a fresh
// form. Start is the clock's tick when the rig is built; derived fixtures pass another value to
// test a young system or the counter's wrap.
class FormTest : public ::testing::Test, public test::TFormRig {
 protected:
  explicit FormTest(uint32_t Start = 100000) : TFormRig(Start) {}

  // Start-up as the program runs it, then the timer is stopped so the test calls
  // DoFrame itself at the ticks it chooses.
  void Create() {
    Form.FormCreate();
    // With the timer left on, its thread could draw frames between the test's own calls, so a test
    // could no longer tell which call published a list.
    Form.Timer()->SetEnabled(false);
  }
  // A frame at the current tick, the gate opened by hand.
  std::optional<TDrawList> FrameNow() {
    OpenFrameGate();
    return Frame();
  }
  // Whatever DoFrame publishes at the current tick, if anything.
  std::optional<TDrawList> Frame() {
    Form.DoFrame(nullptr);
    // A null pointer means this call published nothing, as with a closed gate or a stopped
    // program. The list is copied out so that a test can keep it while later frames are drawn.
    const TDrawList* List = Form.Sprites()->Frames().TakeNewest();
    if (!List) return std::nullopt;
    return *List;
  }
  // Reduces a frame to its texture slots in drawing order, which is enough to tell screens apart:
  // {10} is the splash and {11} the logo.
  static std::vector<int32_t> Slots(const TDrawList& List) {
    std::vector<int32_t> S;
    for (const TDrawCommand& C : List.Commands) S.push_back(C.Slot);
    return S;
  }
};

TEST_F(FormTest, StartUpWithoutConfigUsesDefaults) {
  Create();
  EXPECT_EQ(Form.State.Flow.FMode, mdIntro);
  EXPECT_EQ(Form.State.Mission.Runner.FLaunchCursor, -1);
  EXPECT_TRUE(Window.CursorHidden);
  EXPECT_EQ(Form.State.Settings.FVolume, 100);
  EXPECT_FALSE(Form.State.Settings.FMute);
  EXPECT_FALSE(Form.State.Settings.FFullScreen);
  EXPECT_TRUE(Form.State.Settings.FHighGraphics);
  EXPECT_EQ(Form.State.Settings.FProfile, 1);
  EXPECT_EQ(Form.State.Settings.FProgress, 0);
  EXPECT_EQ(Form.State.Scenery.FCloudAlpha, 50);
  EXPECT_EQ(Form.State.Scenery.FCloudAlphaRange, 50);
  EXPECT_EQ(Form.State.Scenery.FTerrainCount, 25);
  EXPECT_EQ(Form.State.Scenery.FTerrainKind, 0);
  EXPECT_EQ(Form.Ini()->FileName(), Dir.Path() + "/config.ini");
  ASSERT_NE(Form.Timer(), nullptr);
  // The timer may call every millisecond; the gate in DoFrame, not this interval, spaces the
  // frames.
  EXPECT_EQ(Form.Timer()->Interval(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("config.ini")));  // nothing written
}

TEST_F(FormTest, StartUpReadsTheCurrentProfilesProgress) {
  // Profile 1 is the default and has its own howfar here, so reading the wrong section would give
  // 4 instead of 2.
  Dir.Write("config.ini", "[profili]\nprofils=3\n[prof3]\nhowfar=2\n[prof1]\nhowfar=4\n");
  Create();
  EXPECT_EQ(Form.State.Settings.FProfile, 3);
  EXPECT_EQ(Form.State.Settings.FProgress, 2);
}

// The gate compares the time since the last drawn frame with 34: at T + 34 it stays shut, at T +
// 35 it opens and the drawn frame's tick becomes the new reference.
TEST_F(FormTest, FrameGateNeedsMoreThan34Milliseconds) {
  Create();
  ASSERT_TRUE(FrameNow());
  const uint32_t T = Form.State.Flow.FLastFrameTick;
  Clock.Set(T + 34);
  EXPECT_FALSE(Frame());
  Clock.Set(T + 35);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(Form.State.Flow.FLastFrameTick, T + 35);
}

TEST_F(FormTest, IntroShowsSplashThenLogoThenTheMenu) {
  Create();
  const uint32_t Start = Clock.TickCount();
  struct Step {
    uint32_t At;
    std::vector<int32_t> Slots;
    int32_t Mode;
  };
  // The rows sit on both sides of each change, counted from the start of the intro. At 6000 a
  // frame is still published but holds no commands, so the list exists and is empty; only past
  // 6000 does the mode change.
  const Step Steps[] = {
      {0, {10}, 0},    {2999, {10}, 0}, {3000, {11}, 0},
      {5999, {11}, 0}, {6000, {}, 0},
      {6001, {12, 24, 25, 26, 44, 21}, 1},  // the main menu draws in the same frame
  };
  for (const Step& S : Steps) {
    Clock.Set(Start + S.At);
    // The gate has to be opened by hand because neighbouring rows, such as 2999 and 3000, are only
    // 1 ms apart.
    const auto List = FrameNow();
    ASSERT_TRUE(List) << S.At;
    EXPECT_EQ(Slots(*List), S.Slots) << S.At;
    EXPECT_EQ(List->ClearColor, 0xFFFFFFFFu);
    EXPECT_EQ(Form.State.Flow.FMode, S.Mode) << S.At;
  }
  EXPECT_EQ(Form.State.Flow.FScreen, scMain);
  EXPECT_EQ(Form.State.Flow.FIntroStart, Start);
}

TEST_F(FormTest, IntroTextureDrawIsWholeOpaqueAtTheOrigin) {
  Create();
  const auto List = FrameNow();
  ASSERT_TRUE(List);
  ASSERT_EQ(List->Commands.size(), 1u);
  const TDrawCommand& C = List->Commands[0];
  EXPECT_TRUE(C.WholeTexture);
  EXPECT_EQ(C.X, 0.0f);
  EXPECT_EQ(C.Y, 0.0f);
  EXPECT_EQ(C.ScaleX, 1.0f);
  EXPECT_EQ(C.Rotation, 0.0f);
  EXPECT_EQ(C.Color, 0xFFFFFFFFu);
}

class FormEarlyBootTest : public FormTest {
 protected:
  FormEarlyBootTest() : FormTest(5000) {}
};

// With the clock at 5000 the intro counts from tick 0, not from the moment the form was created.
// That puts the first frame between 3000 and 5999, so the logo shows; counting from creation would
// show the splash.
TEST_F(FormEarlyBootTest, IntroRunsFromTickZeroWhenTheSystemIsYoung) {
  Create();
  const auto List = FrameNow();  // 5000 ms since tick 0: the logo already
  ASSERT_TRUE(List);
  EXPECT_EQ(Slots(*List), (std::vector<int32_t>{11}));
  EXPECT_EQ(Form.State.Flow.FIntroStart, 0u);
}

class FormWrapTest : public FormTest {
 protected:
  // Starts the clock 21 ms before the 32-bit tick counter returns to 0.
  FormWrapTest() : FormTest(0xFFFFFFFFu - 20) {}
};

// The elapsed time must come from unsigned subtraction, which stays right over the wrap. At Ms =
// 35 the clock reads 14, and 14 minus (2^32 - 21) is 35 modulo 2^32. Frames are due at 35, 70, 105
// and 140, hence four.
TEST_F(FormWrapTest, FramesKeepTheirSpacingAcrossTheWrap) {
  Create();
  ASSERT_TRUE(FrameNow());
  const uint32_t T = Form.State.Flow.FLastFrameTick;  // 2^32 - 21
  int Drawn = 0;
  for (uint32_t Ms = 1; Ms <= 140; ++Ms) {
    // The sum wraps by itself in uint32_t, reaching 0 at Ms = 21. Frame is used instead of
    // FrameNow so that the gate decides alone.
    Clock.Set(T + Ms);
    if (Frame()) {
      ++Drawn;
      EXPECT_EQ(Ms % 35, 0u) << Ms;
    }
  }
  EXPECT_EQ(Drawn, 4);
}

// Each row sets mode, pause flag and screen directly, presses Escape and checks what they became.
// In the menus the pause flag decides: set, Escape returns to the game; clear, it stops the
// program and asks the window to close, leaving the screen as it was.
TEST_F(FormTest, EscapeTable) {
  struct Case {
    int32_t Mode;
    bool Paused;
    int32_t Screen;
    int32_t ModeAfter;
    bool PausedAfter;
    int32_t ScreenAfter;
    bool Stopped;
  };
  const Case Cases[] = {
      {2, false, 4, 1, true, 1, false},   // pauses the game into the main menu
      {1, true, 2, 2, false, 2, false},   // continues the paused game
      {1, false, 1, 1, false, 1, true},   // ends the program
      {1, false, 7, 1, false, 7, true},   // from any menu screen
      {0, false, 0, 0, false, 0, false},  // nothing during the intro
      {0, true, 0, 0, true, 0, false},
  };
  Create();
  for (const Case& C : Cases) {
    Form.State.Flow.FMode = C.Mode;
    Form.State.Flow.FPaused = C.Paused;
    Form.State.Flow.FScreen = C.Screen;
    // An earlier row may have stopped the program, and all rows share one form.
    Form.State.Flow.FStopped = false;
    // The window's counter keeps growing over the rows, so only the difference belongs to this key
    // press.
    const int Closes = Window.CloseRequests;
    Form.FormKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(Form.State.Flow.FMode, C.ModeAfter) << C.Mode << C.Paused;
    EXPECT_EQ(Form.State.Flow.FPaused, C.PausedAfter) << C.Mode << C.Paused;
    EXPECT_EQ(Form.State.Flow.FScreen, C.ScreenAfter) << C.Mode << C.Paused;
    EXPECT_EQ(Form.State.Flow.FStopped, C.Stopped) << C.Mode << C.Paused;
    EXPECT_EQ(Window.CloseRequests - Closes, C.Stopped ? 1 : 0);
  }
}

TEST_F(FormTest, OtherKeysDoNothing) {
  Create();
  // Menu mode without a pause is where Escape would end the program, so a key wrongly treated like
  // Escape would show here.
  Form.State.Flow.FMode = mdMenus;
  Form.FormKeyDown(VK_RETURN, 0);
  Form.FormKeyDown('Q', 0);
  EXPECT_FALSE(Form.State.Flow.FStopped);
  EXPECT_EQ(Window.CloseRequests, 0);
}

TEST_F(FormTest, StoppedProgramDrawsNoFrame) {
  Create();
  Form.State.Flow.FMode = mdMenus;
  Form.FormKeyDown(VK_ESCAPE, 0);
  EXPECT_FALSE(FrameNow());
}

TEST_F(FormTest, LosingFocusDuringPlayPausesIntoTheMainMenu) {
  Create();
  Form.State.Flow.FMode = mdGame;
  Form.State.Flow.FScreen = 4;
  ASSERT_TRUE(FrameNow());  // active: the game frame runs
  EXPECT_EQ(Form.State.Flow.FMode, mdGame);

  Window.FActive = false;
  const uint32_t Last = Form.State.Flow.FLastFrameTick;
  // A full 35 ms makes a frame due, so the missing list below comes from the lost focus and not
  // from a closed gate.
  Clock.Advance(35);
  EXPECT_FALSE(Frame());  // this frame is dropped; the screen keeps its picture
  EXPECT_TRUE(Form.State.Flow.FPaused);
  EXPECT_EQ(Form.State.Flow.FMode, mdMenus);
  EXPECT_EQ(Form.State.Flow.FScreen, scMain);
  EXPECT_EQ(Form.State.Flow.FLastFrameTick, Last);
  // The dropped frame left FLastFrameTick alone, so 36 ms have now passed since the last drawn
  // one. Had it recorded its tick, only 1 ms would count and the menu would have to wait.
  Clock.Advance(1);
  EXPECT_TRUE(Frame());  // the menu draws at the next call

  Window.FActive = true;
  Form.FormKeyDown(VK_ESCAPE, 0);  // continue
  EXPECT_EQ(Form.State.Flow.FMode, mdGame);
  EXPECT_FALSE(Form.State.Flow.FPaused);
}

TEST_F(FormTest, InputIsPolledAtDrawnFramesOnly) {
  Create();
  Window.Held = {keyLeft};
  // Sets the last frame to the present tick, so that the call 10 ms later falls inside the gate.
  Form.State.Flow.FLastFrameTick = Clock.TickCount();
  Clock.Advance(10);
  Form.DoFrame(nullptr);  // inside the gate: nothing polled
  EXPECT_FALSE(Input.State(isLeft));
  ASSERT_TRUE(FrameNow());
  EXPECT_TRUE(Input.State(isLeft));
}

TEST_F(FormTest, TheTimerDrivesFramesEvery35Milliseconds) {
  Form.FormCreate();  // timer running on the manual clock, 1 ms interval
  ASSERT_TRUE(Clock.WaitUntilIdle());
  TFrameExchange& Frames = Form.Sprites()->Frames();
  const uint64_t Before = Frames.Published();
  for (int Ms = 0; Ms < 350; ++Ms) {
    Clock.Advance(1);
    // Lets the timer's thread finish with this millisecond before the next; otherwise the clock
    // could run ahead and frames would come late. The frames fall at +1, +36 and so on up to +316,
    // ten in all, as the eleventh would need +351.
    ASSERT_TRUE(Clock.WaitUntilIdle());
  }
  // The gate opens at the first call: the first frame at +1, then every 35 ms.
  EXPECT_EQ(Frames.Published() - Before, 10u);
}

// Between frames the timer sleeps until the gate can open: each drawn frame comes
// exactly 35 ms after the last, with one wait in between rather than 35 calls.
TEST_F(FormTest, TheTimerSleepsBetweenFramesAndWakesWhenOneIsDue) {
  Form.FormCreate();
  ASSERT_TRUE(Clock.WaitUntilIdle());
  TFrameExchange& Frames = Form.Sprites()->Frames();
  Clock.Advance(1);
  ASSERT_TRUE(Clock.WaitUntilIdle());
  ASSERT_EQ(Frames.Published(), 1u);
  // Taken after the first frame, so the count below covers only the 20 frames drawn in the loop.
  const uint64_t Waits = Clock.TimedWaits();
  for (int Frame = 1; Frame <= 20; ++Frame) {
    for (int Ms = 0; Ms < 35; ++Ms) {
      EXPECT_EQ(Frames.Published(), static_cast<uint64_t>(Frame)) << Frame << " +" << Ms;
      // The last frame's tick plus 35 is when the gate next opens, so the time left falls from 35
      // to 1 within each round. Reading the form's state here relies on the timer's thread being
      // idle.
      EXPECT_EQ(Form.State.Flow.FLastFrameTick + 35 - Clock.TickCount(), static_cast<uint32_t>(35 - Ms));
      Clock.Advance(1);
      ASSERT_TRUE(Clock.WaitUntilIdle());
    }
  }
  EXPECT_EQ(Frames.Published(), 21u);
  // The loop covers 700 ms; a timer waking every millisecond would make hundreds of timed waits
  // instead of at most one for each frame.
  EXPECT_LE(Clock.TimedWaits() - Waits, 20u);
}

TEST_F(FormTest, NoFrameRunsOnceDestructionHasBegun) {
  Form.FormCreate();
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Clock.Advance(1);
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Form.FormDestroy();
  EXPECT_EQ(Form.Timer(), nullptr);
  EXPECT_EQ(Form.Sprites(), nullptr);
  // Moves well past the 35 ms spacing, so the gate cannot be what keeps the late call from
  // drawing.
  Clock.Advance(100);
  Form.DoFrame(nullptr);  // a late call finds the form shutting down and returns
  Form.FormDestroy();     // a second call is harmless
}

struct DeviceCase {
  TDeviceResult Result;
  const char* Message;
};

// Named by its message: gtest would otherwise print the bytes, padding included.
void PrintTo(const DeviceCase& Case, std::ostream* Out) { *Out << Case.Message; }

// Runs the start-up failure test once for each device result, each time with a new rig.
class FormDeviceTest : public FormTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(FormDeviceTest, RendererFailureEndsStartUpAndShutdownSkipsTheRest) {
  TFakeDisplay Display(GetParam().Result);
  Window.FDisplay = &Display;
  Dir.Write("config.ini", "[screen]\nfullscreen=1\nscale=3\n");
  try {
    Form.FormCreate();
    FAIL() << "start-up went on";
  } catch (const std::exception& Error) {
    EXPECT_STREQ(Error.what(), GetParam().Message);
  }
  EXPECT_EQ(Display.Created, 1);
  EXPECT_TRUE(Display.LastFullScreen);
  EXPECT_EQ(Display.LastScale, 3);  // the window's scale is asked for before the device
  EXPECT_EQ(Display.LastDeviceType, 2);
  EXPECT_EQ(Form.Timer(), nullptr);  // the timer is the last step: no frame ever runs
  Form.FormDestroy();
  EXPECT_EQ(Display.Released, 0);  // no device was made
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FormDeviceTest,
    ::testing::Values(DeviceCase{TDeviceResult::drNoVideo, "Could not create Direct3D object."},
                      DeviceCase{TDeviceResult::drNoDisplayMode, "Could not get adapter display mode."},
                      DeviceCase{TDeviceResult::drNoDevice, "Could not create Direct3D device."},
                      DeviceCase{TDeviceResult::drNoSprite, "Could not create sprite object."}),
    [](const auto& Info) { return "Result" + std::to_string(static_cast<int>(Info.param.Result)); });

// Presenting waits for the display's refresh unless config.ini says vsync=0; the game
// writes nothing about it.
TEST_F(FormTest, VsyncIsOnUnlessTheConfigTurnsItOff) {
  // Settings are read during FormCreate, so each configuration gets its own rig. An empty string
  // means that no config.ini is written at all, which lets the last check prove that neither
  // start-up nor shutdown creates one.
  for (const auto& [Config, Expected] : {std::pair{"", 1}, {"[screen]\nvsync=0\n", 0}, {"[screen]\nvsync=1\n", 1}}) {
    TFormRig Rig;
    TFakeDisplay Display(TDeviceResult::drOk);
    Rig.Window.FDisplay = &Display;
    if (*Config) Rig.Dir.Write("config.ini", Config);
    Rig.Form.FormCreate();
    EXPECT_EQ(Display.VSync, Expected) << Config;
    Rig.Form.FormDestroy();
    EXPECT_EQ(std::filesystem::exists(Rig.Dir.File("config.ini")), *Config != 0);
  }
}

// Fixes the order of start-up: settings, then the package, then the device, and the timer last.
// With the package gone, no device may be asked for, and FormDestroy must cope with sprites and
// timer that were never made.
TEST_F(FormTest, MissingPackageStopsStartUpBeforeTheRenderer) {
  TFakeDisplay Display(TDeviceResult::drOk);
  Window.FDisplay = &Display;
  std::filesystem::remove(Dir.File("paka.pak"));
  try {
    Form.FormCreate();
    FAIL() << "start-up went on";
  } catch (const std::exception& Error) {
    EXPECT_STREQ(Error.what(), "Package File does not exist.");
  }
  EXPECT_EQ(Form.State.Settings.FVolume, 100);  // the steps before it ran
  EXPECT_EQ(Display.Created, 0);
  EXPECT_EQ(Form.Sprites(), nullptr);
  EXPECT_EQ(Form.Timer(), nullptr);
  Form.FormDestroy();
}

// Every way start-up can fail: the designed message, and the detail for the error
// output naming what was being loaded, where, and the cause below the message.
TEST_F(FormTest, StartUpFailureTable) {
  const std::string Pak = Dir.File("paka.pak");
  // Starts from the complete game package each time, so only the named entry is bad and a
  // replacement made for an earlier case does not carry over.
  auto Replace = [&](const std::string& Entry, const std::string& Bytes) {
    auto Entries = test::TGamePackage().Entries;
    for (auto& E : Entries) {
      if (E.first == Entry) E.second = Bytes;
    }
    test::WritePackage(Pak, Entries);
  };
  auto WholeGame = [&] { Game.Write(Pak); };
  bool NoPipe = false;  // the folder takes no named pipe (Windows): that case stands aside
  // Prepare breaks one thing just before the form is built. Failing pictures report a texture from
  // a stream, a failing font one from a bitmap. With PreCheckSide at 100 the pictures pass and the
  // 512-pixel-wide glyph sheet is the first thing refused; at 4 a picture already fails.
  const struct {
    const char* Name;
    std::function<void(TFakeDisplay&)> Prepare;
    std::string Message;
    std::vector<std::string> Detail;
  } Cases[] = {
      {"no package", [&](TFakeDisplay&) { std::filesystem::remove(Pak); },
       "Package File does not exist.", {"package " + Pak, "no such file"}},
      {"a named pipe", [&](TFakeDisplay&) { std::filesystem::remove(Pak), NoPipe = !test::MakeNamedPipe(Pak); },
       "Package File does not exist.", {"package " + Pak, "named pipe"}},
      {"not a package", [&](TFakeDisplay&) { Dir.Write("paka.pak", "no package at all"); },
       "Invalid stream format", {"package " + Pak}},
      {"cut inside the last entry",
       [&](TFakeDisplay&) { WholeGame(), std::filesystem::resize_file(Pak, std::filesystem::file_size(Pak) - 10); },
       "Stream read error", {"font entry font\\font of " + Pak}},
      {"renderer", [&](TFakeDisplay& D) { WholeGame(), D.FResult = TDeviceResult::drNoDevice; },
       "Could not create Direct3D device.", {"renderer: the fake device's reason"}},
      {"a picture declaring 20000 x 20000", [&](TFakeDisplay&) { Replace("menu\\logo", test::MakeHostilePng(20000, 20000)); },
       "Could not create texture from stream.", {"picture entry menu\\logo of " + Pak, "20000 x 20000"}},
      {"a picture beyond the device's size", [&](TFakeDisplay& D) { WholeGame(), D.PreCheckSide = 4; },
       "Could not create texture from stream.", {"picture entry ", "pixels, more than 4 x 4"}},
      {"a picture the device refuses", [&](TFakeDisplay& D) { WholeGame(), D.MaxSide = 4; },
       "Could not create texture from stream.", {"picture entry ", "too large for the fake device"}},
      {"a picture that does not decode", [&](TFakeDisplay&) { Replace("menu\\logo", "not a picture"); },
       "Could not create texture from stream.", {"picture entry menu\\logo", "not a PNG, BMP or JPEG picture"}},
      {"a font without a glyph sheet",
       [&](TFakeDisplay&) {
         // An empty font with a zeroed glyph table still encodes as a font file, so start-up gets
         // past reading it and fails only for want of a sheet.
         TXSLoadClass Font;
         TXSGlyphTable Glyphs{};
         Replace("font\\font", EncodeFontFile(Font, Glyphs));
       },
       "Could not create texture from bitmap.", {"font entry font\\font of " + Pak, "no glyph sheet"}},
      {"a glyph sheet the device refuses",
       [&](TFakeDisplay& D) { WholeGame(), D.PreCheckSide = 100; },
       "Could not create texture from bitmap.", {"font entry font\\font", "512 x 8 pixels"}},
  };
  for (const auto& Case : Cases) {
    // Cases that need a package write it themselves; removing a file that is already gone is no
    // error.
    std::filesystem::remove(Pak);
    TFakeDisplay Display(TDeviceResult::drOk);
    TFakeWindow CaseWindow;
    CaseWindow.FDisplay = &Display;
    Case.Prepare(Display);
    // Reads and clears the flag in one step, so that only the pipe case is skipped and not those
    // after it.
    if (std::exchange(NoPipe, false)) continue;
    TForm1 Other({Clock, CaseWindow, Input, Waves, nullptr, Dir.Path(), Dir.Path()});
    try {
      Other.FormCreate();
      // Unlike FAIL, this does not leave the function, so the remaining cases still run.
      ADD_FAILURE() << Case.Name << ": start-up went on";
    } catch (const std::exception& Error) {
      EXPECT_EQ(Error.what(), Case.Message) << Case.Name;
    }
    for (const std::string& Part : Case.Detail) {
      EXPECT_NE(Other.StartupDetail().find(Part), std::string::npos)
          << Case.Name << ": \"" << Part << "\" not in \"" << Other.StartupDetail() << "\"";
    }
    EXPECT_EQ(Other.Timer(), nullptr) << Case.Name;
    Other.FormDestroy();
  }
}

// The counterpart of the failed device above: once a device was made, FormDestroy releases it
// exactly once.
TEST_F(FormTest, ShutdownReleasesTheDeviceItMade) {
  TFakeDisplay Display(TDeviceResult::drOk);
  Window.FDisplay = &Display;
  Form.FormCreate();
  Form.FormDestroy();
  EXPECT_EQ(Display.Released, 1);
}

}  // namespace
}  // namespace korvala
