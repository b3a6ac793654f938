// Every field of every state struct is named by its visit, once: a field added to a
// struct and forgotten in its visit would silently be neither recorded, digested nor
// compared. The fields are counted from the struct's aggregate initialisation, so the
// count follows the struct's declaration without being written down again.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "game/State.h"

namespace korvala {
namespace {

// Converts to the type of any field; declared only, for unevaluated use.
struct TAnyField {
  template <typename T>
  operator T() const;
};

// Converts to any class type: counts the members of an aggregate of structs, where an
// initialiser that also converts to a number would be ambiguous for a class built from one.
struct TAnyMember {
  template <typename T>
    requires std::is_class_v<T>
  operator T() const;
};

// The most initialisers of kind TProbe that aggregate T can be braced from.
template <typename TProbe, typename T, typename... TGiven>
constexpr size_t BracedCount() {
  if constexpr (requires { T{TGiven{}..., TProbe{}}; }) {
    return BracedCount<TProbe, T, TGiven..., TProbe>();
  } else {
    return sizeof...(TGiven);
  }
}

// The number of fields of aggregate T, and of members of an aggregate of structs.
template <typename T>
constexpr size_t FieldCount() {
  return BracedCount<TAnyField, T>();
}
template <typename T>
constexpr size_t MemberCount() {
  return BracedCount<TAnyMember, T>();
}

// A visitor that notes where each visited field lies; lists and tables count as one
// field each (their elements are visited by their own records' visits).
class TFieldNotes {
 public:
  std::vector<const void*> Places;

  void I32(int32_t& V) { Note(&V); }
  void U32(uint32_t& V) { Note(&V); }
  void Bool(bool& V) { Note(&V); }
  void F64(double& V) { Note(&V); }
  void Str(std::string& V) { Note(&V); }
  template <typename T>
  void Unrecorded(T& V) { Note(&V); }
  template <typename T, typename TFields, typename TLive = bool>
  void List(std::vector<T>& V, TFields&&, TLive = {}) { Note(&V); }
  template <typename T, size_t N, typename TFields>
  void Array(std::array<T, N>& V, TFields&&) { Note(&V); }
  void Flags(std::vector<TMission>& V) { Note(&V); }
  void Random(TRandom& V) { Note(&V); }
  template <typename TFields>
  void Group(int, const char*, TFields&& Fields) {
    Fields();
  }

