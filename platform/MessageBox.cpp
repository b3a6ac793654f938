/*
 * Converts the message to UTF-8 once, then uses it for both stderr and the box.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

#include "text/Win1257.h"

namespace korvala {

bool ShowErrorMessage(const std::string& Text, const std::string& Detail) {
  const std::string Utf8 = Win1257ToUtf8(Text);
  if (Detail.empty()) {
    std::fprintf(stderr, "Korvala: %s\n", Utf8.c_str());
  } else {
    std::fprintf(stderr, "Korvala: %s (%s)\n", Utf8.c_str(), Detail.c_str());
  }
  // Pushed out now because the next call blocks until the user dismisses the box.
  std::fflush(stderr);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Korvala", Utf8.c_str(), nullptr) != 0) {
    std::fprintf(stderr, "Korvala: the message box could not be shown (%s)\n", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace korvala
