/*
 * Checks how the window is sized and placed, which keys it keeps for itself, how screenshots are
 * named and saved, and how a game pad turns into held states, key presses and cursor movement.
 * Most tests run a table of cases through functions that take plain values, so they open no window
 * and need no pad. The screenshot file tests do write to disk, in a temporary folder, and one of
 * them takes the background writer through saving, flushing and destruction.
 */
#include "platform/WindowControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ImageFiles.h"
#include "platform/Input.h"
#include "platform/Paths.h"
#include "platform/Screenshots.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

// The unscaled window is 800 x 600, and scale n fits when 800n and 600n both fit the desktop. An
// asked value of 1 to 8 is an upper bound, 0 asks for the largest that fits up to 8, and the
// result is never below 1. Asked 8 on 3840 x 2110: the width allows 4, the height 3, so 3.
TEST(WindowScale, FromTheAskedValueAndTheDesktop) {
  struct Case {
    int32_t Asked, Width, Height, Scale;
  } const Cases[] = {
      {1, 640, 480, 1},      // the designed size even on a small desktop
      {2, 1600, 1200, 2},    {8, 6400, 4800, 8},     {3, 100000, 100000, 3},  // as asked where it fits
      {2, 1920, 1080, 1},    {2, 1920, 1050, 1},     // too high: the largest that fits
      {2, 1599, 1200, 1},    {2, 1600, 1199, 1},     {2, 1024, 768, 1},
      {8, 1920, 1080, 1},    {8, 3840, 2110, 3},     {5, 2560, 1400, 2},
      {9, 10000, 10000, 1},  // out of range: the designed size
      {-1, 10000, 10000, 1}, {-2147483647 - 1, 3000, 3000, 1},
      {0, 799, 599, 1},      // nothing fits: still 1
      {0, 1600, 1200, 2},    // exactly fits
      {0, 1599, 1200, 1},    {0, 1600, 1199, 1},
      {0, 1920, 1050, 1},    // 1080p less a panel: 1200 rows do not fit
      {0, 2048, 1536, 2},    {0, 2560, 1400, 2},
      {0, 3840, 2110, 3},    // 4K less a panel
      {0, 6400, 4800, 8},    {0, 100000, 100000, 8},  // never more than 8
      {0, 2147483647, 2147483647, 8},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ChooseWindowScale(C.Asked, C.Width, C.Height), C.Scale)
        << "asked " << C.Asked << " on " << C.Width << "x" << C.Height;
  }
}

// Each axis is the area's origin plus half the spare room, and the origin alone when there is
// none. On the second display X is 1920 + (1024 - 800) / 2 = 2032; below the panel Y is 30 + (1050
// - 600) / 2 = 255.
TEST(WindowScale, TheWindowIsPlacedWhollyOnTheUsableArea) {
  struct Case {
    int32_t Width, Height, AreaX, AreaY, AreaWidth, AreaHeight, X, Y;
  } const Cases[] = {
      {800, 600, 0, 0, 1920, 1080, 560, 240},     // centred
      {800, 600, 0, 30, 1920, 1050, 560, 255},    // below a panel at the top
      {800, 600, 1920, 0, 1024, 768, 2032, 84},   // on a second display
      {1600, 1200, 0, 0, 1600, 1200, 0, 0},       // exactly
      {800, 600, 0, 30, 640, 450, 0, 30},         // larger than the area: its top-left
      {800, 600, 100, 0, 799, 700, 100, 50},
  };
  for (const Case& C : Cases) {
    const TWindowPlace P = PlaceWindow(C.Width, C.Height, C.AreaX, C.AreaY, C.AreaWidth, C.AreaHeight);
    EXPECT_EQ(P.X, C.X) << C.Width << "x" << C.Height << " on " << C.AreaWidth << "x" << C.AreaHeight;
    EXPECT_EQ(P.Y, C.Y) << C.Width << "x" << C.Height << " on " << C.AreaWidth << "x" << C.AreaHeight;
  }
}

