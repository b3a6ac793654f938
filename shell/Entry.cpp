// Process entry: the application and its window, the form's start-up, the event loop
// until the window closes, and the form's shutdown. No arguments are read.
#include <cstdio>
#include <exception>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "shell/Form1.h"

int main() {
  using namespace korvala;
  try {
    TApplication Application("Korvala");
    TAppWindow Window(Application.Title(), 800, 600);
    TDXSound Sound;
    TDXWaveList WaveList(Sound);
    TDXInput Input(Window);
    TRealClock Clock;
    TForm1 Form({Clock, Window, Input, WaveList, &Window.Synchronizer(), ProgramDirectory(),
                 CurrentDirectory()});
    try {
      Form.FormCreate();
    } catch (const std::exception& Error) {
      // Start-up stops at the failing step; the window still opens, without frames.
      ShowErrorMessage(Error.what());
    }
    Window.Run(Form);
    Form.FormDestroy();
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "Korvala: %s\n", Error.what());
    return 1;
  }
  return 0;
}
