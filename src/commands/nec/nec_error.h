#pragma once
// The failures of the NEC-2 side: a deck that cannot become a design, nec2c
// missing, and a nec2c run that failed or printed what we cannot read.
#include <stdexcept>
#include <string>

namespace lobecad::nec {

enum class NecFailure {
  refusedDeck,    // the deck is not a Yagi this model can hold
  missingNec2c,   // the program is not installed
  nec2cFailed,    // it ran and failed, or could not be run
  unreadableRun,  // it ran, but its output is not what a run of our deck prints
};

class NecError : public std::runtime_error {
 public:
  NecError(NecFailure failure, const std::string& message) : std::runtime_error(message), failure_(failure) {}
  NecFailure failure() const noexcept { return failure_; }

 private:
  NecFailure failure_;
};

}  // namespace lobecad::nec