// wkNone leaves a key to the game, while wkSwallow keeps it from the game without acting again.
// Only repeats of the window's own keys are swallowed: a held Z still gets wkNone. Enter needs
// Alt, so Ctrl+Enter stays with the game.
TEST(WindowKeys, FullScreenAndScreenshotBelongToTheWindow) {
  struct Case {
    int32_t Key;
    uint16_t Mod;
    bool Repeat;
    TWindowKey Action;
  } const Cases[] = {
      {SDLK_F11, 0, false, TWindowKey::wkToggleFullScreen},
      {SDLK_F11, KMOD_SHIFT, false, TWindowKey::wkToggleFullScreen},
      {SDLK_RETURN, KMOD_LALT, false, TWindowKey::wkToggleFullScreen},
      {SDLK_RETURN, KMOD_RALT, false, TWindowKey::wkToggleFullScreen},
      {SDLK_KP_ENTER, KMOD_LALT, false, TWindowKey::wkToggleFullScreen},
      {SDLK_F12, 0, false, TWindowKey::wkScreenshot},
      {SDLK_F11, 0, true, TWindowKey::wkSwallow},  // held down: once only
      {SDLK_F12, 0, true, TWindowKey::wkSwallow},
      {SDLK_RETURN, KMOD_LALT, true, TWindowKey::wkSwallow},
      {SDLK_RETURN, 0, false, TWindowKey::wkNone},  // the game's Enter
      {SDLK_RETURN, KMOD_CTRL, false, TWindowKey::wkNone},
      {SDLK_ESCAPE, 0, false, TWindowKey::wkNone},
      {SDLK_F10, 0, false, TWindowKey::wkNone},
      {SDLK_e, KMOD_LALT, false, TWindowKey::wkNone},
      {SDLK_z, 0, true, TWindowKey::wkNone},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(WindowKey(C.Key, C.Mod, C.Repeat), C.Action) << "key " << C.Key << " mod " << C.Mod;
  }
}

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11. The
// braces zero the fields not set here.
std::tm Moment(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  std::tm T{};
  T.tm_year = Year - 1900;
  T.tm_mon = Month - 1;
  T.tm_mday = Day;
  T.tm_hour = Hour;
  T.tm_min = Minute;
  T.tm_sec = Second;
  return T;
}

// Number 1 adds no suffix; from 2 on the number follows the time, without padding. The date and
// time fields are padded with zeros to a fixed width.
TEST(Screenshots, NamedByDateAndTime) {
  EXPECT_EQ(ScreenshotName(Moment(2026, 12, 5, 9, 4, 7), 1), "korvala-2026-12-05_09-04-07.png");
  EXPECT_EQ(ScreenshotName(Moment(1999, 1, 31, 23, 59, 59), 2), "korvala-1999-01-31_23-59-59-2.png");
  EXPECT_EQ(ScreenshotName(Moment(2030, 10, 10, 0, 0, 0), 12), "korvala-2030-10-10_00-00-00-12.png");
}

class ScreenshotFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Picture.Width = 8;
    Picture.Height = 6;
    // The largest factor, 47, gives 235, 141 and 47 in the three colour bytes, so nothing carries
    // into the next byte and all 48 opaque pixels differ.
    for (int32_t I = 0; I < 48; ++I) Picture.Pixels.push_back(0xFF000000u | static_cast<uint32_t>(I * 0x050301));
  }
  test::TTempDir Dir;
  // Initialised from Dir, so it has to be declared after it.
  std::filesystem::path Folder = Dir.Root();
  TImage Picture;
};

