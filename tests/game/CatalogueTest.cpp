/*
 * Checks the mails and mission scripts that BuildCatalogue fills in, and the rules CheckMission
 * enforces on a script. Most tests read one shared catalogue that is built on first use and never
 * changed; the test of replacing old contents builds its own. Texts are compared with written-out
 * Windows-1257 bytes, so the expected values do not pass through a converter. The last tests give
 * CheckMission the real missions and then small scripts made by Step, which must be accepted or
 * refused with a message naming mission and step.
 */
#include "game/Catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvala {
namespace {

using ::testing::HasSubstr;

// Keeps together the two lists that one call of BuildCatalogue fills.
struct TCatalogue {
  std::vector<TMail> Mails;
  std::vector<TMission> Missions;
};

const TCatalogue& BuiltCatalogue() {
  // Built once, by the first test that asks. It lives until the program ends, so tests may keep
  // references into it.
  static const TCatalogue Catalogue = [] {
    TCatalogue C;
    BuildCatalogue(C.Mails, C.Missions);
    return C;
  }();
  return Catalogue;
}

TEST(Catalogue, ReplacesWhatTheListsHeld) {
  TCatalogue C;
  // One list starts longer than the result and the other shorter. Had the build appended, there
  // would be 14 mails and 8 missions instead of 5 and 6.
  C.Mails.resize(9);
  C.Missions.resize(2, TMission(3));
  BuildCatalogue(C.Mails, C.Missions);
  ASSERT_EQ(C.Mails.size(), 5u);
  ASSERT_EQ(C.Missions.size(), 6u);
  const size_t StepCounts[] = {9, 9, 11, 11, 10, 15};
  for (size_t M = 0; M < 6; ++M) EXPECT_EQ(C.Missions[M].size(), StepCounts[M]) << "mission " << M;
}

TEST(Catalogue, TextsAreWindows1257Bytes) {
  const TCatalogue& C = BuiltCatalogue();
  struct Case {
    // A reference is enough, as the texts belong to the shared catalogue, which outlives the
    // table.
    const std::string& Text;
    const char* Bytes;
  };
  // Some literals are split after an escape because a hex escape takes in every hex digit that
  // follows. In the first row the letter a after \xF0 would otherwise become part of the number.
  const Case Cases[] = {
      {C.Mails[0].Subject, "Vienk\xE2r\xF0" "a darbadiena"},
      {C.Mails[0].Answers[0].Text, "Viss b\xFBs labi. Dodos pild\xEEt misiju!"},
      {C.Mails[1].Subject, "Robe\xFEposts"},
      {C.Mails[3].Subject, "Robe\xFEkontrole"},
      {C.Mails[4].Subject, "Neiesp\xE7jam\xE2 misija"},
      {C.Mails[2].Body,
       "Rietumu pus\xE7 man\xE2ma kravnes\xEE" "bas lidma\xF0\xEEnu lidojumi. \xD0\xED"
       "iet, vi\xF2i kaut ko cen\xF0" "as p\xE2rvest uz sav\xE2m milit\xE2raj\xE2m "
       "b\xE2z\xE7m. Tavs uzdevums vi\xF2us aptur\xE7t. Laikapst\xE2k\xEFi \xF0\xED"
       "iet mier\xEEgi."},
      {C.Missions[0][6].Text, "Pievec atliku\xF0os un laidies lej\xE2"},
      {C.Missions[1][1].Text, "Laikapst\xE2k\xEFi pasliktin\xE2s"},
      {C.Missions[1][3].Text, "L\xFBk, jau pretinieki."},
      {C.Missions[1][6].Text, "V\xE7l dz\xEEvs? Laidies vien lej\xE2."},
      {C.Missions[5][5].Text, "Zieme\xEFi"},
      {C.Missions[5][13].Text, "Nu no\xF0" "auj tos p\xE2r\xE7jos!"},
  };
  for (const Case& K : Cases) EXPECT_EQ(K.Text, K.Bytes);
}

// Mail 1 is the only one with a choice. Taken together, the answers reach each of the missions 0
// to 5 exactly once.
TEST(Catalogue, EveryAnswerBriefsItsMission) {
  const TCatalogue& C = BuiltCatalogue();
  struct Case {
    size_t Mail;
    std::vector<std::string> Texts;
    std::vector<int32_t> Missions;
  };
  const Case Cases[] = {
      {0, {"Viss b\xFBs labi. Dodos pild\xEEt misiju!"}, {0}},
      {1, {"Rietumus", "Dienvidus"}, {1, 2}},
      {2, {"Dodos"}, {3}},
      {3, {"Dodos"}, {4}},
      {4, {"Dodos"}, {5}},
  };
  for (const Case& K : Cases) {
    const std::vector<TMailAnswer>& Answers = C.Mails[K.Mail].Answers;
    ASSERT_EQ(Answers.size(), K.Texts.size()) << "mail " << K.Mail;
    for (size_t A = 0; A < Answers.size(); ++A) {
      EXPECT_EQ(Answers[A].Text, K.Texts[A]);
      EXPECT_EQ(Answers[A].Action, "BRIEF");
      EXPECT_EQ(Answers[A].Mission, K.Missions[A]);
    }
  }
}

TEST(Catalogue, BodiesKeepTheirSpacesWhereTheyAreJoined) {
  const TCatalogue& C = BuiltCatalogue();
  const std::string& Mail1 = C.Mails[1].Body;
  // The space after the comma comes from the end of the first part; losing it would run the two
  // words together.
  EXPECT_THAT(Mail1, HasSubstr("uzbrukums, bet rietumos"));
  EXPECT_THAT(Mail1, ::testing::EndsWith("Kuru pusi tu aizsarg\xE2si?"));

  const std::string& Mail4 = C.Mails[4].Body;
  // Two spaces are right here, one from each side of the join. The space at the very end of the
  // body is expected as well.
  EXPECT_THAT(Mail4, HasSubstr("austrumiem.  Zieme\xEFos"));
  EXPECT_THAT(Mail4, ::testing::EndsWith("pal\xEE" "dz\xEE" "ba. "));
  EXPECT_THAT(C.Mails[3].Body, HasSubstr("austrumiem. Austrumos iesp\xE7jama \xEFoti"));
}

TEST(Catalogue, MissionZeroStepByStep) {
  struct Row {
    const char* Kind;
    int32_t Number, EnemyKinds, Duration;
    std::vector<std::pair<int32_t, int32_t>> Groups;
  };
  const Row Rows[] = {
      {"", 0, 0, 5000, {}},
      {"ATTACK", 2000, 0, 20000, {}},
      {"", 5, 0, 3000, {{0, 5}}},
      {"", 0, 0, 4000, {{0, 5}}},
      {"", 12, 0, 7000, {{3, 2}, {2, 5}}},
      {"ATTACK", 1000, 1, 20000, {}},
      {"", 0, 0, 5000, {}},
      {"JUMP", 1, 0, 1, {}},
      {"END", 0, 0, 0, {}},
  };
  const TMission& M = BuiltCatalogue().Missions[0];
  // Must hold before the loop, which runs to the length of the mission and indexes Rows with the
  // same number.
  ASSERT_EQ(M.size(), std::size(Rows));
  for (size_t S = 0; S < M.size(); ++S) {
    SCOPED_TRACE("step " + std::to_string(S));
    EXPECT_EQ(M[S].Kind, Rows[S].Kind);
    EXPECT_EQ(M[S].Number, Rows[S].Number);
    EXPECT_EQ(M[S].EnemyKinds, Rows[S].EnemyKinds);
    EXPECT_EQ(M[S].Duration, Rows[S].Duration);
    std::vector<std::pair<int32_t, int32_t>> Groups;
    for (const TSpawnGroup& G : M[S].Groups) Groups.emplace_back(G.EnemyKind, G.Count);
    EXPECT_EQ(Groups, Rows[S].Groups);
  }
  EXPECT_EQ(M[0].Text, "Uzmanam teritoriju");
}

TEST(Catalogue, OnlyMissionZeroQueuesGroups) {
  const std::vector<TMission>& Missions = BuiltCatalogue().Missions;
  // Starts at 1, because mission 0 is the one that has groups.
  for (size_t M = 1; M < Missions.size(); ++M)
    for (const TMissionStep& S : Missions[M]) EXPECT_TRUE(S.Groups.empty()) << "mission " << M;
}

TEST(Catalogue, ProgressStepsAndEnds) {
  struct Case {
    // Empty for a mission that must have no JUMP step at all, which is the case for the last one.
    std::optional<int32_t> Jump;
    const char* End;
  };
  // One row for each mission, in order. Missions 1 and 2 are the two answers of mail 1 and carry
  // the same number, 2.
  const Case Cases[] = {
      {1, "END"}, {2, "END"}, {2, "END"}, {3, "END"}, {4, "END"}, {{}, "END_DEMO"},
  };
  const std::vector<TMission>& Missions = BuiltCatalogue().Missions;
  for (size_t M = 0; M < Missions.size(); ++M) {
    SCOPED_TRACE("mission " + std::to_string(M));
    // All positions are collected, not just the first, so that a second JUMP anywhere in the
    // mission fails the comparison. Mission 0 has 9 steps and must give exactly the list {7}.
    std::vector<size_t> Jumps;
    for (size_t S = 0; S < Missions[M].size(); ++S)
      if (Missions[M][S].Kind == "JUMP") Jumps.push_back(S);
    if (Cases[M].Jump) {
      // The progress is stored just before the end, so dying earlier does not advance it.
      ASSERT_EQ(Jumps, std::vector<size_t>{Missions[M].size() - 2});
      EXPECT_EQ(Missions[M][Jumps[0]].Number, *Cases[M].Jump);
    } else {
      EXPECT_TRUE(Jumps.empty());
    }
    EXPECT_EQ(Missions[M].back().Kind, Cases[M].End);
  }
}

TEST(Catalogue, SceneryOfTheLastMission) {
  // CloudAlpha, CloudKind, CloudAlphaRange, TerrainKind, TerrainCount, ScrollSpeed. Steps
  // not listed keep the scenery: ApplyScenery false and all six values zero.
  using TSix = std::array<int32_t, 6>;
  // The key is the step number, so the changes of scenery can be listed without rows for the steps
  // in between.
  const std::map<size_t, TSix> Rows = {
      {0, {200, 0, 50, 3, 100, 13}}, {3, {100, 2, 50, 2, 100, 14}}, {5, {100, 0, 50, 0, 75, 15}},
      {7, {100, 0, 50, 0, 50, 15}},  {9, {100, 0, 25, 0, 25, 16}},  {11, {150, 0, 60, 0, 50, 16}},
  };
  const TMission& M = BuiltCatalogue().Missions[5];
  for (size_t S = 0; S < M.size(); ++S) {
    const TMissionStep& P = M[S];
    const auto Listed = Rows.find(S);
    // Fails both for a listed step that does not apply its scenery and for an unlisted one that
    // does.
    EXPECT_EQ(P.ApplyScenery, Listed != Rows.end()) << "step " << S;
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, and
    // the commas would split the list into several macro arguments.
    EXPECT_EQ((TSix{P.CloudAlpha, P.CloudKind, P.CloudAlphaRange, P.TerrainKind, P.TerrainCount,
                    P.ScrollSpeed}),
              Listed != Rows.end() ? Listed->second : TSix{})
        << "step " << S;
  }
}

TEST(Catalogue, NoStepStartsEntered) {
  const std::vector<TMission>& Missions = BuiltCatalogue().Missions;
  for (size_t M = 0; M < Missions.size(); ++M)
    for (size_t S = 0; S < Missions[M].size(); ++S)
      EXPECT_FALSE(Missions[M][S].Started) << "mission " << M << " step " << S;
}

// Sets only the two fields that the scripts below vary, and leaves the others at their defaults.
TMissionStep Step(const char* Kind, int32_t Duration) {
  TMissionStep S;
  S.Kind = Kind;
  S.Duration = Duration;
  return S;
}

TEST(Catalogue, CheckMissionAcceptsTheCampaignAndTimedEnds) {
  const std::vector<TMission>& Missions = BuiltCatalogue().Missions;
  for (size_t M = 0; M < Missions.size(); ++M) EXPECT_NO_THROW(CheckMission(Missions[M], M));
  EXPECT_NO_THROW(CheckMission({Step("", 1), Step("END", 0)}, 0));
  // A step with Duration 0 is accepted further up in a script. What counts is the step just before
  // the end, here the ATTACK with 500.
  EXPECT_NO_THROW(CheckMission({Step("", 0), Step("ATTACK", 500), Step("END_DEMO", 10000)}, 0));
}

// The scripts fail on an empty list, on a last step that is not an end, or on the step before the
// end being absent or untimed. Steps count from zero, so a script of two steps is refused at step
// 1 for its last one.
TEST(Catalogue, CheckMissionRejectsScriptsTheRunnerCannotLeave) {
  struct Case {
    const char* What;
    TMission Mission;
    const char* Message;  // names the mission (index 7) and the step
  };
  const Case Cases[] = {
      {"no steps", {}, "Mission 7 has no steps"},
      {"no end", {Step("", 1000), Step("JUMP", 1)}, "Mission 7, step 1: the last step is \"JUMP\""},
      {"plain last step", {Step("", 1000)}, "Mission 7, step 0: the last step is \"\""},
      {"kinds are case-sensitive", {Step("", 1), Step("end", 0)}, "Mission 7, step 1"},
      {"end in the middle only", {Step("", 1), Step("END", 0), Step("", 1)}, "Mission 7, step 2"},
      {"end with nothing before it", {Step("END", 0)}, "Mission 7, step 0: the closing step"},
      {"untimed step before END", {Step("", 1), Step("JUMP", 0), Step("END", 0)},
       "Mission 7, step 1: Duration 0"},
      {"untimed step before END_DEMO", {Step("", 0), Step("END_DEMO", 10000)},
       "Mission 7, step 0: Duration 0"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.What);
    try {
      // The index is passed in only for the message; 7 shows that the number printed is the one
      // given.
      CheckMission(K.Mission, 7);
      ADD_FAILURE() << "accepted";
    } catch (const std::logic_error& E) {
      // Only part of the text is compared, so the wording after it may change. An exception of
      // another type is not caught here and fails the test.
      EXPECT_THAT(E.what(), HasSubstr(K.Message));
    }
  }
}

}  // namespace
}  // namespace korvala
