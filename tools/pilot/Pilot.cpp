// The scripted pilot: plays one mission headless on a hand-moved clock and writes its
// replay. It flies, dodges enemy shots, chases bonuses, fires and changes every gun,
// uses a barrage, pauses and continues; with --crash it rams the enemies until it is
// shot down. Everything it does follows from the game's state, so the same build and
// the same package give the same file.
//
//   korvala_pilot MISSION OUT.kvr [--crash]     (paka.pak in the current directory)
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "platform/Input.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "services/Clock.h"
#include "services/FormWindow.h"
#include "shell/Form1.h"
#include "shell/Replay.h"
#include "shell/XSTimer.h"

namespace {

using namespace korvala;

class TPilotWindow final : public IFormWindow, public IKeySource {
 public:
  bool Active() const override { return FActive; }
  void Close() override {}
  void HideCursor() override {}
  IDisplay* Display() override { return nullptr; }
  bool KeyHeld(uint16_t Key) const override { return Held.count(Key) != 0; }
  bool FActive = true;
  std::set<uint16_t> Held;
};

class TAutoPilot {
 public:
  TAutoPilot(TForm1& Form, TPilotWindow& Window, int Mission, bool Crash)
      : F(Form), W(Window), FMission(Mission), FCrash(Crash) {}

  // Chooses the keys for the next frame, and sends the odd key or click.
  void Decide(int Frame) {
    W.Held.clear();
    if (F.State.Flow.FMode != mdGame) {
      Menus(Frame);
      return;
    }
    Script(Frame);
    const int Px = F.State.Mission.Player.FPlayerX + 64;
    const int Py = F.State.Mission.Player.FPlayerY;
    const bool Ram = FCrash && Frame > 500;
    int Target = 400;
    int Dodge = 0;
    for (const TEnemyShot& S : F.State.Mission.Hostiles.FEnemyShots) {
      if (S.Gone || S.Y > Py + 80 || S.Y < Py - 220) continue;
      if (S.X > Px - 75 && S.X < Px + 75) Dodge = S.X < Px ? 1 : -1;
    }
    const TEnemy* Nearest = nullptr;
    for (const TEnemy& E : F.State.Mission.Hostiles.FEnemies) {
      if (E.Gone || E.Y < 0) continue;
      if (!Nearest || E.Y > Nearest->Y) Nearest = &E;
    }
    const TBonus* Bonus = nullptr;
    for (const TBonus& B : F.State.Mission.Hostiles.FBonuses) {
      if (!B.Taken && B.Y > 150 && B.Y < 600) Bonus = &B;
    }
    if (Ram && Nearest) {
      Target = static_cast<int>(Nearest->X);
    } else if (Bonus) {
      Target = Bonus->X + 20;
    } else if (Nearest) {
      Target = static_cast<int>(Nearest->X);
    } else {
      Target = 400 + ((Frame / 90) % 2 ? 150 : -150);  // patrol
    }
    if (!Ram && Dodge != 0) Target = Px + 200 * Dodge;
    if (Target < Px - 12) W.Held.insert(keyLeft);
    if (Target > Px + 12) W.Held.insert(keyRight);
    const int Height = Ram && Nearest ? static_cast<int>(Nearest->Y) : (Frame / 150) % 3 == 1 ? 380 : 480;
    if (Py > Height + 10) W.Held.insert(keyUp);
    if (Py < Height - 10) W.Held.insert(keyDown);
    if ((Frame / 20) % 8 != 7) W.Held.insert(Frame % 2 ? keySpace : keyZ);  // fire, with short rests
  }

 private:
  void Script(int Frame) {
    // Every gun in turn, by number and by the cycling keys; an empty gun is changed.
    if (Frame % 120 == 60) F.FormKeyPress(static_cast<char>('1' + (Frame / 120) % 5));
    if (Frame % 300 == 250) F.FormKeyPress(Frame % 600 < 300 ? 'w' : 'Q');
    if (F.State.Pilot.FGuns[static_cast<size_t>(F.State.Pilot.FCurrentGun)].Ammo == 0 && Frame % 10 == 0) F.FormKeyPress('w');
    if (Frame == 420) F.FormKeyPress('e');  // the barrage
    if (Frame == 421) F.FormKeyPress('E');  // none left: nothing happens
    // A pause with Escape, a look around the menu, and back.
    if (Frame == 300 + 40 * FMission) F.FormKeyDown(VK_ESCAPE, 0);
    // A loss of focus in missions 1 and 4: the next frame pauses; the continue item resumes.
    if ((FMission == 1 || FMission == 4) && Frame == 700) W.FActive = false;
  }

