// The message box for an error that ends start-up: stop icon, OK button, caption
// "Korvala". The same text goes to stderr, so it is seen without a display too,
// followed there by the detail that helps to find the cause.
#pragma once

#include <string>

namespace korvala {

// Shows Text (Windows-1257) and returns once the box is dismissed. Its stderr line is
// "Korvala: Text" or, with a detail, "Korvala: Text (Detail)". False when the box
// could not be shown (the reason then follows on stderr).
bool ShowErrorMessage(const std::string& Text, const std::string& Detail = {});

}  // namespace korvala
