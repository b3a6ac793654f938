#include "shell/GameState.h"

#include <stdexcept>
#include <type_traits>

#include "base/Bits.h"

namespace korvala {

namespace {

// Writes the stream. Field functions take references so that one field list serves
// writing, reading and digesting; the writer only reads them.
class TStateWriter {
 public:
  explicit TStateWriter(std::vector<uint8_t>& Out) : FOut(Out) {}

  template <typename TFields>
  void Group(int Id, const char*, TFields&& Fields) {
    FOut.push_back(static_cast<uint8_t>(Id));
    const size_t At = FOut.size();
    Put(0, 4);
    Fields();
    const auto Length = static_cast<uint32_t>(FOut.size() - At - 4);
    for (int i = 0; i < 4; ++i) FOut[At + i] = static_cast<uint8_t>(Length >> (8 * i));
  }
  void I32(int32_t& V) { Put(static_cast<uint32_t>(V), 4); }
  void U32(uint32_t& V) { Put(V, 4); }
  void Bool(bool& V) { FOut.push_back(V ? 1 : 0); }
  void F64(double& V) { Put(BitCast<uint64_t>(V), 8); }
  void Random(TRandom& V) { Put(V.Seed(), 4); }
  template <typename T>
  void Unrecorded(T&) {}
  void Str(std::string& V) {
    Put(V.size(), 4);
    FOut.insert(FOut.end(), V.begin(), V.end());
  }
  // A list: its length, then each element's fields. Live tells the digest which
  // entries the game still works on; the stream holds them all.
  template <typename T, typename TFields, typename TLive = bool>
  void List(std::vector<T>& V, TFields&& Fields, TLive = {}) {
    Put(V.size(), 4);
    for (T& E : V) Fields(E);
  }
  template <typename T, size_t N, typename TFields>
  void Array(std::array<T, N>& V, TFields&& Fields) {
    Put(N, 4);
    for (T& E : V) Fields(E);
  }
  // The entered flags of every step of every mission.
  void Flags(std::vector<TMission>& Missions) {
    Put(Missions.size(), 4);
    for (TMission& M : Missions) {
      Put(M.size(), 4);
      for (TMissionStep& S : M) Bool(S.Started);
    }
  }

 private:
  void Put(uint64_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i) FOut.push_back(static_cast<uint8_t>(V >> (8 * i)));
  }
  std::vector<uint8_t>& FOut;
};

// Reads the stream, trusting no length: every count is checked against the bytes left
// in its group before anything is allocated.
class TStateReader {
 public:
  TStateReader(const uint8_t* Data, size_t Size) : FIn(Data, Size, "game state", "the stream ends early") {}

  bool AtEnd() const { return FIn.AtEnd(); }
  [[noreturn]] void Fail(const std::string& What) const { FIn.Bad(What); }

  template <typename TFields>
  void Group(int Id, const char* Name, TFields&& Fields) {
    if (FIn.U8() != Id) Fail(std::string("expected the ") + Name + " group");
    const uint32_t Length = Get(4);
    if (Length > FIn.Left()) Fail(std::string("the ") + Name + " group is cut short");
    const uint8_t* Outer = FIn.Narrow(Length);
    Fields();
    if (!FIn.AtEnd()) Fail(std::string("the ") + Name + " group has bytes left over");
    FIn.Widen(Outer);
  }
  void I32(int32_t& V) { V = static_cast<int32_t>(Get(4)); }
  void U32(uint32_t& V) { V = Get(4); }
  void Bool(bool& V) {
    const uint8_t B = FIn.U8();
    if (B > 1) Fail("a flag is neither 0 nor 1");
    V = B != 0;
  }
  void F64(double& V) { V = BitCast<double>(FIn.LE(8)); }
  void Random(TRandom& V) { V.SetSeed(Get(4)); }
  void Str(std::string& V) { V = FIn.Text(FIn.Count()); }
  template <typename T>
  void Unrecorded(T&) {}
  template <typename T, typename TFields, typename TLive = bool>
  void List(std::vector<T>& V, TFields&& Fields, TLive = {}) {
    const uint32_t N = FIn.Count();  // every element takes at least one byte
    V.assign(N, T{});
    for (T& E : V) Fields(E);
  }
  template <typename T, size_t N, typename TFields>
  void Array(std::array<T, N>& V, TFields&& Fields) {
    if (Get(4) != N) Fail("a fixed table has the wrong length");
    for (T& E : V) Fields(E);
  }
  void Flags(std::vector<TMission>& Missions) {
    const uint32_t Count1 = FIn.Count();
    for (uint32_t m = 0; m < Count1; ++m) {
      const uint32_t Steps = FIn.Count();
      for (uint32_t s = 0; s < Steps; ++s) {
        bool Started = false;
        Bool(Started);
        if (m < Missions.size() && s < Missions[m].size()) Missions[m][s].Started = Started;
      }
    }
  }

 private:
  uint32_t Get(int Bytes) { return static_cast<uint32_t>(FIn.LE(Bytes)); }
  TByteReader FIn;
};

// Digests each group without a stream: one word per field. A list's finished entries
// (those its Live test refuses) never change again during a mission, so the entries
// before the first live one are passed over from frame to frame by a cursor, and the
// digest holds the list's length, the cursor and every live entry with its index. The
// lists only grow during a mission, so this keeps a frame's digest to the entries in play.
class TStateHasher {
 public:
  TStateHasher(TGroupDigests& Out, TDigestCursors* Cursors) : FOut(Out), FCursors(Cursors) {}