 private:
  void Note(const void* P) { Places.push_back(P); }
};

// Runs every visit of a T and checks that together they name each of its fields once.
template <typename T, typename... TVisits>
void ExpectEveryFieldVisited(const char* Name, TVisits... Visits) {
  T Object{};
  TFieldNotes Notes;
  (Visits(Object, Notes), ...);
  std::vector<const void*> Places = Notes.Places;
  std::sort(Places.begin(), Places.end());
  EXPECT_EQ(std::adjacent_find(Places.begin(), Places.end()), Places.end()) << Name << ": a field visited twice";
  const auto* Begin = reinterpret_cast<const unsigned char*>(&Object);
  for (const void* P : Places) {
    const auto* At = static_cast<const unsigned char*>(P);
    EXPECT_TRUE(At >= Begin && At < Begin + sizeof(T)) << Name << ": a visit names something outside it";
  }
  EXPECT_EQ(Places.size(), FieldCount<T>()) << Name << ": a field is missing from its visit";
}

constexpr auto Visit = [](auto& Object, auto& IO) { Object.Visit(IO); };

// The state's one visit names every field of every struct it holds once, whichever
// group of the stream the field is written in.
TEST(StateVisitTest, TheStatesVisitNamesEachFieldOfEachStructOnce) {
  TGameState State;
  TFieldNotes Notes;
  State.Visit(Notes);
  std::vector<const void*> Places = Notes.Places;
  std::sort(Places.begin(), Places.end());
  EXPECT_EQ(std::adjacent_find(Places.begin(), Places.end()), Places.end()) << "a field visited twice";

  size_t Named = 0;
  const auto Expect = [&](const auto& Member, const char* Name, size_t Fields) {
    const auto* Begin = reinterpret_cast<const unsigned char*>(&Member);
    const auto Inside = static_cast<size_t>(std::count_if(Places.begin(), Places.end(), [&](const void* P) {
      const auto* At = static_cast<const unsigned char*>(P);
      return At >= Begin && At < Begin + sizeof Member;
    }));
    EXPECT_EQ(Inside, Fields) << Name << ": a field is missing from the visit";
    Named += Inside;
  };
  const auto ExpectStruct = [&](const auto& Member, const char* Name) {
    Expect(Member, Name, FieldCount<std::remove_cvref_t<decltype(Member)>>());
  };
  ExpectStruct(State.Flow, "TFlow");
  ExpectStruct(State.Menus, "TMenuState");
  ExpectStruct(State.Settings, "TSettings");
  ExpectStruct(State.Campaign, "TCampaign");
  ExpectStruct(State.Waves, "TWaveTiming");
  ExpectStruct(State.Pilot, "TPilot");
  ExpectStruct(State.Score, "TScore");
  ExpectStruct(State.Scenery, "TScenery");
  ExpectStruct(State.Shake, "TShake");
  ExpectStruct(State.Hud, "THud");
  Expect(State.Random, "TRandom", 1);
  ExpectStruct(State.Mission.Runner, "TRunner");
  ExpectStruct(State.Mission.Player, "TPlayerState");
  ExpectStruct(State.Mission.Hostiles, "THostiles");
  ExpectStruct(State.Mission.Effects, "TEffects");
  EXPECT_EQ(Named, Places.size()) << "a visit names something outside the state's structs";
}
// Every member of the state is checked above.
static_assert(MemberCount<TGameState>() == 12);
static_assert(MemberCount<TMissionState>() == 4);

TEST(StateVisitTest, EveryRecordVisitsEachOfItsFieldsOnce) {
  ExpectEveryFieldVisited<TGun>("TGun", Visit);
  ExpectEveryFieldVisited<TShot>("TShot", Visit);
  ExpectEveryFieldVisited<TEnemy>("TEnemy", Visit);
  ExpectEveryFieldVisited<TEnemyShot>("TEnemyShot", Visit);
  ExpectEveryFieldVisited<TBonus>("TBonus", Visit);
  ExpectEveryFieldVisited<TExplosion>("TExplosion", Visit);
  ExpectEveryFieldVisited<TSmokePuff>("TSmokePuff", Visit);
  ExpectEveryFieldVisited<TDebris>("TDebris", Visit);
  ExpectEveryFieldVisited<TTerrainPatch>("TTerrainPatch", Visit);
  ExpectEveryFieldVisited<TCloud>("TCloud", Visit);
}

// The check itself: fields of every kind are counted, and a forgotten or doubled one
// is reported.
struct TThree {
  int32_t A = 0;
  std::vector<int32_t> B;
  bool C = false;
};
static_assert(FieldCount<TThree>() == 3);
static_assert(FieldCount<TScenery>() == 9);  // tables of records count once

struct TForgets {
  int32_t A = 0;
  int32_t B = 0;
  template <typename TIO>
  void Visit(TIO& IO) { IO.I32(A); }
};
struct TDoubles {
  int32_t A = 0;
  int32_t B = 0;
  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(A);
    IO.I32(A);
  }
};

TEST(StateVisitTest, AForgottenOrDoubledFieldIsReported) {
  EXPECT_NONFATAL_FAILURE(ExpectEveryFieldVisited<TForgets>("TForgets", Visit), "missing from its visit");
  EXPECT_NONFATAL_FAILURE(ExpectEveryFieldVisited<TDoubles>("TDoubles", Visit), "visited twice");
}

}  // namespace
}  // namespace korvala
