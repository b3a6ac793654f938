// The whole campaign written out here on its own, every mail and every step, checked
// against the catalogue a started form holds and against BuildCatalogue itself. Texts
// are written in UTF-8 and compared as the game's Windows-1257 bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/Catalogue.h"
#include "tests/support/FormFixture.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

// The expected side of one TMailAnswer. Mission is an index into the outer list of Missions(),
// counted from zero.
struct TAnswerRow {
  const char* Text;
  const char* Action;
  int32_t Mission;
};

// The expected side of one TMail. The texts are UTF-8 here and are converted only when SameText
// compares them.
struct TMailRow {
  const char* Subject;
  std::vector<const char*> Body;  // parts that follow each other directly
  std::vector<TAnswerRow> Answers;
};

// A row's position is the mail's index, so the order of rows is part of what is checked. The table
// is built on the first call and shared by the tests after that.
const std::vector<TMailRow>& Mails() {
  static const std::vector<TMailRow> Rows = {
      {"Vienkārša darbadiena",
       {"Lido ikdienas apgaitā ap savu ziemeļu teritoriju un iznīcini iebrucējus. Nepārtērē "
        "ložu krājumus. Esi piesardzīgs. Ienaidnieki sen nav veikuši lielus uzbrukumus."},
       {{"Viss būs labi. Dodos pildīt misiju!", "BRIEF", 0}}},
      {"Robežposts",
       {"Pēc vakardienas mēs redzam, ka pretinieki ir sākuši uzbrukt. Mums nepieciešams "
        "nosargāt smilšainos rietumus un klinšaino dienvidu puses. No klinšainajiem dienvidiem "
        "gaidāms spēcīgāks pretinieku uzbrukums, ",
        "bet rietumos visu apgrūtinās laikapstākļi, kaut arī ienaidnieki tur būs mazāk. Kuru "
        "pusi tu aizsargāsi?"},
       {{"Rietumus", "BRIEF", 1}, {"Dienvidus", "BRIEF", 2}}},
      {"Slepenais darijums",
       {"Rietumu pusē manāma kravnesības lidmašīnu lidojumi. Šķiet, viņi kaut ko cenšas "
        "pārvest uz savām militārajām bāzēm.",
        " Tavs uzdevums viņus apturēt. Laikapstākļi šķiet mierīgi."},
       {{"Dodos", "BRIEF", 3}}},
      {"Robežkontrole",
       {"Tavs uzdevums ir apsekot centrālobjekta robežas no dienvidiem līdz austrumiem.",
        " Austrumos iespējama ļoti spēcīga migla."},
       {{"Dodos", "BRIEF", 4}}},
      {"Neiespējamā misija",
       {"Pretinieki dod spēcīgus triecienus mūsu robežām. Neliela pretestība ir pie klinšainās "
        "dienvidu robežas. Jūtama pretestība arī pie sniegotajiem austrumiem. ",
        " Ziemeļos mūsējie visi notriekti. Nespējam tikt galā. Nepieciešama tava palīdzība. "},
       {{"Dodos", "BRIEF", 5}}},
  };
  return Rows;
}

// CloudAlpha, CloudKind, CloudAlphaRange, TerrainKind, TerrainCount, ScrollSpeed.
using TScenery = std::array<int32_t, 6>;
// Marks a step that leaves the scenery as it is. It makes the optional empty, for which
// ExpectMissions wants ApplyScenery false and all six values zero.
constexpr std::nullopt_t Keep = std::nullopt;

// The expected side of one TMissionStep, with the fields in the order the rows below give them.
// Groups has a default, so the many rows without spawn groups can end at Duration.
struct TStepRow {
  std::optional<TScenery> Scenery;
  const char* Text;
  const char* Kind;
  int32_t Number;
  int32_t EnemyKinds;
  int32_t Duration;
  std::vector<std::pair<int32_t, int32_t>> Groups = {};  // (EnemyKind, Count)
};

