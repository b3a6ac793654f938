// The frame procedure's cost. The timer calls DoFrame every millisecond; all calls but
// one in 35 return at the gate, so the gated call is what idling costs. A drawn frame
// is what the 35 ms budget pays for.
#include <benchmark/benchmark.h>

#include "platform/Input.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "resources/XSPackage.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/XSTimer.h"
#include "tests/support/FormFixture.h"

namespace {

using namespace korvala;

// The form started and its timer stopped, so the benchmark calls DoFrame itself.
struct TStartedForm : test::TFormRig {
  TStartedForm() {
    Form.FormCreate();
    Form.Timer()->SetEnabled(false);
  }
};

void BM_DoFrameInsideTheGate(benchmark::State& State) {
  TStartedForm Rig;
  Rig.Form.State.Flow.FLastFrameTick = Rig.Clock.TickCount();
  for (auto _ : State) Rig.Form.DoFrame(nullptr);
}
BENCHMARK(BM_DoFrameInsideTheGate);

void BM_DrawnMenuFrame(benchmark::State& State) {
  TStartedForm Rig;
  Rig.Form.State.Flow.FMode = mdMenus;
  Rig.Form.State.Flow.FScreen = scMain;
  for (auto _ : State) {
    Rig.OpenFrameGate();
    Rig.Form.DoFrame(nullptr);
    benchmark::DoNotOptimize(Rig.Form.Sprites()->Frames().TakeNewest());
  }
}
BENCHMARK(BM_DrawnMenuFrame);

}  // namespace
