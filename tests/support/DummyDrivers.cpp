// The test program drives SDL on its dummy video and audio drivers unless the
// environment names others: run by hand on a desktop, it opens no window and plays no
// sound. (Set here, not as ctest properties: a discovered test's property cannot hold
// the list of two variables.)
#include <cstdlib>

namespace {

void SetUnlessSet(const char* Name, const char* Value) {
#ifdef _WIN32
  if (!std::getenv(Name)) _putenv_s(Name, Value);
#else
  setenv(Name, Value, 0);
#endif
}

const bool kDummyDriversChosen = [] {
  SetUnlessSet("SDL_VIDEODRIVER", "dummy");
  SetUnlessSet("SDL_AUDIODRIVER", "dummy");
  return true;
}();

}  // namespace
