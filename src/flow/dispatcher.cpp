#include "flow/dispatcher.h"

#include <exception>
#include <optional>
#include <string>

#include "charts/chart_flow.h"
#include "charts/report.h"
#include "core/runtime_error.h"
#include "flow/error_handler.h"
#include "flow/screens.h"
#include "studies/maximize.h"
#include "studies/sweep.h"
#include "studies/vswr_frequencies.h"

namespace lobecad::flow {

namespace {
// A failure that did not come as a run-time error still reaches the handler,
// so that the program never ends without a message.
constexpr int unnamedFailureSite = 599;

// Counts the keys the program takes, so that the dispatcher can tell whether
// the user did anything between two points.
class CountingKeyboard : public platform::Keyboard {
 public:
  explicit CountingKeyboard(platform::Keyboard& inner) : inner_(inner) {}
  std::optional<platform::Key> poll() override {
    auto key = inner_.poll();
    if (key) ++taken_;
    return key;
  }
  platform::Key wait() override {
    const platform::Key key = inner_.wait();
    ++taken_;
    return key;
  }
  long taken() const { return taken_; }

 private:
  platform::Keyboard& inner_;
  long taken_ = 0;
};

// Failures that follow one another with no key taken in between: each one
// gets a safer resume point than the handler's, so that no failure can
// repeat for ever on its own.
class FailureChain {
 public:
  // The point to resume at after `error`, whose handler chose `resume`; keys
  // is the count of keys taken when the failure arrived.
  FlowPoint next(Session& s, const core::RuntimeError& error, FlowPoint failed, FlowPoint resume, long keys) {
    if (keys != keysAtLastFailure_) length_ = 0;
    keysAtLastFailure_ = keys;
    ++length_;
    if (length_ == 1) return resume;
    // The handler's point failed again: the start screen, unless that is
    // what failed.
    if (length_ == 2 && failed != FlowPoint::Restart && failed != FlowPoint::Startup) return FlowPoint::Restart;
    if (!builtInColoursTried_) {
      builtInColoursTried_ = true;
      s.state.colors = ui::ScreenColors{};
      s.state.startupNotice.clear();
      return FlowPoint::Restart;
    }
    throw UnrecoverableFailure(std::string("stopped, the failure came back at every safe point:") +
                               errorMessage(error.code()) + "(" + error.what() + ")");
  }

 private:
  int length_ = 0;
  long keysAtLastFailure_ = -1;
  bool builtInColoursTried_ = false;
};
}  // namespace

FlowPoint runFlowPoint(Session& s, FlowPoint point) {
  switch (point) {
    case FlowPoint::Startup: return runStartup(s);
    case FlowPoint::Restart: return runRestart(s);
    case FlowPoint::LoadStep: return runLoadStep(s);
    case FlowPoint::AfterLoad: return runAfterLoad(s);
    case FlowPoint::NewDesign: return runNewDesign(s);
    case FlowPoint::TableEditor: return runTableEditor(s);
    case FlowPoint::MainMenu: return runMainMenu(s);
    case FlowPoint::SaveDesign: return runSaveSequence(s);
    case FlowPoint::Sweep: return studies::runSweep(s);
    case FlowPoint::SweepRepeat: return studies::runSweepRepeat(s);
    case FlowPoint::ChartPrompt: return charts::runChartPrompt(s);
    case FlowPoint::ChartOptions: return charts::runChartOptions(s);
    case FlowPoint::HardCopy: return charts::runHardCopy(s);
    case FlowPoint::VswrFrequencies: return studies::runVswrFrequencies(s);
    case FlowPoint::VswrFrequencyPrompts: return studies::runVswrFrequencyPrompts(s);
    case FlowPoint::MaximizeScreen: return studies::runMaximizeScreen(s);
    case FlowPoint::MaximizeMethodMenu: return studies::runMaximizeMethodMenu(s);
    case FlowPoint::End: return FlowPoint::End;
  }
  return FlowPoint::End;
}

void runProgram(Session& outer, const std::function<void(FlowPoint)>& beforeEach) {
  CountingKeyboard keys(outer.io.keyboard);
  platform::Platform io{outer.io.screen, outer.io.graphics, keys,          outer.io.sound,
                        outer.io.clock,  outer.io.printer,  outer.io.files};
  Session s{io, outer.state};
  FlowPoint next = FlowPoint::Startup;
  FailureChain chain;
  while (next != FlowPoint::End) {
    if (beforeEach) beforeEach(next);
    const FlowPoint point = next;
    const long keysBefore = keys.taken();
    // platform::KeyScriptExhausted is not a std::exception and passes through.
    std::optional<core::RuntimeError> failure;
    try {
      next = runFlowPoint(s, point);
    } catch (const core::RuntimeError& error) {
      failure = error;
    } catch (const std::exception& other) {
      failure = core::RuntimeError(core::errc::illegalFunctionCall, unnamedFailureSite, other.what());
    }
    if (failure) {
      const long keysAtFailure = keys.taken();
      const FlowPoint resume = handleRuntimeError(s, *failure);
      next = chain.next(s, *failure, point, resume, keysAtFailure);
    }
    // A load step that failed before the user pressed a key (its directory
    // gone, unreadable or not nameable) would fail the same way for ever; the
    // start screen waits for the user instead.
    if (point == FlowPoint::LoadStep && next == FlowPoint::LoadStep && keys.taken() == keysBefore)
      next = FlowPoint::Restart;
  }
}

}  // namespace lobecad::flow
