#include "flow/dispatcher.h"

#include <exception>

#include "charts/chart_flow.h"
#include "charts/report.h"
#include "core/runtime_error.h"
#include "flow/resume_guard.h"
#include "flow/screens.h"
#include "studies/maximize.h"
#include "studies/sweep.h"
#include "studies/vswr_frequencies.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

namespace {
// A fault of the program that the released program shows and survives.
constexpr int programFaultSite = 599;
}  // namespace

FlowPoint runFlowPoint(Session& s, FlowPoint point) {
  switch (point) {
    case FlowPoint::startup: return runStartup(s);
    case FlowPoint::restart: return runRestart(s);
    case FlowPoint::loadStep: return runLoadStep(s);
    case FlowPoint::afterLoad: return runAfterLoad(s);
    case FlowPoint::newDesign: return runNewDesign(s);
    case FlowPoint::tableEditor: return runTableEditor(s);
    case FlowPoint::mainMenu: return runMainMenu(s);
    case FlowPoint::saveDesign: return runSaveSequence(s);
    case FlowPoint::sweep: return studies::runSweep(s);
    case FlowPoint::sweepRepeat: return studies::runSweepRepeat(s);
    case FlowPoint::chartPrompt: return charts::runChartPrompt(s);
    case FlowPoint::chartOptions: return charts::runChartOptions(s);
    case FlowPoint::hardCopy: return charts::runHardCopy(s);
    case FlowPoint::vswrFrequencies: return studies::runVswrFrequencies(s);
    case FlowPoint::vswrFrequencyPrompts: return studies::runVswrFrequencyPrompts(s);
    case FlowPoint::maximizeScreen: return studies::runMaximizeScreen(s);
    case FlowPoint::maximizeMethodMenu: return studies::runMaximizeMethodMenu(s);
    case FlowPoint::end: return FlowPoint::end;
  }
  return FlowPoint::end;
}

void runProgram(Session& outer, const std::function<void(FlowPoint)>& beforeEach, ProgramFaults faults,
                FlowPoint start) {
  ResumeGuard guard(outer.io.keyboard);
  platform::Platform io{outer.io.screen, outer.io.graphics, guard.keyboard(), outer.io.sound,
                        outer.io.clock,  outer.io.printer,  outer.io.files};
  Session s{io, outer.state};
  FlowPoint next = start;
  while (next != FlowPoint::end) {
    if (beforeEach) beforeEach(next);
    const FlowPoint point = next;
    guard.pointStarts();
    // platform::KeyScriptExhausted is not a std::exception and passes through.
    try {
      next = runFlowPoint(s, point);
    } catch (const core::RuntimeError& error) {
      next = guard.resumeAfter(s, error, point);
    } catch (const std::exception& fault) {
      if (faults == ProgramFaults::raise) throw;
      next = guard.resumeAfter(s, core::RuntimeError(core::errc::illegalFunctionCall, programFaultSite, fault.what()),
                               point);
    }
  }
}

}  // namespace lobecad::flow
