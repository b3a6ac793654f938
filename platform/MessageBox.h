// The message box for an error that ends start-up: stop icon, OK button, caption
// "Korvala". The same text goes to stderr, so it is seen without a display too.
#pragma once

#include <string>

namespace korvala {

void ShowErrorMessage(const std::string& Text);  // Text in Windows-1257

}  // namespace korvala