// The folder does not exist before the first call. All three calls pass the same second, so the
// later ones have to find a free number instead of overwriting the first picture.
TEST_F(ScreenshotFiles, TheFolderIsMadeAndPicturesOfOneSecondGetTheirOwnNames) {
  const std::tm Time = Moment(2026, 12, 12, 21, 5, 19);
  const std::string Sub = (Folder / "screenshots").string();
  std::string Error;
  const std::string First = WriteScreenshot(Picture, Time, Sub, Error);
  EXPECT_EQ(Error, "");
  const std::string Second = WriteScreenshot(Picture, Time, Sub, Error);
  const std::string Third = WriteScreenshot(Picture, Time, Sub, Error);
  EXPECT_EQ(First, Sub + "/korvala-2026-12-12_21-05-19.png");
  EXPECT_EQ(Second, Sub + "/korvala-2026-12-12_21-05-19-2.png");
  EXPECT_EQ(Third, Sub + "/korvala-2026-12-12_21-05-19-3.png");
  for (const std::string& File : {First, Second, Third}) {
    std::ifstream In(File, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    TImage Read;
    ASSERT_TRUE(DecodeImage(Data.data(), Data.size(), Read)) << File;
    EXPECT_EQ(Read.Width, 8);
    // PNG is lossless, so the decoded pixels must match exactly.
    EXPECT_EQ(Read.Pixels, Picture.Pixels) << File;
  }
}

TEST_F(ScreenshotFiles, AFolderThatCannotBeMadeIsAnErrorAndWritesNothing) {
  std::filesystem::create_directories(Folder);
  // The temporary stream closes at the end of the statement, so the file is in place before the
  // call. A plain file cannot hold a subfolder, which makes creating "file/shots" fail.
  std::ofstream(Folder / "file") << "in the way";
  std::string Error;
  EXPECT_EQ(WriteScreenshot(Picture, Moment(2026, 1, 1, 0, 0, 0), (Folder / "file" / "shots").string(), Error), "");
  EXPECT_NE(Error.find("cannot make the folder"), std::string::npos) << Error;
}

TEST_F(ScreenshotFiles, TheWriterSavesInTheBackgroundAndReports) {
  // Declared outside the writer's block because the report still adds to them while the writer is
  // being destroyed.
  std::vector<std::string> Written, Errors;
  {
    TScreenshotWriter Writer;
    Writer.SetFolder(Folder.string());
    Writer.SetReport([&](const std::string& File, const std::string& Error) {
      Written.push_back(File);
      Errors.push_back(Error);
    });
    Writer.Save(Picture, Moment(2026, 2, 3, 4, 5, 6));
    Writer.Save(Picture, Moment(2026, 2, 3, 4, 5, 6));
    // Must not return before both saves have been reported; the size is checked right after it.
    Writer.Flush();
    ASSERT_EQ(Written.size(), 2u);
    // No Flush follows, so the third report can only come if the destructor finishes the waiting
    // work.
    Writer.Save(Picture, Moment(2026, 2, 3, 4, 5, 7));  // written before the writer ends
  }
  ASSERT_EQ(Written.size(), 3u);
  // Both pictures share one second, so the -2 in second place also shows that saves are written in
  // the order they were made.
  EXPECT_EQ(Written[1], JoinPath(Folder.string(), "korvala-2026-02-03_04-05-06-2.png"));
  EXPECT_EQ(Errors, std::vector<std::string>(3));
  EXPECT_TRUE(std::filesystem::exists(Written[2]));
}

// One bit per state, at the position of its enum value. The 64-bit one keeps shifts past 31 valid.
uint64_t Bits(std::initializer_list<TDXInputState> States) {
  uint64_t B = 0;
  for (TDXInputState S : States) B |= uint64_t{1} << S;
  return B;
}

// Up is negative on the stick's Y axis. A direction counts only strictly beyond PadDeadZone, on
// either side. Stick and d-pad are combined and not ranked, so the last case holds left and right
// at once.
TEST(PadMapping, SticksAndDpadFlyAndAFires) {
  struct Case {
    TPadReading Reading;
    uint64_t States;
  } const Cases[] = {
      {{}, 0},
      {{0, -32768}, Bits({isUp})},
      {{0, 32767}, Bits({isDown})},
      {{-32768, 0}, Bits({isLeft})},
      {{32767, 0}, Bits({isRight})},
      {{32767, -32768}, Bits({isRight, isUp})},  // diagonal
      {{PadDeadZone, -PadDeadZone}, 0},          // inside the dead zone
      {{PadDeadZone + 1, -PadDeadZone - 1}, Bits({isRight, isUp})},
      {{0, 0, true}, Bits({isUp})},
      {{0, 0, false, true}, Bits({isDown})},
      {{0, 0, false, false, true}, Bits({isLeft})},
      {{0, 0, false, false, false, true}, Bits({isRight})},
      {{0, 0, false, false, false, false, true}, Bits({isButton1})},
      {{-32768, 0, false, false, false, true, true}, Bits({isLeft, isRight, isButton1})},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(PadStates(C.Reading), C.States)
        << "stick " << C.Reading.LeftX << "," << C.Reading.LeftY << " dpad " << C.Reading.Up << C.Reading.Down
        << C.Reading.Left << C.Reading.Right << " A " << C.Reading.A;
  }
}

// An empty TPadAction means the button does nothing when pressed. A is a click here and also the
// held isButton1 in PadStates.
TEST(PadMapping, ButtonsAreTheGameKeys) {
  using K = TPadActionKind;
  struct Case {
    SDL_GameControllerButton Button;
    TPadAction Action;
  } const Cases[] = {
      {SDL_CONTROLLER_BUTTON_A, {K::paClick, 0}},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {K::paKeyPress, 'Q'}},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {K::paKeyPress, 'W'}},
      {SDL_CONTROLLER_BUTTON_Y, {K::paKeyPress, 'E'}},
      {SDL_CONTROLLER_BUTTON_START, {K::paEscape, 0}},
      {SDL_CONTROLLER_BUTTON_B, {}},
      {SDL_CONTROLLER_BUTTON_X, {}},
      {SDL_CONTROLLER_BUTTON_BACK, {}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {}},  // held, not pressed: see PadStates
  };
  for (const Case& C : Cases) EXPECT_EQ(PadButtonAction(C.Button), C.Action) << "button " << C.Button;
}