// The outer position is the mission number that the mail answers name, the inner one the step
// number. Both are compared by position, so a step inserted in the catalogue needs its row at the
// same place here. Missions 1 and 2 belong to the two answers of mail 1, and both have a JUMP with
// the number 2.
const std::vector<std::vector<TStepRow>>& Missions() {
  static const std::vector<std::vector<TStepRow>> Rows = {
      {
          {TScenery{100, 0, 20, 0, 100, 5}, "Uzmanam teritoriju", "", 0, 0, 5000},
          {Keep, "", "ATTACK", 2000, 0, 20000},
          {Keep, "", "", 5, 0, 3000, {{0, 5}}},
          {Keep, "", "", 0, 0, 4000, {{0, 5}}},
          {Keep, "", "", 12, 0, 7000, {{3, 2}, {2, 5}}},
          {Keep, "", "ATTACK", 1000, 1, 20000},
          {Keep, "Pievec atlikušos un laidies lejā", "", 0, 0, 5000},
          {Keep, "", "JUMP", 1, 0, 1},
          {Keep, "", "END", 0, 0, 0},
      },
      {
          {TScenery{100, 0, 20, 0, 100, 5}, "Lidojam no ziemeļiem uz rietumiem", "", 0, 0, 3000},
          {TScenery{200, 1, 55, 0, 100, 4}, "Laikapstākļi pasliktinās", "", 0, 0, 4000},
          {TScenery{230, 1, 22, 1, 255, 3}, "Rietumi", "", 0, 0, 4000},
          {Keep, "Lūk, jau pretinieki.", "", 0, 0, 2000},
          {Keep, "", "ATTACK", 1000, 2, 20000},
          {Keep, "", "ATTACK", 700, 3, 20000},
          {Keep, "Vēl dzīvs? Laidies vien lejā.", "", 0, 0, 8000},
          {Keep, "", "JUMP", 2, 0, 1},
          {Keep, "", "END", 0, 0, 0},
      },
      {
          {TScenery{100, 0, 20, 0, 100, 5}, "Lidojam no ziemeļiem uz dienvidiem", "", 0, 0, 3000},
          {TScenery{50, 1, 50, 2, 100, 6}, "Dienvidi", "", 0, 0, 4000},
          {Keep, "Tuvojas ienaidnieki", "", 0, 0, 2000},
          {Keep, "", "ATTACK", 700, 2, 20000},
          {Keep, "", "ATTACK", 700, 3, 20000},
          {Keep, "", "ATTACK", 500, 0, 15000},
          {Keep, "", "ATTACK", 100, 0, 10000},
          {Keep, "", "", 0, 0, 20000},
          {Keep, "Laidies vien lejā.", "", 0, 0, 5000},
          {Keep, "", "JUMP", 2, 0, 1},
          {Keep, "", "END", 0, 0, 0},
      },
      {
          {TScenery{50, 1, 50, 2, 100, 8}, "Lidojam no dienvidiem uz rietumiem", "", 0, 0, 4000},
          {TScenery{100, 1, 100, 2, 100, 9}, "", "", 0, 0, 3000},
          {TScenery{150, 1, 100, 1, 100, 9}, "Rietumi", "", 0, 0, 3000},
          {Keep, "Lūk arī pretinieki", "", 0, 0, 3000},
          {Keep, "", "ATTACK", 700, 4, 20000},
          {Keep, "", "ATTACK", 700, 1, 5000},
          {Keep, "", "ATTACK", 700, 4, 20000},
          {Keep, "", "ATTACK", 1200, 0, 15000},
          {Keep, "Laidies vien lejā.", "", 0, 0, 5000},
          {Keep, "", "JUMP", 3, 0, 1},
          {Keep, "", "END", 0, 0, 0},
      },
      {
          {TScenery{150, 1, 100, 1, 100, 10}, "Rietumi", "", 0, 0, 3000},
          {Keep, "Pretinieki", "", 0, 0, 3000},
          {Keep, "", "ATTACK", 700, 4, 5000},
          {TScenery{150, 0, 100, 3, 100, 11}, "", "", 0, 0, 3000},
          {Keep, "", "ATTACK", 700, 4, 10000},
          {TScenery{200, 0, 50, 3, 100, 12}, "Austrumi", "", 0, 0, 3000},
          {Keep, "", "ATTACK", 700, 4, 60000},
          {Keep, "Laidies vien lejā.", "", 0, 0, 5000},
          {Keep, "", "JUMP", 4, 0, 1},
          {Keep, "", "END", 0, 0, 0},
      },
      {
          {TScenery{200, 0, 50, 3, 100, 13}, "Austrumi", "", 0, 0, 3000},
          {Keep, "Pretinieki", "", 0, 0, 3000},
          {Keep, "", "ATTACK", 700, 3, 20000},
          {TScenery{100, 2, 50, 2, 100, 14}, "Dienvidi", "", 0, 0, 3000},
          {Keep, "", "ATTACK", 700, 4, 10000},
          {TScenery{100, 0, 50, 0, 75, 15}, "Ziemeļi", "", 0, 0, 1000},
          {Keep, "", "ATTACK", 700, 3, 1000},
          {TScenery{100, 0, 50, 0, 50, 15}, "", "", 0, 0, 10000},
          {Keep, "", "ATTACK", 700, 1, 20000},
          {TScenery{100, 0, 25, 0, 25, 16}, "", "", 0, 0, 1000},
          {Keep, "", "ATTACK", 700, 2, 20000},
          {TScenery{150, 0, 60, 0, 50, 16}, "", "", 0, 0, 1000},
          {Keep, "", "ATTACK", 700, 2, 20000},
          {Keep, "Nu nošauj tos pārējos!", "", 0, 0, 20000},
          {Keep, "", "END_DEMO", 0, 0, 10000},
      },
  };
  return Rows;
}

