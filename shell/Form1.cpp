#include "shell/Form1.h"

#include <stdexcept>

#include "base/Failure.h"
#include "frontend/Hud.h"
#include "frontend/Menus.h"
#include "frontend/Settings.h"
#include "game/AssetManifest.h"
#include "game/Stages.h"
#include "platform/IniFile.h"
#include "platform/Input.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "resources/XSPackage.h"
#include "services/Clock.h"
#include "services/Display.h"
#include "shell/Replay.h"
#include "shell/XSTimer.h"

namespace korvala {

namespace {
constexpr uint32_t kIntroRestart = 10000;
constexpr uint32_t kSplashTime = 3000;
constexpr uint32_t kLogoTime = 6000;

}  // namespace

TForm1::TForm1(const TFormServices& Services)
    : TComponent(nullptr),
      FTape(std::make_unique<TReplayTape>(Services.Clock, Services.Window)),
      FServices{FTape->Clock(), FTape->Window(), Services.Input, Services.WaveList, Services.Sync,
                Services.ProgramDirectory, Services.CurrentDirectory, Services.Screen} {}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::RecordReplays(const std::string& Folder) {
  FTape->RecordInto(Folder, JoinPath(FServices.CurrentDirectory, "paka.pak"));
}

TForm1::TTapeCall::TTapeCall(TForm1& Form, const TTapeItem& Call)
    : FForm(Form), FRuns(Form.FTape->BeginCall(Call)) {}

TForm1::TTapeCall::~TTapeCall() {
  if (FRuns) FForm.FTape->EndCall(FForm.State);
}

void TForm1::TTapeCall::Drop() {
  FForm.FTape->DropCall();
  FRuns = false;
}

void TForm1::Play(TSound Sound) {
  const std::string& Name = kSoundAssets[static_cast<size_t>(Sound)].Name;
  FTape->SoundPlayed(Name);
  FServices.WaveList.Play(Name);
}

TFrame TForm1::Frame() {
  return TFrame{FServices.Clock, State.Random, *FSprites, *this, FServices.Input, State.Settings.FHighGraphics};
}

void TForm1::FormCreate() {
  FStartup.Step.clear();
  FStartup.Detail.clear();
  try {
    CreateSteps();
  } catch (const std::exception& Error) {
    FStartup.Decoding.reset();  // pictures still waiting are not decoded
    const std::string Cause = ErrorDetail(Error);
    FStartup.Detail = FStartup.Step;
    if (!Cause.empty()) FStartup.Detail += (FStartup.Detail.empty() ? "" : ": ") + Cause;
    throw;
  }
}

void TForm1::CreateSteps() {
  BuildCatalogue();
  State.Random.Randomize(FServices.Clock);
  FServices.Window.HideCursor();
  State.Flow.FMode = mdIntro;
  FIni = std::make_unique<TIniFile>(JoinPath(FServices.ProgramDirectory, "config.ini"));
  State.Scenery.FCloudAlpha = 50;
  State.Scenery.FCloudAlphaRange = 50;
  ReadSettings(*FIni, State.Settings);
  FTape->KeepReplays(ReadReplayKeep(*FIni));
  if (FServices.Screen.FullScreen) State.Settings.FFullScreen = *FServices.Screen.FullScreen;  // this run only
  if (FServices.Screen.Scale) State.Settings.FScale = *FServices.Screen.Scale;  // this run only
  State.Scenery.FTerrainCount = 25;
  State.Scenery.FTerrainKind = 0;
  State.Settings.FProgress = ReadProgress(*FIni, State.Settings.FProfile);
  InitGunTable();
  OpenPackage();
  DecodeTexturesAhead();
  CreateRenderer();
  LoadSounds();
  LoadTextures();
  LoadFont();
  ClosePackage();
  StartTimer();
}

// The campaign, and each mail's body split into lines once for the mails screen.
void TForm1::BuildCatalogue() {
  korvala::BuildCatalogue(State.Campaign.FMails, State.Campaign.FMissions);
  FMenuText.TakeMails(State.Campaign.FMails);
}

void TForm1::InitGunTable() { State.Pilot.FGuns = InitialGuns(); }

// paka.pak is looked up in the current directory, not beside the program.
void TForm1::OpenPackage() {
  const std::string FileName = JoinPath(FServices.CurrentDirectory, "paka.pak");
  FStartup.Step = "package " + FileName;
  FStartup.Package = std::make_unique<TXSPackage>(FileName);
  FStartup.Package->Open();
}

void TForm1::CreateRenderer() {
  FStartup.Step = State.Settings.FFullScreen ? "full-screen renderer" : "renderer";
  if (IDisplay* Display = FServices.Window.Display()) Display->SetWindowScale(State.Settings.FScale);
  FSprites = std::make_unique<TDXDirect3DSprites>(FServices.Window.Display());
  // [screen] vsync=0 presents without waiting for the display's refresh.
  if (IDisplay* Display = FServices.Window.Display()) Display->SetVSync(FIni->ReadInteger("screen", "vsync", 1) != 0);
  FSprites->Initialize(State.Settings.FFullScreen, 800, 600, true, 1, 2);
}

// Names the package entry start-up is loading, for the error output.
void TForm1::StartupEntry(const char* Kind, const std::string& Entry) {
  FStartup.Step = std::string(Kind) + " entry " + Entry + " of " + FStartup.Package->FileName();
}

// A missing entry would shift every later slot or leave a sound unplayable, so it
// ends start-up with the entry's name.
int TForm1::RequireEntry(const std::string& Entry) const {
  const int Index = FStartup.Package->FindEntry(Entry);
  if (Index < 0) throw std::runtime_error(MissingEntryMessage(Entry));
  return Index;
}

void TForm1::LoadSounds() {
  for (const TSoundAsset& Sound : kSoundAssets) {
    StartupEntry("sound", Sound.Entry);
    TWaveItem& Item = FServices.WaveList.Add();
    const auto Data = FStartup.Package->GetEntryStream(RequireEntry(Sound.Entry));
    Item.LoadFromMemory(Data->Memory(), static_cast<size_t>(Data->Size()));
    Item.Volume = SoundVolume(State.Settings);
    Item.Name = Sound.Name;
    Item.Restore();
  }
}

void TForm1::LoadTextures() {
  for (int32_t Slot = 0; Slot < static_cast<int32_t>(kTextureAssets.size()); ++Slot) {
    const std::string Entry = TextureEntry(Slot, State.Settings.FHighGraphics);
    StartupEntry("picture", Entry);
    RequireEntry(Entry);
    FSprites->LoadDecodedTexture(*FStartup.Package, Entry, FStartup.Decoding->Take(static_cast<size_t>(Slot)),
                                 TextureColorKey(Slot));
  }
  FStartup.Decoding.reset();
}

// Every picture's bytes are read now and decoded on other cores while the renderer is
// made; LoadTextures then takes them in slot order. A picture that cannot be read here
// is read in its turn, where a failure is reported as before.
void TForm1::DecodeTexturesAhead() {
  std::vector<std::unique_ptr<TMemoryStream>> Bytes(kTextureAssets.size());
  for (size_t Slot = 0; Slot < Bytes.size(); ++Slot) {
    try {
      const int Entry = FStartup.Package->FindEntry(TextureEntry(static_cast<int32_t>(Slot), State.Settings.FHighGraphics));
      if (Entry >= 0) Bytes[Slot] = FStartup.Package->GetEntryStream(Entry);
    } catch (const std::exception&) {
    }
  }
  FStartup.Decoding = std::make_unique<TPictureDecoder>(std::move(Bytes));
}

void TForm1::LoadFont() {
  FFontEngine = std::make_unique<TXSFontEngine>();
  FFontEngine->AttachSprites(FSprites.get());
  StartupEntry("font", kFontEntry);
  RequireEntry(kFontEntry);
  FFontEngine->LoadFontFromPackage(*FStartup.Package, kFontEntry);
}

// The package is used during start-up only.
void TForm1::ClosePackage() {
  FStartup.Step.clear();
  FStartup.Package->Close();
  FStartup.Package.reset();
}

void TForm1::StartTimer() {
  FTimer = std::make_unique<TXSTimer>(this, FTape->RealClock(), FServices.Sync);
  FTimer->SetOnAsyncTimer([this](TObject* Sender) { DoFrame(Sender); });
  FTimer->SetInterval(1);
}

void TForm1::FormDestroy() {
  {
    std::lock_guard Lock(FLock);
    if (FDestroyed) return;
    FDestroying = true;  // a frame that starts from now on returns at once
  }
  if (FTimer) {
    FTimer->SetEnabled(false);
    FTimer.reset();  // joins the thread, so a running frame has finished
  }
  FTape->Close(State);  // a mission being recorded ends here; its file is written
  if (FSprites) {
    FSprites->ReleaseDevice();
    FSprites.reset();
  }
  FFontEngine.reset();
  FStartup.Package.reset();  // still there only when start-up stopped while loading
  FIni.reset();
  FDestroyed = true;
}

void TForm1::DoFrame(TObject* /*Sender*/) {
  DrawFrame();
  PassHeldNotice();
}

void TForm1::DrawFrame() {
  std::lock_guard Lock(FLock);
  if (State.Flow.FStopped || FDestroying) return;
  TTapeCall Call(*this, TTapeItem{});
  if (!Call.Runs()) return;
  if (FServices.Clock.TickCount() - State.Flow.FLastFrameTick <= kFrameGap) {
    Call.Drop();
    return;
  }

  FServices.Input.Update();
  FTape->InputRead(FServices.Input);
  FSprites->BeginFrame(kWhite);
  if (State.Flow.FMode == mdIntro) RunIntro();
  if (State.Flow.FMode == mdMenus) DrawMenuScreen();
  if (State.Flow.FMode == mdGame) {
    if (!FServices.Window.Active()) {
      State.Flow.FPaused = true;
      State.Flow.FMode = mdMenus;
      State.Flow.FScreen = scMain;
    }
    // A paused game skips its frame. The cleared frame is dropped rather than shown,
    // so the screen keeps the last picture until the menu draws at the next call.
    if (State.Flow.FPaused) {
      FTape->FrameDrawn(FSprites->Recording());
      return;
    }
    RunGameFrame();
  }
  FTape->FrameDrawn(FSprites->Recording());
  FSprites->EndFrame();
  State.Flow.FLastFrameTick = FServices.Clock.TickCount();
  HoldTimerUntilNextFrame();
}

// Every call before the gate opens again would return at once, so the timer sleeps
// until then. The multimedia clock is read first: should a millisecond pass between
// the two readings, the timer wakes a millisecond early, never late.
// The readings go to the real clock, past the replay tape: pacing the timer is no
// reading of the game's. A replay played back paces its own frames.
void TForm1::HoldTimerUntilNextFrame() {
  if (!FTimer || FTape->Mode() == TReplayTape::tmPlay) return;
  IClock& Real = FTape->RealClock();
  const uint32_t Now = Real.TimeGetTime();
  const uint32_t Left = State.Flow.FLastFrameTick + kFrameGap + 1 - Real.TickCount();
  if (static_cast<int32_t>(Left) > 0) FTimer->HoldUntil(Now + Left);
}

void TForm1::RunIntro() {
  if (FServices.Clock.TickCount() - State.Flow.FIntroStart > kIntroRestart) State.Flow.FIntroStart = FServices.Clock.TickCount();
  const uint32_t T = FServices.Clock.TickCount() - State.Flow.FIntroStart;
  if (T < kSplashTime) {
    FSprites->DrawTexture(slSplash, 255, 0, 0);
  } else if (T < kLogoTime) {
    FSprites->DrawTexture(slLogo, 255, 0, 0);
  } else if (T > kLogoTime) {
    State.Flow.FScreen = scMain;
    State.Flow.FMode = mdMenus;
  }
}

void TForm1::DrawMenuScreen() {
  TMenuCanvas Canvas{*FSprites, *FFontEngine, *FIni, FMenuText};
  korvala::DrawMenuScreen(State.Flow, State.Menus, State.Settings, State.Campaign, State.Score, State.Mission.Player,
                          State.Shake, Canvas);
}

// The game frame after the pause check, in painting order: later stages cover
// earlier ones. A stage that ends the mission does not stop the frame.
void TForm1::RunGameFrame() {
  const TFrame F = Frame();
  TGameState& G = State;
  TMissionState& M = State.Mission;
  const TScriptReport Script = RunMissionScript(M.Runner, G.Waves, G.Campaign, G.Scenery, G.Hud, M.Hostiles, F);
  TakeScriptReport(Script);
  MovePlayer(M.Player, F);
  UpdateShake(G.Shake, F);
  if (F.HighGraphics) RunWaterAndTerrain(G.Scenery, G.Shake, F);
  FirePlayerGun(M.Player, G.Pilot, F);
  RunEnemies(M.Hostiles, M.Player, M.Effects, G.Shake, G.Scenery, F);
  RunPlayerShots(M.Player, G.Pilot, M.Hostiles, M.Effects, G.Score, G.Shake, F);
  RunEnemyShots(M.Hostiles, M.Player, G.Shake, G.Scenery, F);
  RunDebris(M.Effects, G.Shake, F);
  RunBonuses(M.Hostiles, M.Player, G.Score, G.Hud, G.Shake, F);
  DrawPlayer(M.Player, M.Effects, G.Shake, F);
  RunSmoke(M.Effects, G.Shake, F);
  RunExplosions(M.Effects, G.Shake, F);
  if (F.HighGraphics) RunClouds(G.Scenery, F);
  DrawHud(M.Player, G.Pilot, G.Hud, G.Shake, F, *FFontEngine);
  if (CheckPlayerDestroyed(M.Player, G.Pilot, G.Shake, F)) EndMission(scStatistics);
}

// A "JUMP" step's progress is stored in the profile at once; an ended script ends the
// mission.
void TForm1::TakeScriptReport(const TScriptReport& Report) {
  if (Report.Progress) StoreProgress(*FIni, State.Settings, *Report.Progress);
  if (Report.EndScreen != scNone) EndMission(Report.EndScreen);
}

// The mission is over: the menus show Screen from the next frame on.
void TForm1::EndMission(TScreenId Screen) {
  State.Flow.FMode = mdMenus;
  State.Flow.FScreen = Screen;
}

}  // namespace korvala