  template <typename TFields>
  void Group(int Id, const char*, TFields&& Fields) {
    FDigest = TDigest{};
    Fields();
    FOut[static_cast<size_t>(Id)] = FDigest.Value();
  }
  void I32(int32_t& V) { FDigest.Word(static_cast<uint32_t>(V)); }
  void U32(uint32_t& V) { FDigest.Word(V); }
  void Bool(bool& V) { FDigest.Word(V ? 1 : 0); }
  void F64(double& V) { FDigest.Word(BitCast<uint64_t>(V)); }
  void Random(TRandom& V) { FDigest.Word(V.Seed()); }
  template <typename T>
  void Unrecorded(T&) {}
  void Str(std::string& V) {
    FDigest.Word(V.size());
    FDigest.Bytes(reinterpret_cast<const uint8_t*>(V.data()), V.size());
  }
  template <typename T, typename TFields, typename TLive = bool>
  void List(std::vector<T>& V, TFields&& Fields, TLive Live = {}) {
    FDigest.Word(V.size());
    if constexpr (std::is_same_v<TLive, bool>) {
      for (T& E : V) Fields(E);
    } else {
      size_t Local = 0;
      // Each list has its own cursor, by its place in the stream.
      if (FCursors && FList == FCursors->Finished.size()) FCursors->Finished.push_back(0);
      size_t& Cursor = FCursors ? FCursors->Finished[FList++] : Local;
      if (Cursor > V.size()) Cursor = 0;  // the list was emptied by a new mission
      while (Cursor < V.size() && !Live(V[Cursor])) ++Cursor;
      FDigest.Word(Cursor);
      for (size_t i = Cursor; i < V.size(); ++i) {
        if (!Live(V[i])) continue;
        FDigest.Word(i);
        Fields(V[i]);
      }
    }
  }
  template <typename T, size_t N, typename TFields>
  void Array(std::array<T, N>& V, TFields&& Fields) {
    for (T& E : V) Fields(E);
  }
  void Flags(std::vector<TMission>& Missions) {
    for (TMission& M : Missions) {
      FDigest.Word(M.size());
      for (TMissionStep& S : M) FDigest.Word(S.Started ? 1 : 0);
    }
  }

 private:
  TGroupDigests& FOut;
  TDigestCursors* FCursors;
  size_t FList = 0;
  TDigest FDigest;
};

// Takes the groups' names from the visit and passes over their fields.
class TGroupNamer {
 public:
  std::array<const char*, sgStateGroups> Names{};

  template <typename TFields>
  void Group(int Id, const char* Name, TFields&&) {
    Names[static_cast<size_t>(Id)] = Name;
  }
  template <typename... T>
  void I32(T&&...) {}
  template <typename... T>
  void U32(T&&...) {}
  template <typename... T>
  void Bool(T&&...) {}
  template <typename... T>
  void F64(T&&...) {}
  template <typename... T>
  void Random(T&&...) {}
  template <typename... T>
  void Str(T&&...) {}
  template <typename... T>
  void Unrecorded(T&&...) {}
  template <typename... T>
  void List(T&&...) {}
  template <typename... T>
  void Array(T&&...) {}
  template <typename... T>
  void Flags(T&&...) {}
};

}  // namespace

const char* StateGroupName(int Group) {
  static const std::array<const char*, sgStateGroups> Names = [] {
    TGroupNamer Namer;
    TGameState State;
    State.Visit(Namer);
    return Namer.Names;
  }();
  return Group >= 0 && Group < sgStateGroups ? Names[static_cast<size_t>(Group)] : "?";
}

TSettings SettingsOfState(const uint8_t* Data, size_t Size) {
  TGameState State;
  ReadGameState(State, Data, Size);
  return State.Settings;
}

uint64_t TDigest::Value() const {
  TDigest Copy = *this;
  if (Copy.FFill != 0) Copy.Mix(Copy.FWord ^ (uint64_t{0xA5} << 56));
  Copy.Mix(FLength + static_cast<uint64_t>(FFill));
  Copy.Mix(0x2545F4914F6CDD1Dull);
  return Copy.FHash;
}

uint64_t DigestOf(const uint8_t* Data, size_t Size) {
  TDigest D;
  D.Bytes(Data, Size);
  return D.Value();
}

// The visitor takes the state as mutable so that one field list serves all three uses;
// writing and digesting leave every field as it was.
void WriteGameState(const TGameState& State, std::vector<uint8_t>& Out) {
  TStateWriter Writer(Out);
  const_cast<TGameState&>(State).Visit(Writer);
}

void ReadGameState(TGameState& State, const uint8_t* Data, size_t Size) {
  TStateReader Reader(Data, Size);
  State.Visit(Reader);
  if (!Reader.AtEnd()) Reader.Fail("bytes follow its last group");
}

void DigestGameState(const TGameState& State, TGroupDigests& Out, TDigestCursors* Cursors) {
  TStateHasher Hasher(Out, Cursors);
  const_cast<TGameState&>(State).Visit(Hasher);
}

}  // namespace korvala