// Got holds the Windows-1257 bytes of Utf8; on failure both texts are shown with the
// first byte where they part.
::testing::AssertionResult SameText(const std::string& Got, const std::string& Utf8) {
  // The expected text is converted to the game's bytes, not the other way round, so the comparison
  // is made on exactly what the game holds. The conversion back to UTF-8 serves only the failure
  // message.
  const std::string Want = W1257(Utf8);
  if (Got == Want) return ::testing::AssertionSuccess();
  // Stops at the first differing byte or at the end of the shorter text. If one text is the
  // beginning of the other, At equals the shorter length, and substr at that position still works
  // and gives an empty string.
  size_t At = 0;
  while (At < Got.size() && At < Want.size() && Got[At] == Want[At]) ++At;
  // Windows-1257 uses one byte for each character, so cutting out 12 bytes cannot split a letter.
  return ::testing::AssertionFailure()
         << "is \"" << Win1257ToUtf8(Got) << "\" (" << Got.size() << " bytes),\n  want \"" << Utf8
         << "\" (" << Want.size() << " bytes),\n  first difference at byte " << At << ": \""
         << Win1257ToUtf8(Got.substr(At, 12)) << "\" against \"" << Win1257ToUtf8(Want.substr(At, 12))
         << "\"";
}

// Returns void because the ASSERT macros leave the function with a plain return. They end only
// this helper, so a caller goes on to its next statement after a failure here.
void ExpectMails(const std::vector<TMail>& Got) {
  const auto& Want = Mails();
  // Has to stop on a mismatch, because the loop indexes Got by the positions of Want.
  ASSERT_EQ(Got.size(), Want.size()) << "mails";
  for (size_t M = 0; M < Want.size(); ++M) {
    SCOPED_TRACE("mail " + std::to_string(M));
    std::string Body;
    // Joined with nothing in between, so each part carries its own spaces. In mail 4 one part ends
    // with a space and the next begins with one, and the two spaces are expected in the body.
    for (const char* Part : Want[M].Body) Body += Part;
    EXPECT_TRUE(SameText(Got[M].Subject, Want[M].Subject)) << "Subject";
    EXPECT_TRUE(SameText(Got[M].Body, Body)) << "Body";
    // Guards the indexing of the answers below, as the check on the number of mails does for the
    // mails.
    ASSERT_EQ(Got[M].Answers.size(), Want[M].Answers.size()) << "answers";
    for (size_t A = 0; A < Want[M].Answers.size(); ++A) {
      const TMailAnswer& Answer = Got[M].Answers[A];
      EXPECT_TRUE(SameText(Answer.Text, Want[M].Answers[A].Text)) << "answer " << A << " Text";
      EXPECT_EQ(Answer.Action, Want[M].Answers[A].Action) << "answer " << A << " Action";
      EXPECT_EQ(Answer.Mission, Want[M].Answers[A].Mission) << "answer " << A << " Mission";
    }
  }
}

