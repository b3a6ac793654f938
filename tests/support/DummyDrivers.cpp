// The test program drives SDL on its dummy video and audio drivers unless the
// environment names others: run by hand on a desktop, it opens no window and plays no
// sound. (Set here, not as ctest properties: a discovered test's property cannot hold
// the list of two variables.)
#include <cstdlib>

#include "platform/Process.h"

namespace {

void SetUnlessSet(const char* Name, const char* Value) {
  if (!std::getenv(Name)) korvala::SetEnvironment(Name, Value);
}

const bool kDummyDriversChosen = [] {
  SetUnlessSet("SDL_VIDEODRIVER", "dummy");
  SetUnlessSet("SDL_AUDIODRIVER", "dummy");
  return true;
}();

}  // namespace
