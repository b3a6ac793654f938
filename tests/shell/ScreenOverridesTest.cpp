// The command line's screen options reach the renderer and leave config.ini alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/Form1.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/FormFixture.h"

namespace korvala {
namespace {

// Starts a form on a fake display once per case, with a config text and an optional screen option,
// then compares the mode the display received and the form's settings with the expected one. The
// form is destroyed before config.ini is read back, so a write during shutdown would show up too.
struct TOverrideCase {
  const char* Config;
  // With nullopt the config decides: fullscreen=1 then expects true.
  std::optional<bool> FullScreen;
  bool Expected;
};

TEST(ScreenOverrides, FullScreenOptionWinsOverConfigForThisRunOnly) {
  const TOverrideCase Cases[] = {
      {"[screen]\nfullscreen=0\n", true, true},
      {"[screen]\nfullscreen=1\n", false, false},
      {"[screen]\nfullscreen=1\n", std::nullopt, true},
      {"[screen]\nfullscreen=0\n", std::nullopt, false},
      {"", true, true},
  };
  for (const TOverrideCase& Case : Cases) {
    test::TFormRig Rig;
    test::TFakeDisplay Display(TDeviceResult::drOk);
    Rig.Window.FDisplay = &Display;
    // The empty text writes no file, so that case starts without a config.ini.
    if (*Case.Config) Rig.Dir.Write("config.ini", Case.Config);
    TScreenOverrides Screen;
    Screen.FullScreen = Case.FullScreen;
    Screen.Scale = 3;
    TForm1 Form({Rig.Clock, Rig.Window, Rig.Input, Rig.Waves, nullptr, Rig.Dir.Path(), Rig.Dir.Path(), Screen});
    Form.FormCreate();
    // Keeps timer ticks from running alongside the checks below.
    Form.Timer()->SetEnabled(false);
    const std::string Shown = std::string(Case.Config) + " override " +
                              (Case.FullScreen ? std::to_string(*Case.FullScreen) : std::string("none"));
    EXPECT_EQ(Display.LastFullScreen, Case.Expected) << Shown;
    EXPECT_EQ(Form.State.Settings.FFullScreen, Case.Expected) << Shown;
    EXPECT_EQ(Form.ScreenOverrides().Scale, 3) << "carried for the window";
    Form.FormDestroy();
    EXPECT_EQ(Rig.Dir.Read("config.ini"), Case.Config) << Shown;
  }
}

}  // namespace
}  // namespace korvala