// Compares by mission and step position. A wrong number of steps ends the whole comparison, so
// later missions are not reported until that is put right.
void ExpectMissions(const std::vector<TMission>& Got) {
  const auto& Want = Missions();
  ASSERT_EQ(Got.size(), Want.size()) << "missions";
  for (size_t M = 0; M < Want.size(); ++M) {
    ASSERT_EQ(Got[M].size(), Want[M].size()) << "steps of mission " << M;
    for (size_t S = 0; S < Want[M].size(); ++S) {
      SCOPED_TRACE("mission " + std::to_string(M) + ", step " + std::to_string(S));
      const TMissionStep& P = Got[M][S];
      const TStepRow& W = Want[M][S];
      // The order must be that of TScenery and of Names below. All six are plain integers, so a
      // swapped pair would compile and compare the wrong fields.
      const TScenery Scenery{P.CloudAlpha, P.CloudKind, P.CloudAlphaRange,
                             P.TerrainKind, P.TerrainCount, P.ScrollSpeed};
      const char* const Names[6] = {"CloudAlpha",  "CloudKind",    "CloudAlphaRange",
                                    "TerrainKind", "TerrainCount", "ScrollSpeed"};
      EXPECT_EQ(P.ApplyScenery, W.Scenery.has_value()) << "ApplyScenery";
      // An empty optional becomes six zeros here. Step 0 of mission 0 wants 100, 0, 20, 0, 100, 5,
      // while step 1 has Keep and wants zero six times, so values left in a step that does not
      // apply them are reported too.
      for (size_t F = 0; F < 6; ++F) EXPECT_EQ(Scenery[F], W.Scenery.value_or(TScenery{})[F]) << Names[F];
      // Expected of each step without a column in the table.
      EXPECT_FALSE(P.Started) << "Started";
      EXPECT_TRUE(SameText(P.Text, W.Text)) << "Text";
      EXPECT_EQ(P.Kind, W.Kind) << "Kind";
      EXPECT_EQ(P.Number, W.Number) << "Number";
      EXPECT_EQ(P.EnemyKinds, W.EnemyKinds) << "EnemyKinds";
      EXPECT_EQ(P.Duration, W.Duration) << "Duration";
      // Reduced to pairs so that whole lists can be compared and printed. The order counts: step 4
      // of mission 0 wants (3, 2) before (2, 5).
      std::vector<std::pair<int32_t, int32_t>> Groups;
      for (const TSpawnGroup& G : P.Groups) Groups.emplace_back(G.EnemyKind, G.Count);
      EXPECT_EQ(Groups, W.Groups) << "Groups as (EnemyKind, Count)";
    }
  }
}

// What start-up leaves in the form: the catalogue every screen and the runner read.
class CampaignPin : public test::TFormFixture {};

// Create() has to run first, since the lists looked at are those start-up leaves in the form's
// state.
TEST_F(CampaignPin, TheStartedFormHoldsEveryMail) {
  Create();
  ExpectMails(Form.State.Campaign.FMails);
}

// No tick is run by this test after Create(), so the steps are compared as start-up left them,
// with Started still false.
TEST_F(CampaignPin, TheStartedFormHoldsEveryStep) {
  Create();
  ExpectMissions(Form.State.Campaign.FMissions);
}

// The same comparison without a form. If this passes while the two tests above fail, the
// difference arises between BuildCatalogue and the form's state.
TEST(CampaignPinBuild, BuildCatalogueFillsTheSameCampaign) {
  // These locals hide the functions Mails() and Missions() within this test. The helpers called
  // below still see the functions and take their expected rows from them.
  std::vector<TMail> Mails;
  std::vector<TMission> Missions;
  BuildCatalogue(Mails, Missions);
  ExpectMails(Mails);
  ExpectMissions(Missions);
}

}  // namespace
}  // namespace korvala
