// The menu screens frame by frame on the recording renderer, and the window's input
// handlers: hover rectangles, clicks on every screen, keys, and the mission start.
#include <gtest/gtest.h>

#include <optional>

#include "platform/IniFile.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/XSTimer.h"
#include "tests/support/FormFixture.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using test::TDrawnText;

// A picture or sprite draw as the tables give it; glyphs are read as texts instead.
struct TDraw {
  // Alpha is the top byte of the draw's colour: 255 for a lit or plain picture, 150 for a menu
  // button that is not hovered. Source stays empty when the whole texture is drawn, so a cut-out
  // never equals a full picture.
  int32_t Slot;
  int32_t Alpha;
  int32_t X, Y;
  std::optional<TRect> Source = std::nullopt;
  friend bool operator==(const TDraw&, const TDraw&) = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of TDraw; without it a mismatch prints as raw bytes.
std::ostream& operator<<(std::ostream& Out, const TDraw& D) {
  Out << "{slot " << D.Slot << " alpha " << D.Alpha << " at " << D.X << "," << D.Y;
  if (D.Source) Out << " src " << D.Source->Left << "," << D.Source->Top << "-" << D.Source->Right << "," << D.Source->Bottom;
  return Out << "}";
}

// The two marks lie side by side in slot 37, each 15 pixels square: empty from x 0, filled from x
// 15.
constexpr TRect kEmptyMark{0, 0, 15, 15};
constexpr TRect kFilledMark{15, 0, 30, 15};

class MenusTest : public test::TFormFixture {
 protected:
  // Start-up, then the main menu.
  void Create(const std::string& Config = "") {
    // The base start-up runs first, because the mode and screen set below replace what it leaves
    // behind.
    TFormFixture::Create(Config);
    Form.State.Flow.FMode = mdMenus;
    Form.State.Flow.FScreen = scMain;
  }
  // Turns a frame into comparable values. Scale, rotation and tint are checked here and then
  // dropped, so a test's expected list need not name them; a colour of 0x96FFFFFF passes and
  // becomes alpha 150.
  static std::vector<TDraw> Draws(const TDrawList& List) {
    std::vector<TDraw> Out;
    for (const TDrawCommand& C : List.Commands) {
      // Slot 46 holds the glyphs, which DrawnTexts reads; kept here, they would put one entry per
      // letter into each expected list.
      if (C.Slot == 46) continue;
      EXPECT_EQ(C.ScaleX, 1.0f);
      EXPECT_EQ(C.Rotation, 0.0f);
      EXPECT_EQ(C.Color & 0xFFFFFF, 0xFFFFFFu);
      Out.push_back({C.Slot, static_cast<int32_t>(C.Color >> 24), static_cast<int32_t>(C.X),
                     static_cast<int32_t>(C.Y), C.WholeTexture ? std::nullopt : std::optional<TRect>(C.Source)});
    }
    return Out;
  }
  void Move(int32_t X, int32_t Y) { Form.FormMouseMove({}, X, Y); }
  void Click(int32_t X, int32_t Y) {
    // A release acts on the hover item stored by the last move, not on its own X, so a click
    // without this move would hit whatever was hovered before.
    Move(X, Y);
    Form.FormMouseUp(TMouseButton::mbLeft, {}, X, Y);
  }
  std::string Ini(const char* Section, const char* Key) {
    // Opens the file anew, so the answer is what was stored on disk and not a value the form holds
    // in memory. A missing key reads as "-", which no number written by the form can equal.
    return TIniFile(Dir.File("config.ini")).ReadString(Section, Key, "-");
  }
};

// ---- Drawing -------------------------------------------------------------------------

TEST_F(MenusTest, MainMenuButtonsByPauseAndHover) {
  Create();
  struct Case {
    bool Paused;
    int32_t Hover;
    std::vector<TDraw> Expected;
  };
  // The cursor picture is drawn 10 pixels left of and above the pointer: the mouse at 100,200 set
  // below gives 90,190. It comes last in each list, so it lies on top.
  const TDraw Back{12, 255, 0, 0}, Cursor{21, 255, 90, 190};
  // While paused, slot 34 takes the place of slots 24 and 25. Item 1 then lights slot 34, and item
  // 2 lights nothing, as the last row shows. The order within a list counts too, since the vectors
  // are compared element by element.
  const Case Cases[] = {
      {false, 0, {Back, {24, 150, 440, 140}, {25, 150, 360, 270}, {26, 150, 470, 390}, {44, 150, 685, 555}, Cursor}},
      {false, 1, {Back, {24, 255, 440, 140}, {25, 150, 360, 270}, {26, 150, 470, 390}, {44, 150, 685, 555}, Cursor}},
      {false, 2, {Back, {24, 150, 440, 140}, {25, 255, 360, 270}, {26, 150, 470, 390}, {44, 150, 685, 555}, Cursor}},
      {false, 3, {Back, {24, 150, 440, 140}, {25, 150, 360, 270}, {26, 255, 470, 390}, {44, 150, 685, 555}, Cursor}},
      {false, 999, {Back, {24, 150, 440, 140}, {25, 150, 360, 270}, {26, 150, 470, 390}, {44, 255, 685, 555}, Cursor}},
      {true, 0, {Back, {34, 150, 440, 205}, {26, 150, 470, 390}, {44, 150, 685, 555}, Cursor}},
      {true, 1, {Back, {34, 255, 440, 205}, {26, 150, 470, 390}, {44, 150, 685, 555}, Cursor}},
      {true, 2, {Back, {34, 150, 440, 205}, {26, 150, 470, 390}, {44, 150, 685, 555}, Cursor}},
  };
  for (const Case& C : Cases) {
    Form.State.Flow.FPaused = C.Paused;
    Form.State.Menus.FHoverItem = C.Hover;
    Form.State.Menus.FMouseX = 100;
    Form.State.Menus.FMouseY = 200;
    if (C.Paused) Form.State.Flow.FMode = mdMenus;
    EXPECT_EQ(Draws(Frame()), C.Expected) << "paused " << C.Paused << " hover " << C.Hover;
  }
}

TEST_F(MenusTest, ProfilesShowNamesFromTheFileAndTheCurrentMark) {
  // config.ini holds the game's 8-bit text.
  Create(W1257("[profili]\nprofils=3\n[prof2]\ncaption=Jānis\n[prof3]\ncaption=Žanete Ķirse\n"));
  Form.State.Flow.FScreen = scProfiles;
  std::vector<TDraw> Marks;
  std::vector<TDrawnText> Names;
  for (int32_t N = 1; N <= 8; ++N) {
    // Rows are 25 pixels apart with N counted from 1, so profile 1 stands at y 175 and profile 8
    // at y 350. The filled mark goes to profile 3, the one named by profils in the file.
    Marks.push_back({37, 255, 470, 150 + 25 * N, N == 3 ? kFilledMark : kEmptyMark});
    // Profiles without a caption in the file show the default name. The literals are UTF-8 and
    // have to pass through W1257 to match the 8-bit text that is drawn.
    const char* Name = N == 2 ? "Jānis" : N == 3 ? "Žanete Ķirse" : "Tīrs profils";
    Names.push_back({490, 150 + 25 * N, W1257(Name)});
  }
  const TDrawList List = Frame();
  std::vector<TDraw> Expected = {{12, 255, 0, 0}};
  Expected.insert(Expected.end(), Marks.begin(), Marks.end());
  // The mouse has not moved yet, so it is at 0,0 and the cursor offset gives -10,-10.
  Expected.push_back({21, 255, -10, -10});
  EXPECT_EQ(Draws(List), Expected);
  EXPECT_EQ(test::DrawnTexts(List), Names);

  // A name edited in the file shows at the next frame.
  Dir.Write("config.ini", "[profili]\nprofils=3\n[prof8]\ncaption=Ilze\n");
  // Names counts from 0, so entries 1 and 2 are profiles 2 and 3. The rewritten file has no
  // sections for them, and they must fall back to the default instead of keeping the names drawn
  // before.
  Names[1].Text = Names[2].Text = W1257("Tīrs profils");
  Names[7].Text = "Ilze";
  EXPECT_EQ(test::DrawnTexts(Frame()), Names);
}

TEST_F(MenusTest, MailsScreenAtProgressZeroAndOne) {
  Create();
  Form.State.Flow.FScreen = scMails;
  std::vector<TDrawnText> Subjects;
  for (size_t j = 0; j < Form.State.Campaign.FMails.size(); ++j) {
    Subjects.push_back({41, 34 + 25 * static_cast<int32_t>(j), Form.State.Campaign.FMails[j].Subject});
  }
  ASSERT_EQ(Subjects.size(), 5u);

  for (int32_t Progress : {0, 1}) {
    Form.State.Settings.FProgress = Progress;
    // Hovering is set directly, without a mouse move: answer 1 is the second row of the second
    // mail, and -1 stands for no answer, which leaves the marks of the first mail empty.
    Form.State.Menus.FHoverAnswer = Progress == 1 ? 1 : -1;
    const TMail& Mail = Form.State.Campaign.FMails[static_cast<size_t>(Progress)];
    const TDrawList List = Frame();

    // Slot 36 marks the subject row of the current mail, on the same 25 pixel grid as the
    // subjects: y 34 for progress 0 and y 59 for progress 1.
    std::vector<TDraw> Expected = {{35, 255, 0, 0}, {36, 255, 31, 34 + 25 * Progress}};
    for (int32_t i = 0; i < static_cast<int32_t>(Mail.Answers.size()); ++i) {
      Expected.push_back({37, 255, 315, 400 + 25 * i, i == Form.State.Menus.FHoverAnswer ? kFilledMark : kEmptyMark});
    }
    Expected.push_back({21, 255, -10, -10});
    EXPECT_EQ(Draws(List), Expected) << Progress;

    // Subjects, then the body from (330, 40) wrapped at x 770, then the answers.
    const std::vector<TDrawnText> Texts = test::DrawnTexts(List);
    // Strictly more than subjects plus answers, so at least one body line was drawn. The index
    // arithmetic below relies on this, because the body is whatever lies between the first five
    // texts and the last answers.
    ASSERT_GT(Texts.size(), 5u + Mail.Answers.size());
    EXPECT_EQ(std::vector<TDrawnText>(Texts.begin(), Texts.begin() + 5), Subjects);
    std::string Body;
    int32_t Y = 40;
    for (size_t t = 5; t < Texts.size() - Mail.Answers.size(); ++t) {
      EXPECT_EQ(Texts[t].X, 330) << Progress;
      EXPECT_EQ(Texts[t].Y, Y) << Progress;
      // Counts two pixels for each character, so a line from x 330 may hold up to (772 - 330) / 2
      // = 221 characters.
      EXPECT_LE(Texts[t].X + 2 * static_cast<int32_t>(Texts[t].Text.size()), 772) << Progress;
      Body += Texts[t].Text;
      Y += 10;
    }
    // Joining the lines must give back the body exactly, so wrapping may neither drop the space at
    // a break nor add a character.
    EXPECT_EQ(Body, Mail.Body);
    for (size_t i = 0; i < Mail.Answers.size(); ++i) {
      const TDrawnText Answer{335, 400 + 25 * static_cast<int32_t>(i), Mail.Answers[i].Text};
      EXPECT_EQ(Texts[Texts.size() - Mail.Answers.size() + i], Answer);
    }
    // Drawing this screen also stores the number of answers, and hovering over the rows depends on
    // it. That is why other tests draw a frame before they point at an answer.
    EXPECT_EQ(Form.State.Menus.FAnswerCount, static_cast<int32_t>(Mail.Answers.size()));
  }
}

TEST_F(MenusTest, AProgressOutsideTheMailsShowsTheNearestMailAndIsKept) {
  Create("[profili]\nprofils=1\n[prof1]\nhowfar=7\n");
  Form.State.Flow.FScreen = scMails;
  struct Case {
    int32_t Progress;
    size_t Shown;
  };
  // With five mails the shown index is the progress held within 0 to 4: 7 and 5 give the last
  // mail, -3 the first. The setting itself must keep its value.
  for (const Case& C : {Case{7, 4}, Case{-3, 0}, Case{5, 4}}) {
    Form.State.Settings.FProgress = C.Progress;
    const TDrawList List = Frame();
    // Entry 1 is the row marker, after the backdrop. For mail 4 it stands at 34 + 25 * 4 = 134.
    EXPECT_EQ(Draws(List)[1], (TDraw{36, 255, 31, 34 + 25 * static_cast<int32_t>(C.Shown)})) << C.Progress;
    EXPECT_EQ(test::DrawnTexts(List).back().Text, Form.State.Campaign.FMails[C.Shown].Answers.back().Text);
    // Its answer can be chosen.
    Move(400, 410);
    EXPECT_EQ(Form.State.Menus.FHoverItem, 10);
    Form.FormMouseUp(TMouseButton::mbLeft, {}, 400, 410);
    EXPECT_EQ(Form.State.Flow.FScreen, scMissionStart);
    EXPECT_EQ(Form.State.Menus.FChosenMission, Form.State.Campaign.FMails[C.Shown].Answers[0].Mission);
    EXPECT_EQ(Form.State.Settings.FProgress, C.Progress);
    // Choosing the answer has moved on to the mission start, so the mails screen is put back for
    // the next case.
    Form.State.Flow.FScreen = scMails;
  }
  // Neither drawing nor choosing an answer may write the limited value back: the file keeps 7
  // although mail 4 was shown.
  EXPECT_EQ(Ini("prof1", "howfar"), "7");
}

TEST_F(MenusTest, StatisticsLinesWithTheShakeOffset) {
  Create();
  Form.State.Flow.FScreen = scStatistics;
  Form.State.Score.FPoints = 1200;
  struct Case {
    int32_t Hits, Shots, Shake;
    const char* Accuracy;
  };
  // The percentage is rounded down: 3 of 8 is 37.5 and shows 37. No shots gives 0 without a
  // division, and 12 of 8 shows 150, as there is no cap. 29 of 100 guards against floating point,
  // where 0.29 * 100 falls just below 29 and would be cut to 28.
  for (const Case& C : {Case{0, 0, 0, "Precizitāte : 0%"}, Case{3, 8, 0, "Precizitāte : 37%"},
                        Case{29, 100, -7, "Precizitāte : 29%"}, Case{12, 8, 4, "Precizitāte : 150%"}}) {
    Form.State.Mission.Player.FMissionHits = C.Hits;
    // The number of shots is the length of the shot list, so the list is filled with blank shots
    // to set it.
    Form.State.Mission.Player.FShots.assign(static_cast<size_t>(C.Shots), TShot{});
    Form.State.Shake.FShakeOffset = C.Shake;
    const TDrawList List = Frame();
    // Backdrop and cursor stay in place while the texts move sideways with the shake: at -7 the
    // points line starts at x 363, with its y unchanged.
    EXPECT_EQ(Draws(List), (std::vector<TDraw>{{42, 255, 0, 0}, {21, 255, -10, -10}}));
    const std::vector<TDrawnText> Expected = {
        {370 + C.Shake, 200, W1257("Punkti : 1200")},
        {302 + C.Shake, 230, W1257("Trāpītās lodes : " + std::to_string(C.Hits))},
        {304 + C.Shake, 250, W1257("Izšautās lodes : " + std::to_string(C.Shots))},
        {335 + C.Shake, 270, W1257(C.Accuracy)},
    };
    EXPECT_EQ(test::DrawnTexts(List), Expected);
  }
}

TEST_F(MenusTest, ThanksAndMissionStartArePicturesWithTheCursor) {
  Create();
  Form.State.Menus.FMouseX = 400;
  Form.State.Menus.FMouseY = 300;
  Form.State.Flow.FScreen = scThanks;
  EXPECT_EQ(Draws(Frame()), (std::vector<TDraw>{{45, 255, 0, 0}, {21, 255, 390, 290}}));
  Form.State.Flow.FScreen = scMissionStart;
  EXPECT_EQ(Draws(Frame()), (std::vector<TDraw>{{43, 255, 0, 0}, {21, 255, 390, 290}}));
}

// ---- Hover ---------------------------------------------------------------------------

TEST_F(MenusTest, HoverRectanglesHaveStrictEdges) {
  Create();
  struct Area {
    int32_t Screen, Left, Right, Top, Bottom, Item;
  };
  // Left, Right, Top and Bottom are the first coordinates outside the area. The item has to answer
  // one pixel further in and not on the edge itself.
  const Area Areas[] = {
      // Start is 440..710 x 150..280, but options (tested later) wins from y 271 on.
      {1, 440, 710, 150, 271, 1},
      {1, 370, 760, 270, 380, 2},
      {1, 470, 680, 405, 500, 3},   {1, 678, 800, 550, 600, 999}, {2, 471, 700, 173, 373, 4},
      {999, 500, 550, 533, 580, 526}, {3, 33, 199, 541, 588, 9}, {5, 630, 790, 540, 590, 12},
      {7, 18, 330, 540, 590, 20},
  };
  // Each edge is tried at the middle of the other axis, so one coordinate at a time decides. For
  // start the middle is 575,210: y 270 still hits it, while y 271 already belongs to options.
  for (const Area& A : Areas) {
    Form.State.Flow.FScreen = A.Screen;
    const int32_t MidX = (A.Left + A.Right) / 2, MidY = (A.Top + A.Bottom) / 2;
    Move(A.Left + 1, MidY);
    EXPECT_EQ(Form.State.Menus.FHoverItem, A.Item) << A.Item << " left";
    Move(A.Right - 1, MidY);
    EXPECT_EQ(Form.State.Menus.FHoverItem, A.Item) << A.Item << " right";
    Move(MidX, A.Top + 1);
    EXPECT_EQ(Form.State.Menus.FHoverItem, A.Item) << A.Item << " top";
    Move(MidX, A.Bottom - 1);
    EXPECT_EQ(Form.State.Menus.FHoverItem, A.Item) << A.Item << " bottom";
    for (const auto& [X, Y] : {std::pair{A.Left, MidY}, {A.Right, MidY}, {MidX, A.Top}, {MidX, A.Bottom}}) {
      Move(X, Y);
      EXPECT_NE(Form.State.Menus.FHoverItem, A.Item) << A.Item << " edge " << X << "," << Y;
    }
    // The area belongs to its screen only.
    Form.State.Flow.FScreen = A.Screen == 7 ? 5 : 7;
    Move(MidX, MidY);
    EXPECT_NE(Form.State.Menus.FHoverItem, A.Item) << A.Item << " on another screen";
  }
  // Where start and options overlap, options wins; the options area works when paused too.
  Form.State.Flow.FScreen = scMain;
  Form.State.Flow.FPaused = true;
  Move(500, 275);
  EXPECT_EQ(Form.State.Menus.FHoverItem, 2);
  EXPECT_EQ(Form.State.Menus.FMouseX, 500);
  EXPECT_EQ(Form.State.Menus.FMouseY, 275);
}

TEST_F(MenusTest, AnswerRowsOnlyWhereThereIsAnAnswer) {
  Create();
  Form.State.Flow.FScreen = scMails;
  Form.State.Settings.FProgress = 1;
  Frame();  // the mails screen stores its answer count
  ASSERT_EQ(Form.State.Menus.FAnswerCount, 2);
  struct Case {
    int32_t X, Y, Item, Answer;
  };
  // The row is (Y - 400) / 25, so 424 gives answer 0 and 425 answer 1. 450 would be answer 2,
  // which a mail with two answers does not have, so it reports item 0 and answer -1. The outer
  // edges x 315, x 780 and y 400 are strict as well.
  const Case Cases[] = {{316, 401, 10, 0}, {779, 424, 10, 0}, {500, 425, 10, 1},
                        {500, 449, 10, 1}, {500, 450, 0, -1}, {500, 528, 0, -1},
                        {315, 410, 0, -1}, {780, 410, 0, -1}, {500, 400, 0, -1}};
  for (const Case& C : Cases) {
    Move(C.X, C.Y);
    EXPECT_EQ(Form.State.Menus.FHoverItem, C.Item) << C.X << "," << C.Y;
    EXPECT_EQ(Form.State.Menus.FHoverAnswer, C.Answer) << C.X << "," << C.Y;
  }
}

// ---- Clicks --------------------------------------------------------------------------

TEST_F(MenusTest, ProfileRowsSelectAndStoreTheProfile) {
  Create("[prof2]\nhowfar=3\n[prof8]\nhowfar=4\n");
  struct Case {
    int32_t Y, Profile, Progress;
  };
  // The row is (Y - 173) / 25 + 1: 197 gives 24 / 25 + 1 = 1 and 198 gives 25 / 25 + 1 = 2. The
  // values sit on both sides of the row borders and at the outermost rows that can be hit, 174 and
  // 372. Profile 3 has no howfar, so its progress becomes 0 and not that of the profile chosen
  // before.
  for (const Case& C : {Case{174, 1, 0}, Case{197, 1, 0}, Case{198, 2, 3}, Case{222, 2, 3},
                        Case{223, 3, 0}, Case{348, 8, 4}, Case{372, 8, 4}}) {
    Form.State.Flow.FScreen = scProfiles;
    Click(500, C.Y);
    EXPECT_EQ(Form.State.Settings.FProfile, C.Profile) << C.Y;
    EXPECT_EQ(Form.State.Settings.FProgress, C.Progress) << C.Y;
    EXPECT_EQ(Form.State.Flow.FScreen, scMain) << C.Y;
    EXPECT_EQ(Ini("profili", "profils"), std::to_string(C.Profile)) << C.Y;
  }
}

TEST_F(MenusTest, ClicksOnEveryScreen) {
  Create();
  struct Case {
    const char* What;
    int32_t Screen;
    bool Paused;
    int32_t X, Y;
    int32_t Mode, ScreenAfter;
    bool PausedAfter;
  };
  // Modes and screens are given as numbers: mode 1 is the menus and 2 is play. Options does
  // nothing while paused although it can be hovered, and both continue and launch leave the screen
  // number as it was.
  const Case Cases[] = {
      {"start", 1, false, 500, 200, 1, 3, false},
      {"continue", 1, true, 500, 200, 2, 1, false},
      {"options", 1, false, 500, 300, 1, 2, false},
      {"options while paused", 1, true, 500, 300, 1, 1, true},
      {"thanks", 1, false, 700, 580, 1, 999, false},
      {"nothing", 1, false, 100, 100, 1, 1, false},
      {"thanks back", 999, false, 520, 550, 1, 1, false},
      {"thanks elsewhere", 999, false, 100, 100, 1, 999, false},
      {"mails back", 3, false, 100, 560, 1, 1, false},
      {"answer", 3, false, 400, 410, 1, 5, false},
      {"below the answers", 3, false, 400, 470, 1, 3, false},
      {"statistics back", 7, false, 100, 560, 1, 3, false},
      {"launch", 5, false, 700, 560, 2, 5, false},
  };
  for (const Case& C : Cases) {
    // Continue and launch end in play, where clicks are ignored, so the mode has to be set back
    // before each case.
    Form.State.Flow.FMode = mdMenus;
    Form.State.Flow.FScreen = C.Screen;
    Form.State.Flow.FPaused = C.Paused;
    Form.State.Settings.FProgress = 0;
    // The answer rows can be hovered once a frame has stored their count; without it the "answer"
    // case could depend on an earlier one.
    if (C.Screen == 3) Frame();
    Click(C.X, C.Y);
    EXPECT_EQ(Form.State.Flow.FMode, C.Mode) << C.What;
    EXPECT_EQ(Form.State.Flow.FScreen, C.ScreenAfter) << C.What;
    EXPECT_EQ(Form.State.Flow.FPaused, C.PausedAfter) << C.What;
  }
  // None of the cases above may ask to close, so the single request counted below comes from the
  // exit button.
  EXPECT_EQ(Window.CloseRequests, 0);
  // Exit closes the window and stops the frames.
  Form.State.Flow.FMode = mdMenus;
  Form.State.Flow.FScreen = scMain;
  Click(550, 450);
  EXPECT_TRUE(Form.State.Flow.FStopped);
  EXPECT_EQ(Window.CloseRequests, 1);
}

TEST_F(MenusTest, AClickEndsTheIntroAndActsOnTheMainMenu) {
  Create();
  Form.State.Flow.FMode = mdIntro;
  Form.State.Flow.FScreen = scNone;
  Form.State.Menus.FHoverItem = 0;
  // With no item hovered the click does no more than end the intro. The right button serves here
  // and the middle one below, so the button pressed makes no difference.
  Form.FormMouseUp(TMouseButton::mbRight, {}, 10, 10);
  EXPECT_EQ(Form.State.Flow.FMode, mdMenus);
  EXPECT_EQ(Form.State.Flow.FScreen, scMain);
  // The hover item is the one recorded before the click: the start button acts.
  Form.State.Flow.FMode = mdIntro;
  Form.State.Menus.FHoverItem = 1;
  // The release is at 10,10, far from the start button, and no move comes before it. Reaching the
  // mails shows that the stored item decides and not the position of the click.
  Form.FormMouseUp(TMouseButton::mbMiddle, {}, 10, 10);
  EXPECT_EQ(Form.State.Flow.FScreen, scMails);
}

TEST_F(MenusTest, AnAnswerThatIsNotABriefCannotBeChosen) {
  Create();
  Form.State.Campaign.FMails[0].Answers[0].Action = "NONE";
  Form.State.Flow.FScreen = scMails;
  // Stores the answer count, so the click really lands on answer 0. Without this frame the row
  // might not be hit at all, and the test would pass without reaching the check of the action.
  Frame();
  Click(400, 410);
  EXPECT_EQ(Form.State.Flow.FScreen, scMails);
}

TEST_F(MenusTest, ClicksDoNothingDuringPlayButMovesAreKept) {
  Create();
  Form.State.Flow.FScreen = scMails;
  Frame();
  Click(400, 410);  // mail 0's answer: mission 0
  Click(700, 560);  // launch
  ASSERT_EQ(Form.State.Flow.FMode, mdGame);
  ASSERT_EQ(Form.State.Flow.FScreen, scMissionStart);
  // Starting a mission sets the health to 100 and empties the shot list, so 20 and one shot would
  // not survive if the next click launched again.
  Form.State.Mission.Player.FHealth = 20;
  Form.State.Mission.Player.FShots.push_back(TShot{});
  // The screen stays at the mission start during play, so the launch item is still hovered; it is
  // the mode that has to stop the click.
  Click(700, 560);  // where the launch button was: the mission goes on
  EXPECT_EQ(Form.State.Mission.Player.FHealth, 20);
  EXPECT_EQ(Form.State.Mission.Player.FShots.size(), 1u);
  EXPECT_EQ(Form.State.Flow.FMode, mdGame);

  // Paused, continued by a click, then clicks where the menu's items were.
  Form.FormKeyDown(VK_ESCAPE, {});
  Click(500, 200);
  ASSERT_EQ(Form.State.Flow.FMode, mdGame);
  ASSERT_EQ(Form.State.Flow.FScreen, scMain);
  Move(550, 450);  // the exit item
  EXPECT_EQ(Form.State.Menus.FHoverItem, 3) << "a move in play is stored and hovers";
  EXPECT_EQ(Form.State.Menus.FMouseX, 550);
  EXPECT_EQ(Form.State.Menus.FMouseY, 450);
  // In the menus the first click would close the window and the second would open the mails, so
  // the four checks below cover both.
  Click(550, 450);
  Click(500, 200);
  EXPECT_EQ(Window.CloseRequests, 0);
  EXPECT_FALSE(Form.State.Flow.FStopped);
  EXPECT_EQ(Form.State.Flow.FScreen, scMain);
  EXPECT_EQ(Form.State.Flow.FMode, mdGame);

  // Escape: the menu's cursor stands where the mouse went during play, and the item
  // under it is lit before the mouse moves again.
  Move(480, 420);  // the exit item
  Frame();
  Form.FormKeyDown(VK_ESCAPE, {});
  const TDrawList Menu = Frame();
  const std::vector<TDrawCommand> Cursor = OfSlot(Menu, 21);
  ASSERT_EQ(Cursor.size(), 1u);
  // The pointer at 480 and 420, less the offset of 10. The position was stored while in play and
  // must be used by the first menu frame.
  EXPECT_EQ(Cursor[0].X, 470.0f);
  EXPECT_EQ(Cursor[0].Y, 410.0f);
  const std::vector<TDrawCommand> Exit = OfSlot(Menu, 26);
  ASSERT_EQ(Exit.size(), 1u);
  EXPECT_EQ(Exit[0].Color >> 24, 255u) << "the exit item is lit";
  // A release without a move: the item stored during play is enough to exit now that the mode is
  // the menus again.
  Form.FormMouseUp(TMouseButton::mbLeft, {}, 480, 420);
  EXPECT_EQ(Window.CloseRequests, 1);
}

TEST_F(MenusTest, StatisticsShowTheLastMissionsHitsAndShots) {
  Create();
  // Two missions: three hits of four shots, then one hit of two shots.
  const auto Play = [&](int32_t Hits, int32_t Misses) {
    Form.State.Flow.FScreen = scMissionStart;
    Click(700, 560);
    ASSERT_EQ(Form.State.Flow.FMode, mdGame);
    for (int32_t i = 0; i < Hits + Misses; ++i) {
      // A fresh enemy replaces the old one for each shot. At y 300 it stands under the shot at
      // 432,332; at y -900 it is out of reach. The 1000 hit points keep it from being destroyed by
      // a single hit.
      Form.State.Mission.Hostiles.FEnemies.assign(1, TEnemy{});
      Form.State.Mission.Hostiles.FEnemies[0].X = 400;
      Form.State.Mission.Hostiles.FEnemies[0].Y = i < Hits ? 300 : -900;
      Form.State.Mission.Hostiles.FEnemies[0].HitPoints = 1000;
      Form.State.Mission.Player.FShots.push_back(TShot{432, 332, 0, false});
      // Runs just the stage that moves and tests the player's shots. Spent shots have to stay in
      // the list, since its length is the number of shots that the statistics show.
      Stage(test::TFormStage::RunPlayerShots);
    }
    Form.State.Flow.FMode = mdMenus;
    Form.State.Flow.FScreen = scStatistics;
  };
  Play(3, 1);
  EXPECT_EQ(test::DrawnTexts(Frame())[1].Text, W1257("Trāpītās lodes : 3"));
  Play(1, 1);
  // The order of the lines is points, hits, shots, accuracy. One hit of two shots gives 50%;
  // counts carried over from the first mission would give 4 of 6 and show 66%.
  const std::vector<test::TDrawnText> Texts = test::DrawnTexts(Frame());
  ASSERT_EQ(Texts.size(), 4u);
  EXPECT_EQ(Texts[1].Text, W1257("Trāpītās lodes : 1"));
  EXPECT_EQ(Texts[2].Text, W1257("Izšautās lodes : 2"));
  EXPECT_EQ(Texts[3].Text, W1257("Precizitāte : 50%"));
  // The run's hits add up over both missions, 3 + 1 = 4, whereas FMissionHits starts again at each
  // launch.
  EXPECT_EQ(Form.State.Score.FHits, 4) << "the run's count goes on";
}

TEST_F(MenusTest, TheHoverItemStaysUntilTheMouseMoves) {
  Create();
  Click(500, 200);  // start: the mails screen
  ASSERT_EQ(Form.State.Flow.FScreen, scMails);
  EXPECT_EQ(Form.State.Menus.FHoverItem, 1);
  // The screen changed under a still pointer, so item 1 from the main menu is left over. The mails
  // screen must ignore it rather than act on a number that belongs elsewhere.
  Form.FormMouseUp(TMouseButton::mbLeft, {}, 500, 200);  // item 1 means nothing here
  EXPECT_EQ(Form.State.Flow.FScreen, scMails);
}

// ---- Keys ----------------------------------------------------------------------------

TEST_F(MenusTest, EscapeOnEveryScreen) {
  Create();
  struct Case {
    int32_t Mode, Screen;
    bool Paused;
    int32_t ModeAfter, ScreenAfter;
    bool PausedAfter, Closes;
  };
  // Mode 0 ignores Escape. From play it pauses and goes to screen 1, whatever the screen was; a
  // pause resumes and keeps the screen, as the row with screen 3 shows. In the menus without a
  // pause it closes from each screen listed.
  const Case Cases[] = {
      {0, 0, false, 0, 0, false, false},  {2, 5, false, 1, 1, true, false},
      {1, 1, true, 2, 1, false, false},   {1, 3, true, 2, 3, false, false},
      {1, 1, false, 1, 1, false, true},   {1, 2, false, 1, 2, false, true},
      {1, 3, false, 1, 3, false, true},   {1, 5, false, 1, 5, false, true},
      {1, 7, false, 1, 7, false, true},   {1, 999, false, 1, 999, false, true},
  };
  for (const Case& C : Cases) {
    Form.State.Flow.FMode = C.Mode;
    Form.State.Flow.FScreen = C.Screen;
    Form.State.Flow.FPaused = C.Paused;
    // A case that closes leaves this set, and the check at the end of the next one would then see
    // the old value.
    Form.State.Flow.FStopped = false;
    // The window's count of requests grows over the whole test, so each case compares with the
    // count before its own key.
    const int Closes = Window.CloseRequests;
    Form.FormKeyDown(VK_ESCAPE, {});
    Form.FormKeyDown(VK_RETURN, {});  // no other key acts
    EXPECT_EQ(Form.State.Flow.FMode, C.ModeAfter) << C.Mode << "/" << C.Screen;
    EXPECT_EQ(Form.State.Flow.FScreen, C.ScreenAfter) << C.Mode << "/" << C.Screen;
    EXPECT_EQ(Form.State.Flow.FPaused, C.PausedAfter) << C.Mode << "/" << C.Screen;
    EXPECT_EQ(Window.CloseRequests - Closes, C.Closes ? 1 : 0) << C.Mode << "/" << C.Screen;
    EXPECT_EQ(Form.State.Flow.FStopped, C.Closes) << C.Mode << "/" << C.Screen;
  }
}

TEST_F(MenusTest, GunKeys) {
  Create();
  Form.State.Flow.FMode = mdGame;
  struct Case {
    char Key;
    uint32_t After;  // ms since the last "W"/"Q" chance
    int32_t Before, Gun;
  };
  // A digit picks the gun one below it, at once: '3' gives gun 2. "W" steps up and "Q" down around
  // the five guns, so 4 goes to 0 and 0 to 4, in either letter case. Stepping needs more than 100
  // ms: 101 acts and 100 does not.
  const Case Cases[] = {
      {'3', 0, 0, 2},    {'5', 0, 0, 4},    {'1', 0, 4, 0},  {'w', 101, 0, 1}, {'W', 101, 4, 0},
      {'q', 101, 0, 4},  {'Q', 101, 3, 2},  {'W', 100, 2, 2}, {'Q', 50, 2, 2}, {'x', 0, 1, 1},
  };
  for (const Case& C : Cases) {
    Form.State.Pilot.FCurrentGun = C.Before;
    // Moves the last chance back instead of moving the clock on, so each case has its exact
    // distance whatever ran before.
    Form.State.Menus.FGunCycleTick = Clock.TickCount() - C.After;
    Form.FormKeyPress(C.Key);
    EXPECT_EQ(Form.State.Pilot.FCurrentGun, C.Gun) << C.Key << " after " << C.After;
  }
  // Any key after 100 ms takes the chance: a "W" right after it does nothing.
  Form.State.Menus.FGunCycleTick = Clock.TickCount() - 500;
  Form.State.Pilot.FCurrentGun = 0;
  Form.FormKeyPress('2');
  EXPECT_EQ(Form.State.Menus.FGunCycleTick, Clock.TickCount());
  // Exactly 100 ms after '2' the "W" is still refused, and gun 1 stays. A refused key must not
  // restart the wait, or the "W" one millisecond later would fail as well.
  Clock.Advance(100);
  Form.FormKeyPress('W');
  EXPECT_EQ(Form.State.Pilot.FCurrentGun, 1);
  Clock.Advance(1);
  Form.FormKeyPress('W');
  EXPECT_EQ(Form.State.Pilot.FCurrentGun, 2);
}

TEST_F(MenusTest, BarrageNeedsASpecialAndFiresFortyThreeShots) {
  Create();
  Form.State.Flow.FMode = mdMenus;  // it acts in the menus too
  // With no special in stock the key must leave no trace: no shots, no shake and no message.
  Form.FormKeyPress('e');
  EXPECT_TRUE(Form.State.Mission.Player.FShots.empty());
  EXPECT_FALSE(Form.State.Shake.FShaking);
  EXPECT_EQ(Form.State.Hud.FInfoText, "");

  Form.State.Score.FSpecialCount = 2;
  Form.State.Mission.Player.FShots.push_back(TShot{1, 2, 0, false});
  // Moves the clock on, so the ticks checked at the end must have been taken at the key press and
  // cannot be left from start-up.
  Clock.Advance(7);
  Form.FormKeyPress('E');
  ASSERT_EQ(Form.State.Mission.Player.FShots.size(), 44u);
  for (int32_t i = -2; i <= 40; ++i) {
    // The shot placed beforehand keeps index 0, so the barrage fills 1 to 43: i = -2 is index 1 at
    // x -40, and i = 40 is index 43 at x 800. The row runs past the left edge at steps of 20.
    const TShot& S = Form.State.Mission.Player.FShots[static_cast<size_t>(i + 3)];
    EXPECT_EQ(S.X, 20 * i);
    EXPECT_EQ(S.Y, 600);
    EXPECT_EQ(S.Gun, 4);
  }
  EXPECT_EQ(Form.State.Score.FSpecialCount, 1);
  EXPECT_TRUE(Form.State.Shake.FShaking);
  EXPECT_EQ(Form.State.Shake.FShakeAmplitude, 20);
  EXPECT_EQ(Form.State.Shake.FShakeDuration, 3000);
  EXPECT_EQ(Form.State.Shake.FShakeStart, Clock.TickCount());
  EXPECT_EQ(Form.State.Hud.FInfoText, W1257("Iznīcības spēks!"));
  EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount());
}