// Distance is push x 700 px/s x time, with the time capped at 100 ms: a full push gives 70 px, so
// 400 becomes 470. Each axis moves on its own, so a diagonal gets the full 70 on both. The result
// is clamped to 0..799 and 0..599: 790 + 70 ends at 799.
TEST(PadMapping, TheCursorMovesWithTheStickInsideThePicture) {
  struct Case {
    float X, Y;
    TPadReading Reading;
    uint32_t Ms;
    float ToX, ToY;
  } const Cases[] = {
      {400, 300, {32767, 0}, 100, 470, 300},     // full push: 700 px/s
      {400, 300, {-32768, 32767}, 100, 330, 370},
      {400, 300, {0, 0, true}, 10, 400, 293},    // the d-pad pushes fully
      {400, 300, {PadDeadZone, PadDeadZone}, 100, 400, 300},
      {400, 300, {32767, 0}, 5000, 470, 300},    // a long gap counts as 100 ms
      {790, 5, {32767, -32768}, 100, 799, 0},    // kept inside
      {3, 595, {-32768, 32767}, 100, 0, 599},
  };
  for (const Case& C : Cases) {
    // MovePadCursor changes its arguments in place, so it gets copies and the case keeps its start
    // for the messages.
    float X = C.X, Y = C.Y;
    MovePadCursor(X, Y, C.Reading, C.Ms);
    EXPECT_NEAR(X, C.ToX, 0.01) << C.X << "," << C.Y;
    EXPECT_NEAR(Y, C.ToY, 0.01) << C.X << "," << C.Y;
  }
  // Half a push beyond the dead zone moves half as far.
  float X = 400, Y = 300;
  // Push is measured from the edge of the dead zone, not from the stick's centre: half of the
  // remaining range gives 35 px. Measured from the centre, this reading would move the cursor
  // further than 435.
  MovePadCursor(X, Y, {static_cast<int16_t>(PadDeadZone + (32767 - PadDeadZone) / 2), 0}, 100);
  EXPECT_NEAR(X, 435, 0.1);
}

}  // namespace
}  // namespace korvala
