// The input component: 36 input states (up, down, left, right, button 1..32), each
// held while any of its keys is held, or while a game controller holds it. Update reads the keyboard once per drawn frame;
// while the window is not active every state reads as released.
#pragma once

#include <array>
#include <cstdint>

namespace korvala {

// Physical keys, by USB HID usage (the same numbers as SDL scancodes).
enum TKey : uint16_t {
  keyH = 11, keyJ = 13, keyK = 14, keyL = 15, keyX = 27, keyZ = 29,
  keyReturn = 40, keyEscape = 41, keySpace = 44, keyF2 = 59,
  keyRight = 79, keyLeft = 80, keyDown = 81, keyUp = 82,
  keyKP2 = 90, keyKP4 = 92, keyKP6 = 94, keyKP8 = 96,
  keyCount = 512,
};

enum TDXInputState : uint8_t {
  isUp, isDown, isLeft, isRight,
  isButton1, isButton2, isButton3, isButton4, isButton5, isButton6, isButton7, isButton8,
  isButton9, isButton10, isButton11, isButton12, isButton13, isButton14, isButton15,
  isButton16, isButton17, isButton18, isButton19, isButton20, isButton21, isButton22,
  isButton23, isButton24, isButton25, isButton26, isButton27, isButton28, isButton29,
  isButton30, isButton31, isButton32,
  isStateCount,
};

// Where the component reads keys from.
class IKeySource {
 public:
  virtual ~IKeySource() = default;
  virtual bool KeyHeld(uint16_t Key) const = 0;  // any thread
  virtual bool Active() const = 0;               // the window has keyboard focus
  // States held by other devices (game controllers), bit n for state n; any thread.
  virtual uint64_t HeldStates() const { return 0; }
};

class TDXInput {
 public:
  static constexpr int KeySlots = 3;
  using TKeySlots = std::array<uint16_t, KeySlots>;  // 0 is an empty slot

  explicit TDXInput(const IKeySource& Source);

  void Update();  // reads the keys into the states
  bool State(TDXInputState S) const { return (FStates >> S) & 1u; }
  uint64_t States() const { return FStates; }
  void SetStates(uint64_t States) { FStates = States; }  // a replay's recorded states
  const TKeySlots& Keys(TDXInputState S) const { return FKeys[S]; }

 private:
  const IKeySource& FSource;
  std::array<TKeySlots, isStateCount> FKeys{};
  uint64_t FStates = 0;
};

}  // namespace korvala