  void Menus(int Frame) {
    if (!F.State.Flow.FPaused) return;
    if (!W.FActive) {
      W.FActive = true;
      FResumeBy = Frame + 30;
      FByClick = true;
      return;
    }
    if (FResumeBy < 0) {
      FResumeBy = Frame + 40;
      FByClick = false;
    }
    F.FormMouseMove(0, 300 + (Frame % 40) * 5, 100 + (Frame % 40) * 3);
    if (Frame >= FResumeBy) {
      if (FByClick) {
        F.FormMouseMove(0, 500, 200);
        F.FormMouseUp(TMouseButton::mbLeft, 0, 500, 200);
      } else {
        F.FormKeyDown(VK_ESCAPE, 0);
      }
      FResumeBy = -1;
    }
  }

  TForm1& F;
  TPilotWindow& W;
  int FMission;
  bool FCrash;
  int FResumeBy = -1;  // the frame at which the pause ends; -1 none
  bool FByClick = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: korvala_pilot MISSION OUT.kvr [--crash]\n", stderr);
    return 2;
  }
  const int Mission = std::atoi(argv[1]);
  const std::string Out = argv[2];
  const bool Crash = argc > 3 && std::string(argv[3]) == "--crash";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  try {
    char Scratch[] = "/tmp/korvala-pilot-XXXXXX";
    if (!mkdtemp(Scratch)) throw std::runtime_error("cannot make a scratch folder");
    // Starts near the counter's wrap, which every mission then crosses.
    TManualClock Clock(0xFFFFFFFFu - 20000);
    TPilotWindow Window;
    TDXInput Input(Window);
    TDXSound Sound;
    TDXWaveList Waves(Sound);
    std::optional<TReplayFile> Recorded;
    {
      TForm1 Form({Clock, Window, Input, Waves, nullptr, Scratch, CurrentDirectory()});
      Form.Tape().RecordTo([&](TReplayFile&& File) {
        if (!Recorded) Recorded = std::move(File);
      });
      Form.FormCreate();
      Form.Timer()->SetEnabled(false);
      // The launch as the mission start screen's button makes it.
      Form.State.Random.SetSeed(20261212u + static_cast<uint32_t>(Mission));
      Form.State.Score.FSpecialCount = 1;
      Form.State.Flow.FMode = mdMenus;
      Form.State.Flow.FScreen = scMissionStart;
      Form.State.Menus.FChosenMission = Mission;
      Form.FormMouseMove(0, 700, 560);
      Form.FormMouseUp(TMouseButton::mbLeft, 0, 700, 560);
      TAutoPilot Pilot(Form, Window, Mission, Crash);
      // The timer calls the frame every millisecond, now and then a millisecond late.
      uint32_t Jitter = 12345;
      int Frames = 0;
      uint32_t LastDrawn = Form.State.Flow.FLastFrameTick;
      for (int Ms = 0; Ms < 400000 && !Recorded; ++Ms) {
        Jitter = Jitter * 1103515245u + 12345u;
        Clock.Advance((Jitter >> 16) % 50 == 0 ? 2 : 1);
        if (Clock.TickCount() - LastDrawn > 34) Pilot.Decide(Frames);
        Form.DoFrame(nullptr);
        if (Form.State.Flow.FLastFrameTick != LastDrawn) {
          LastDrawn = Form.State.Flow.FLastFrameTick;
          ++Frames;
        }
      }
      Form.FormDestroy();  // a mission still running is recorded as closed
    }
    rmdir(Scratch);
    if (!Recorded) throw std::runtime_error("no mission was recorded");
    Recorded->PackageDigest = FileDigest(JoinPath(CurrentDirectory(), "paka.pak"));
    const std::vector<uint8_t> Data = EncodeReplay(*Recorded);
    std::ofstream File(Out, std::ios::binary);
    File.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
    if (!File.flush()) throw std::runtime_error("cannot write " + Out);
    std::printf("mission %d: %s, %u frames, %d points, %d hits, %d shots, %zu bytes\n", Mission,
                OutcomeName(Recorded->Outcome), Recorded->Frames, Recorded->Points, Recorded->Hits,
                Recorded->Shots, Data.size());
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "korvala_pilot: %s\n", Error.what());
    return 1;
  }
  return 0;
}
