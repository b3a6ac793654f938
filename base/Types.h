// Small shared types: the object and component bases, notify handlers, rectangles.
// Everything here is plain C++ with no platform headers, so every folder may use it.
#pragma once

#include <cstdint>
#include <functional>

namespace korvala {

// Base of every class that can be a handler's sender.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A non-visual component: it knows its owner and nothing else about it.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* Owner) : FOwner(Owner) {}
  TComponent* Owner() const { return FOwner; }

 private:
  TComponent* FOwner;
};

// A handler with a sender, as events of components are called.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Left and top inclusive, right and bottom exclusive.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A colour: 0x00BBGGRR, or negative for a system colour (index in the low byte).
// Drawing a picture in white leaves its own colours.
using TColor = int32_t;
constexpr TColor kWhite = 0xFFFFFF;

// Modifier keys held with a key or mouse event.
enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint8_t;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

}  // namespace korvala