// ---- Mission start -------------------------------------------------------------------

// The mission's state starts afresh; what the run keeps (counters, the chosen gun and the
// gun table but for its ammunition, the waves' timing, the last ticks, the scenery, the
// shake and the HUD) carries over as the last mission left it.
TEST_F(MenusTest, StartMissionResetsThePlayAndKeepsTheRunCounters) {
  Create();
  TGameState& G = Form.State;
  TMissionState& M = Form.State.Mission;
  // Mission 2 is the one that ran and 4 the one chosen. The steps to clear are found through the
  // old number, so that has to happen before 4 replaces it.
  M.Runner.FMission = 2;
  for (TMissionStep& Step : G.Campaign.FMissions[2]) Step.Started = true;
  G.Campaign.FMissions[4][0].Started = true;  // only the mission that ran is cleared
  G.Menus.FChosenMission = 4;
  M.Runner.FStep = 6;
  // The values from here on differ from those of a fresh mission, so a field that the launch
  // forgets to reset shows up in the checks.
  M.Player.FHealth = -5;
  M.Player.FPlayerX = M.Player.FPlayerY = 1000;
  M.Player.FPlayerVX = 9;
  M.Player.FPlayerVY = -3;
  M.Player.FPlayerDead = true;
  M.Player.FMissionHits = 9;
  M.Hostiles.FEnemies.resize(3);
  M.Hostiles.FBonuses.resize(2);
  M.Player.FShots.resize(4);
  M.Hostiles.FEnemyShots.resize(5);
  M.Effects.FExplosions.resize(1);
  M.Effects.FSmoke.resize(6);
  M.Effects.FDebris.resize(7);
  M.Runner.FSpawnQueue = {0, 1, 2};
  M.Runner.FLaunchCursor = 2;
  M.Runner.FStepTiming = true;
  // Empties the ammunition while one gun also gets an icon lift. Refilling by copying the whole
  // start-up table would wipe that lift, which the checks below would notice.
  for (TGun& Gun : G.Pilot.FGuns) Gun.Ammo = 0;
  G.Pilot.FGuns[1].IconLift = 5;
  G.Pilot.FCurrentGun = 3;
  G.Pilot.FDeathTick = 77;
  G.Pilot.FLastFireTick = 88;
  // Filled in the order of the fields: step start, launch gap, last launch tick, last attack tick.
  // Four different numbers make a swap or a reset of one of them visible.
  G.Waves = {11, 22, 33, 44};
  G.Score = {700, 12, 2};
  G.Hud.FShownHealth = 40;
  G.Shake.FShakeOffset = 6;
  G.Scenery.FWaterY = 123;

  G.Flow.FScreen = scMissionStart;
  // The launch goes through the real button, so the chosen mission is taken from Menus as in play.
  // G and M are references and show the new state afterwards.
  Click(700, 560);

  EXPECT_EQ(G.Flow.FMode, mdGame);
  for (const TMissionStep& Step : G.Campaign.FMissions[2]) EXPECT_FALSE(Step.Started);
  EXPECT_TRUE(G.Campaign.FMissions[4][0].Started);
  EXPECT_EQ(M.Player.FHealth, 100);
  EXPECT_EQ(M.Player.FPlayerX, 336);
  EXPECT_EQ(M.Player.FPlayerY, 536);
  EXPECT_EQ(M.Player.FPlayerVX, 0);
  EXPECT_EQ(M.Player.FPlayerVY, 0);
  EXPECT_FALSE(M.Player.FPlayerDead);
  EXPECT_EQ(M.Player.FMissionHits, 0);
  EXPECT_TRUE(M.Hostiles.FEnemies.empty() && M.Hostiles.FBonuses.empty() && M.Player.FShots.empty() &&
              M.Hostiles.FEnemyShots.empty() && M.Effects.FExplosions.empty() && M.Effects.FSmoke.empty() &&
              M.Effects.FDebris.empty() && M.Runner.FSpawnQueue.empty());
  // -1 means that no launch is under way; the 2 set above would point into a spawn queue that is
  // now empty.
  EXPECT_EQ(M.Runner.FLaunchCursor, -1);
  EXPECT_FALSE(M.Runner.FStepTiming);
  EXPECT_EQ(M.Runner.FMission, 4);
  EXPECT_EQ(M.Runner.FStep, 0);
  // The same amounts as in the start-up gun table, in gun order.
  const int32_t Ammo[] = {200, 500, 300, 200, 10};
  for (size_t g = 0; g < 5; ++g) EXPECT_EQ(G.Pilot.FGuns[g].Ammo, Ammo[g]) << g;
  EXPECT_EQ(G.Pilot.FGuns[1].IconLift, 5);
  EXPECT_EQ(G.Pilot.FGuns[4].Damage, 200);
  EXPECT_EQ(G.Pilot.FCurrentGun, 3);
  EXPECT_EQ(G.Pilot.FDeathTick, 77u);
  EXPECT_EQ(G.Pilot.FLastFireTick, 88u);
  // The waves' ticks are kept as they are and not set to the current time, so the launch alone
  // does not restart their timing.
  EXPECT_EQ(G.Waves.FStepStart, 11u);
  EXPECT_EQ(G.Waves.FLaunchGap, 22);
  EXPECT_EQ(G.Waves.FLastLaunchTick, 33u);
  EXPECT_EQ(G.Waves.FLastAttackTick, 44u);
  EXPECT_EQ(G.Score.FPoints, 700);
  EXPECT_EQ(G.Score.FHits, 12);
  EXPECT_EQ(G.Score.FSpecialCount, 2);
  EXPECT_EQ(G.Hud.FShownHealth, 40);
  EXPECT_EQ(G.Shake.FShakeOffset, 6);
  EXPECT_EQ(G.Scenery.FWaterY, 123);
}

