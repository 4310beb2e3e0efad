#pragma once
// Where the program resumes after a failure, so that no failure repeats for
// ever on its own: the error handler names a point, and a failure that comes
// back before the user has pressed a key gets a safer one.
#include <optional>
#include <stdexcept>

#include "core/runtime_error.h"
#include "platform/keyboard.h"
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::flow {

// The program could not go on: a failure came back at every safe point
// without the user pressing a key. The message names the last failure; the
// caller gives the terminal back and shows it on standard error.
class UnrecoverableFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Counts the keys the program takes, so that the guard can tell whether the
// user did anything between two failures.
class CountingKeyboard : public platform::Keyboard {
 public:
  explicit CountingKeyboard(platform::Keyboard& inner) : inner_(inner) {}
  std::optional<platform::Key> poll() override;
  platform::Key wait() override;
  bool refusalSounds() override { return inner_.refusalSounds(); }
  long taken() const { return taken_; }

 private:
  platform::Keyboard& inner_;
  long taken_ = 0;
};

// Failures that follow one another with no key taken in between: each one
// gets a safer resume point than the handler's.
class FailureChain {
 public:
  // The point to resume at after `error`, whose handler chose `resume`; keys
  // is the count of keys taken when the failure arrived.
  state::FlowPoint next(state::Session& s, const core::RuntimeError& error, state::FlowPoint failed,
                        state::FlowPoint resume, long keys);

 private:
  int length_ = 0;
  long keysAtLastFailure_ = -1;
  bool builtInColoursTried_ = false;
};

class ResumeGuard {
 public:
  explicit ResumeGuard(platform::Keyboard& keyboard) : keys_(keyboard) {}
  // The keyboard the screens read from.
  platform::Keyboard& keyboard() { return keys_; }
  // Called as each flow point begins.
  void pointStarts() { keysAtPointStart_ = keys_.taken(); }
  // Runs the error handler on the failure of `failed` and returns the point
  // to resume at.
  state::FlowPoint resumeAfter(state::Session& s, const core::RuntimeError& error, state::FlowPoint failed);

 private:
  CountingKeyboard keys_;
  FailureChain chain_;
  long keysAtPointStart_ = 0;
};

}  // namespace lobecad::flow
