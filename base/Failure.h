// A failure told in two parts: the message the user is shown, exactly as designed,
// and a detail for the error output that helps to find the cause (a file, an entry,
// the library's reason).
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace korvala {

class EDetailedError : public std::runtime_error {
 public:
  explicit EDetailedError(const std::string& Message, std::string Detail = {})
      : std::runtime_error(Message), FDetail(std::move(Detail)) {}
  const std::string& Detail() const noexcept { return FDetail; }

 private:
  std::string FDetail;
};

// The detail an error carries: EDetailedError's own, empty for any other error.
inline std::string ErrorDetail(const std::exception& Error) {
  const auto* Detailed = dynamic_cast<const EDetailedError*>(&Error);
  return Detailed ? Detailed->Detail() : std::string();
}

}  // namespace korvala