TEST_F(MenusTest, TheGunTableAtStartUp) {
  Create();
  struct Row {
    int32_t ShotSpeed, Damage, HitRadius, FireInterval, Ammo, PairOffset, Spread;
    bool Pierces, Twin, Trail, Wobble;
  };
  // A row starts with the speed and then the damage, while the checks below take the damage first;
  // mind the order when changing a number. Row 4 is the gun chosen with '5' and the one the
  // barrage fires, and the only one that pierces and leaves a trail.
  const Row Rows[] = {{20, 70, 50, 150, 200, 0, 0, false, false, false, false},
                      {40, 50, 50, 100, 500, 5, 0, false, true, false, false},
                      {30, 70, 40, 100, 300, 15, 50, false, true, false, true},
                      {20, 35, 50, 100, 200, 20, 0, false, true, false, false},
                      {10, 200, 70, 1000, 10, 30, 0, true, true, true, false}};
  for (size_t g = 0; g < 5; ++g) {
    const TGun& G = Form.State.Pilot.FGuns[g];
    const Row& R = Rows[g];
    EXPECT_EQ(G.Damage, R.Damage) << g;
    EXPECT_EQ(G.ShotSpeed, R.ShotSpeed) << g;
    EXPECT_EQ(G.HitRadius, R.HitRadius) << g;
    EXPECT_EQ(G.FireInterval, R.FireInterval) << g;
    EXPECT_EQ(G.Ammo, R.Ammo) << g;
    EXPECT_EQ(G.PairOffset, R.PairOffset) << g;
    EXPECT_EQ(G.Spread, R.Spread) << g;
    EXPECT_EQ(G.IconLift, 0) << g;
    // The four flags are compared as one array, so a failure prints them together for the gun in
    // question.
    EXPECT_EQ((std::array<bool, 4>{G.Pierces, G.Twin, G.Trail, G.Wobble}),
              (std::array<bool, 4>{R.Pierces, R.Twin, R.Trail, R.Wobble}))
        << g;
  }
  EXPECT_EQ(Form.State.Pilot.FCurrentGun, 0);
  EXPECT_EQ(Form.State.Campaign.FMails.size(), 5u);
  EXPECT_EQ(Form.State.Campaign.FMissions.size(), 6u);
}

}  // namespace
}  // namespace korvala
