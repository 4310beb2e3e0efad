#include "flow/dispatcher.h"

#include <exception>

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
}  // namespace

state::FlowPoint runFlowPoint(state::Session& s, state::FlowPoint point) {
  switch (point) {
    case state::FlowPoint::Startup: return runStartup(s);
    case state::FlowPoint::Restart: return runRestart(s);
    case state::FlowPoint::LoadStep: return runLoadStep(s);
    case state::FlowPoint::AfterLoad: return runAfterLoad(s);
    case state::FlowPoint::NewDesign: return runNewDesign(s);
    case state::FlowPoint::TableEditor: return runTableEditor(s);
    case state::FlowPoint::MainMenu: return runMainMenu(s);
    case state::FlowPoint::SaveDesign: return runSaveSequence(s);
    case state::FlowPoint::Sweep: return studies::runSweep(s);
    case state::FlowPoint::SweepRepeat: return studies::runSweepRepeat(s);
    case state::FlowPoint::ChartPrompt: return charts::runChartPrompt(s);
    case state::FlowPoint::ChartOptions: return charts::runChartOptions(s);
    case state::FlowPoint::HardCopy: return charts::runHardCopy(s);
    case state::FlowPoint::VswrFrequencies: return studies::runVswrFrequencies(s);
    case state::FlowPoint::VswrFrequencyPrompts: return studies::runVswrFrequencyPrompts(s);
    case state::FlowPoint::MaximizeScreen: return studies::runMaximizeScreen(s);
    case state::FlowPoint::MaximizeMethodMenu: return studies::runMaximizeMethodMenu(s);
    case state::FlowPoint::End: return state::FlowPoint::End;
  }
  return state::FlowPoint::End;
}

void runProgram(state::Session& outer, const std::function<void(state::FlowPoint)>& beforeEach) {
  CountingKeyboard keys(outer.io.keyboard);
  platform::Platform io{outer.io.screen, outer.io.graphics, keys,          outer.io.sound,
                        outer.io.clock,  outer.io.printer,  outer.io.files};
  state::Session s{io, outer.state};
  state::FlowPoint next = state::FlowPoint::Startup;
  while (next != state::FlowPoint::End) {
    if (beforeEach) beforeEach(next);
    const state::FlowPoint point = next;
    const long keysBefore = keys.taken();
    // platform::KeyScriptExhausted is not a std::exception and passes through.
    try {
      next = runFlowPoint(s, point);
    } catch (const core::RuntimeError& error) {
      next = handleRuntimeError(s, error);
    } catch (const std::exception& other) {
      next = handleRuntimeError(s, core::RuntimeError(core::errc::illegalFunctionCall, unnamedFailureSite, other.what()));
    }
    // A load step that failed before the user pressed a key (its directory
    // gone, unreadable or not nameable) would fail the same way for ever; the
    // start screen waits for the user instead.
    if (point == state::FlowPoint::LoadStep && next == state::FlowPoint::LoadStep && keys.taken() == keysBefore)
      next = state::FlowPoint::Restart;
  }
}

}  // namespace lobecad::flow
