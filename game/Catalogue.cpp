/*
 * Turns tables of UTF-8 literals into the campaign's Windows-1257 mails and mission scripts, and
 * refuses a script that could not reach its end. BuildCatalogue writes the content as rows, Mail
 * and Script convert those rows into the stored types, and CheckMission then goes over each
 * finished script. The parts refer to each other by position: an answer's Mission is an index into
 * the mission list, so the order of the push_back calls is part of the data, and a mission
 * inserted in the middle would shift what the answers select.
 */
#include "game/Catalogue.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "text/Win1257.h"

namespace korvala {
namespace {

// Source form of a TMailAnswer: views of string literals, so nothing is copied until Mail builds
// the stored answer.
struct TAnswerRow {
  std::string_view Text;  // UTF-8
  std::string_view Action;
  int32_t Mission;
};

// Builds one stored mail from literals. Subject, body and reply texts pass through W1257; the
// answers keep the order in which they are written.
TMail Mail(std::string_view Subject, std::string_view Body,
           std::initializer_list<TAnswerRow> Answers) {
  TMail Result{W1257(Subject), W1257(Body), {}};
  // Action is copied byte for byte, because it is a keyword such as "BRIEF" and not shown text.
  for (const TAnswerRow& Answer : Answers)
    Result.Answers.push_back({W1257(Answer.Text), std::string(Answer.Action), Answer.Mission});
  return Result;
}

// The six scenery values in field order.
struct TScenery {
  // Rows fill these by position and all six are int32_t, so two exchanged numbers still compile.
  // TScenery{200, 1, 55, 0, 100, 4} means CloudAlpha 200, CloudKind 1, CloudAlphaRange 55,
  // TerrainKind 0, TerrainCount 100, ScrollSpeed 4. The type is local here; the TScenery that
  // RunEnemies takes, with its FScrollSpeed, is a different one.
  int32_t CloudAlpha, CloudKind, CloudAlphaRange, TerrainKind, TerrainCount, ScrollSpeed;
};
constexpr std::nullopt_t NoScenery = std::nullopt;  // the step leaves the scenery as it is

// One script line: scenery, ticker text (UTF-8), kind, number, enemy kinds, duration, groups.
struct TStepRow {
  // Optional because 0 is a real setting, as in TerrainKind 0, and so cannot stand for "no
  // change".
  std::optional<TScenery> Scenery;
  std::string_view Text;
  std::string_view Kind;
  int32_t Number;
  int32_t EnemyKinds;
  int32_t Duration;
  std::vector<TSpawnGroup> Groups;
};

// Converts rows to steps one for one, so a row's position is the step number that CheckMission
// reports.
TMission Script(std::initializer_list<TStepRow> Rows) {
  TMission Mission;
  Mission.reserve(Rows.size());
  for (const TStepRow& Row : Rows) {
    // The new step starts with the defaults of TMissionStep, and what is not assigned below keeps
    // them: Started stays false. The reference is used only before the next emplace_back.
    TMissionStep& Step = Mission.emplace_back();
    // A copy, since the elements of an initializer_list are const and cannot be moved from.
    Step.Groups = Row.Groups;
    // Without scenery the six values stay 0 and ApplyScenery stays false, and that flag is what
    // tells such a step from one that really sets zeros.
    if (Row.Scenery) {
      const TScenery& S = *Row.Scenery;
      Step.CloudAlpha = S.CloudAlpha;
      Step.CloudKind = S.CloudKind;
      Step.CloudAlphaRange = S.CloudAlphaRange;
      Step.TerrainKind = S.TerrainKind;
      Step.TerrainCount = S.TerrainCount;
      Step.ScrollSpeed = S.ScrollSpeed;
      Step.ApplyScenery = true;
    }
    Step.Text = W1257(Row.Text);
    // Copied unconverted: Kind is compared exactly, as in CheckMission.
    Step.Kind = std::string(Row.Kind);
    Step.Number = Row.Number;
    Step.EnemyKinds = Row.EnemyKinds;
    Step.Duration = Row.Duration;
  }
  return Mission;
}

}  // namespace

// Replaces both lists and then checks the scripts. For example, mail 1 offers "Rietumus" with
// mission 1 and "Dienvidus" with mission 2, and both scripts carry a JUMP to 2. An exception from
// a check leaves the lists already replaced.
void BuildCatalogue(std::vector<TMail>& Mails, std::vector<TMission>& Missions) {
  // Bodies are split into literals at sentence ends; a space closing one literal or opening
  // the next belongs to the text.
  Mails = {
      Mail("Vienkārša darbadiena",
           "Lido ikdienas apgaitā ap savu ziemeļu teritoriju un iznīcini iebrucējus. "
           "Nepārtērē ložu krājumus. Esi piesardzīgs. "
           "Ienaidnieki sen nav veikuši lielus uzbrukumus.",
           {{"Viss būs labi. Dodos pildīt misiju!", "BRIEF", 0}}),
      Mail("Robežposts",
           "Pēc vakardienas mēs redzam, ka pretinieki ir sākuši uzbrukt. "
           "Mums nepieciešams nosargāt smilšainos rietumus un klinšaino dienvidu puses. "
           "No klinšainajiem dienvidiem gaidāms spēcīgāks pretinieku uzbrukums, "
           "bet rietumos visu apgrūtinās laikapstākļi, kaut arī ienaidnieki tur būs mazāk. "
           "Kuru pusi tu aizsargāsi?",
           {{"Rietumus", "BRIEF", 1}, {"Dienvidus", "BRIEF", 2}}),
      Mail("Slepenais darijums",
           "Rietumu pusē manāma kravnesības lidmašīnu lidojumi. "
           "Šķiet, viņi kaut ko cenšas pārvest uz savām militārajām bāzēm."
           " Tavs uzdevums viņus apturēt. Laikapstākļi šķiet mierīgi.",
           {{"Dodos", "BRIEF", 3}}),
      Mail("Robežkontrole",
           "Tavs uzdevums ir apsekot centrālobjekta robežas no dienvidiem līdz austrumiem."
           " Austrumos iespējama ļoti spēcīga migla.",
           {{"Dodos", "BRIEF", 4}}),
      Mail("Neiespējamā misija",
           "Pretinieki dod spēcīgus triecienus mūsu robežām. "
           "Neliela pretestība ir pie klinšainās dienvidu robežas. "
           "Jūtama pretestība arī pie sniegotajiem austrumiem. "
           " Ziemeļos mūsējie visi notriekti. Nespējam tikt galā. "
           "Nepieciešama tava palīdzība. ",
           {{"Dodos", "BRIEF", 5}}),
  };

  // Columns: scenery (CloudAlpha, CloudKind, CloudAlphaRange, TerrainKind, TerrainCount,
  // ScrollSpeed), Text, Kind, Number, EnemyKinds, Duration, Groups (EnemyKind, Count).
  Missions.clear();
  // 0: the northern patrol; the only script with fixed enemy groups.
  Missions.push_back(Script({
      {TScenery{100, 0, 20, 0, 100, 5}, "Uzmanam teritoriju", "", 0, 0, 5000, {}},
      {NoScenery, "", "ATTACK", 2000, 0, 20000, {}},
      {NoScenery, "", "", 5, 0, 3000, {{0, 5}}},
      {NoScenery, "", "", 0, 0, 4000, {{0, 5}}},
      {NoScenery, "", "", 12, 0, 7000, {{3, 2}, {2, 5}}},
      {NoScenery, "", "ATTACK", 1000, 1, 20000, {}},
      {NoScenery, "Pievec atlikušos un laidies lejā", "", 0, 0, 5000, {}},
      {NoScenery, "", "JUMP", 1, 0, 1, {}},
      {NoScenery, "", "END", 0, 0, 0, {}},
  }));
  // 1: west, into worsening weather.
  Missions.push_back(Script({
      {TScenery{100, 0, 20, 0, 100, 5}, "Lidojam no ziemeļiem uz rietumiem", "", 0, 0, 3000, {}},
      {TScenery{200, 1, 55, 0, 100, 4}, "Laikapstākļi pasliktinās", "", 0, 0, 4000, {}},
      {TScenery{230, 1, 22, 1, 255, 3}, "Rietumi", "", 0, 0, 4000, {}},
      {NoScenery, "Lūk, jau pretinieki.", "", 0, 0, 2000, {}},
      {NoScenery, "", "ATTACK", 1000, 2, 20000, {}},
      {NoScenery, "", "ATTACK", 700, 3, 20000, {}},
      {NoScenery, "Vēl dzīvs? Laidies vien lejā.", "", 0, 0, 8000, {}},
      {NoScenery, "", "JUMP", 2, 0, 1, {}},
      {NoScenery, "", "END", 0, 0, 0, {}},
  }));
  // 2: south, the other answer to mail 1; it leads on to the same mail.
  Missions.push_back(Script({
      {TScenery{100, 0, 20, 0, 100, 5}, "Lidojam no ziemeļiem uz dienvidiem", "", 0, 0, 3000, {}},
      {TScenery{50, 1, 50, 2, 100, 6}, "Dienvidi", "", 0, 0, 4000, {}},
      {NoScenery, "Tuvojas ienaidnieki", "", 0, 0, 2000, {}},
      {NoScenery, "", "ATTACK", 700, 2, 20000, {}},
      {NoScenery, "", "ATTACK", 700, 3, 20000, {}},
      {NoScenery, "", "ATTACK", 500, 0, 15000, {}},
      {NoScenery, "", "ATTACK", 100, 0, 10000, {}},
      {NoScenery, "", "", 0, 0, 20000, {}},
      {NoScenery, "Laidies vien lejā.", "", 0, 0, 5000, {}},
      {NoScenery, "", "JUMP", 2, 0, 1, {}},
      {NoScenery, "", "END", 0, 0, 0, {}},
  }));
  // 3: from the south to the west.
  Missions.push_back(Script({
      {TScenery{50, 1, 50, 2, 100, 8}, "Lidojam no dienvidiem uz rietumiem", "", 0, 0, 4000, {}},
      {TScenery{100, 1, 100, 2, 100, 9}, "", "", 0, 0, 3000, {}},
      {TScenery{150, 1, 100, 1, 100, 9}, "Rietumi", "", 0, 0, 3000, {}},
      {NoScenery, "Lūk arī pretinieki", "", 0, 0, 3000, {}},
      {NoScenery, "", "ATTACK", 700, 4, 20000, {}},
      {NoScenery, "", "ATTACK", 700, 1, 5000, {}},
      {NoScenery, "", "ATTACK", 700, 4, 20000, {}},
      {NoScenery, "", "ATTACK", 1200, 0, 15000, {}},
      {NoScenery, "Laidies vien lejā.", "", 0, 0, 5000, {}},
      {NoScenery, "", "JUMP", 3, 0, 1, {}},
      {NoScenery, "", "END", 0, 0, 0, {}},
  }));
  // 4: from the west to the foggy east.
  Missions.push_back(Script({
      {TScenery{150, 1, 100, 1, 100, 10}, "Rietumi", "", 0, 0, 3000, {}},
      {NoScenery, "Pretinieki", "", 0, 0, 3000, {}},
      {NoScenery, "", "ATTACK", 700, 4, 5000, {}},
      {TScenery{150, 0, 100, 3, 100, 11}, "", "", 0, 0, 3000, {}},
      {NoScenery, "", "ATTACK", 700, 4, 10000, {}},
      {TScenery{200, 0, 50, 3, 100, 12}, "Austrumi", "", 0, 0, 3000, {}},
      {NoScenery, "", "ATTACK", 700, 4, 60000, {}},
      {NoScenery, "Laidies vien lejā.", "", 0, 0, 5000, {}},
      {NoScenery, "", "JUMP", 4, 0, 1, {}},
      {NoScenery, "", "END", 0, 0, 0, {}},
  }));
  // 5: east, south and north; the last mission, without a progress step.
  Missions.push_back(Script({
      {TScenery{200, 0, 50, 3, 100, 13}, "Austrumi", "", 0, 0, 3000, {}},
      {NoScenery, "Pretinieki", "", 0, 0, 3000, {}},
      {NoScenery, "", "ATTACK", 700, 3, 20000, {}},
      {TScenery{100, 2, 50, 2, 100, 14}, "Dienvidi", "", 0, 0, 3000, {}},
      {NoScenery, "", "ATTACK", 700, 4, 10000, {}},
      {TScenery{100, 0, 50, 0, 75, 15}, "Ziemeļi", "", 0, 0, 1000, {}},
      {NoScenery, "", "ATTACK", 700, 3, 1000, {}},
      {TScenery{100, 0, 50, 0, 50, 15}, "", "", 0, 0, 10000, {}},
      {NoScenery, "", "ATTACK", 700, 1, 20000, {}},
      {TScenery{100, 0, 25, 0, 25, 16}, "", "", 0, 0, 1000, {}},
      {NoScenery, "", "ATTACK", 700, 2, 20000, {}},
      {TScenery{150, 0, 60, 0, 50, 16}, "", "", 0, 0, 1000, {}},
      {NoScenery, "", "ATTACK", 700, 2, 20000, {}},
      {NoScenery, "Nu nošauj tos pārējos!", "", 0, 0, 20000, {}},
      {NoScenery, "", "END_DEMO", 0, 0, 10000, {}},
  }));

  for (size_t I = 0; I < Missions.size(); ++I) CheckMission(Missions[I], I);
}

// Looks only at the end of the script: it must have steps, close with an end step, and have a
// timed step before that one. Returns silently when all three hold.
void CheckMission(const TMission& Mission, size_t Index) {
  const std::string Name = "Mission " + std::to_string(Index);
  if (Mission.empty())
    throw std::logic_error(Name +
                           " has no steps; it must close with an \"END\" or \"END_DEMO\" step.");
  // Needs the empty test above: size() is unsigned, so 0 - 1 would wrap to a huge index.
  const size_t Last = Mission.size() - 1;
  // Each call throws, so the checks after a failed one do not run. The later ones count on that:
  // Last - 1 is reached only when Last is at least 1.
  const auto Fail = [&Name](size_t Step, const std::string& What) {
    throw std::logic_error(Name + ", step " + std::to_string(Step) + ": " + What);
  };
  const std::string& Kind = Mission[Last].Kind;
  if (Kind != "END" && Kind != "END_DEMO")
    Fail(Last, "the last step is \"" + Kind + "\", not \"END\" or \"END_DEMO\".");
  // The runner acts on an end step only in the frame in which an earlier step's time runs out.
  if (Last == 0) Fail(Last, "the closing step needs a timed step before it.");
  // This is why the JUMP rows have Duration 1. Mission 0 has nine steps, so Last is 8 and step 7,
  // its JUMP, is tested here; with Duration 0 the script would be refused.
  if (Mission[Last - 1].Duration == 0)
    Fail(Last - 1, "Duration 0 before the closing step; the mission would never end.");
}

}  // namespace korvala
