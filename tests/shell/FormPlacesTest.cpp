// Where a started form finds its files: config.ini beside the program, paka.pak in the
// current directory. Each test gives the form two different directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/IniFile.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/XSTimer.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

// Starts a form whose program directory and current directory are separate temporary folders, so a
// file looked up in the wrong one shows. The tests put files in one or both folders, run
// FormCreate, stop the timer and pick a profile with simulated mouse events, then compare the
// form's settings with config.ini on disk. Form stands last because members are built in order and
// it is given the ones above it.
struct TTwoPlaces {
  test::TTempDir Program;  // the form's ProgramDirectory
  test::TTempDir Current;  // the form's CurrentDirectory
  TManualClock Clock{100000};
  test::TFakeWindow Window;
  TDXInput Input{Window};
  TDXSound Sound;
  TDXWaveList Waves{Sound};
  TForm1 Form{{Clock, Window, Input, Waves, nullptr, Program.Path(), Current.Path()}};
};

TEST(FormPlaces, ConfigBesideTheProgramAndPackageInTheCurrentDirectory) {
  TTwoPlaces P;
  test::TGamePackage().Write(P.Current.File("paka.pak"));
  // The two files disagree on every value: profile 2 with progress 3 here, profile 5 with progress
  // 4 in the other, so the numbers read tell which file was used.
  const std::string ProgramConfig = "[profili]\nprofils=2\n[prof2]\nhowfar=3\n[prof3]\nhowfar=1\n";
  const std::string CurrentConfig = "[profili]\nprofils=5\n[prof5]\nhowfar=4\n";
  P.Program.Write("config.ini", ProgramConfig);
  P.Current.Write("config.ini", CurrentConfig);
  P.Form.FormCreate();
  P.Form.Timer()->SetEnabled(false);
  EXPECT_EQ(P.Form.State.Settings.FProfile, 2) << "the profile was not read beside the program";
  EXPECT_EQ(P.Form.State.Settings.FProgress, 3);

  // The third row of the profile screen.
  P.Form.State.Flow.FMode = mdMenus;
  P.Form.State.Flow.FScreen = scProfiles;
  P.Form.FormMouseMove({}, 500, 230);
  P.Form.FormMouseUp(TMouseButton::mbLeft, {}, 500, 230);
  ASSERT_EQ(P.Form.State.Settings.FProfile, 3);
  EXPECT_EQ(P.Form.State.Settings.FProgress, 1);
  // The default "-" is no profile number, so a missing file or key fails the comparison.
  EXPECT_EQ(TIniFile(P.Program.File("config.ini")).ReadString("profili", "profils", "-"), "3")
      << "the choice was not written beside the program";
  EXPECT_EQ(P.Current.Read("config.ini"), CurrentConfig) << "the current directory's config.ini changed";
}

TEST(FormPlaces, ConfigIsCreatedBesideTheProgram) {
  TTwoPlaces P;
  test::TGamePackage().Write(P.Current.File("paka.pak"));
  P.Form.FormCreate();
  P.Form.Timer()->SetEnabled(false);
  P.Form.State.Flow.FMode = mdMenus;
  P.Form.State.Flow.FScreen = scProfiles;
  // Height 210 falls in the second row, so profile 2 is chosen; 230 in the test above is the
  // third.
  P.Form.FormMouseMove({}, 500, 210);
  P.Form.FormMouseUp(TMouseButton::mbLeft, {}, 500, 210);
  ASSERT_EQ(P.Form.State.Settings.FProfile, 2);
  EXPECT_EQ(TIniFile(P.Program.File("config.ini")).ReadString("profili", "profils", "-"), "2");
  EXPECT_FALSE(std::filesystem::exists(P.Current.File("config.ini")))
      << "config.ini was written to the current directory";
}

TEST(FormPlaces, APackageOnlyBesideTheProgramIsNotFound) {
  TTwoPlaces P;
  test::TGamePackage().Write(P.Program.File("paka.pak"));
  try {
    P.Form.FormCreate();
    ADD_FAILURE() << "start-up found paka.pak beside the program";
  } catch (const std::exception& Error) {
    // The exact text tells a missing package from any other start-up exception.
    EXPECT_EQ(std::string(Error.what()), "Package File does not exist.");
  }
  // FormCreate threw before a timer existed, so there is none to stop here.
  EXPECT_EQ(P.Form.Timer(), nullptr);
}

}  // namespace
}  // namespace korvala
