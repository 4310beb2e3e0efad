#include "flow/resume_guard.h"

#include <string>

#include "flow/error_handler.h"
#include "ui/screen_colors.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

std::optional<platform::Key> CountingKeyboard::poll() {
  auto key = inner_.poll();
  if (key) ++taken_;
  return key;
}

platform::Key CountingKeyboard::wait() {
  const platform::Key key = inner_.wait();
  ++taken_;
  return key;
}

FlowPoint FailureChain::next(Session& s, const core::RuntimeError& error, FlowPoint failed, FlowPoint resume,
                             long keys) {
  if (keys != keysAtLastFailure_) length_ = 0;
  keysAtLastFailure_ = keys;
  ++length_;
  if (length_ == 1) return resume;
  // The handler's point failed again: the start screen, unless that is
  // what failed.
  if (length_ == 2 && failed != FlowPoint::restart && failed != FlowPoint::startup) return FlowPoint::restart;
  if (!builtInColoursTried_) {
    builtInColoursTried_ = true;
    s.state.colors = ui::ScreenColors{};
    s.state.startupNotice.clear();
    return FlowPoint::restart;
  }
  throw UnrecoverableFailure(std::string("stopped, the failure came back at every safe point:") +
                             errorMessage(error.code()) + "(" + error.what() + ")");
}

FlowPoint ResumeGuard::resumeAfter(Session& s, const core::RuntimeError& error, FlowPoint failed) {
  const long keysAtFailure = keys_.taken();
  FlowPoint next = chain_.next(s, error, failed, handleRuntimeError(s, error), keysAtFailure);
  // A load step that failed before the user pressed a key (its directory
  // gone, unreadable or not nameable) would fail the same way for ever; the
  // start screen waits for the user instead.
  if (failed == FlowPoint::loadStep && next == FlowPoint::loadStep && keys_.taken() == keysAtPointStart_)
    next = FlowPoint::restart;
  return next;
}

}  // namespace lobecad::flow
