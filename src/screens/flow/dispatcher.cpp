/*
 * Runs the program as a loop in which each flow point returns the one to run next, until End comes
 * up. The points share one session, whose keyboard is the one the guard supplies. When a point
 * throws, the guard is given the error and the failed point and names where to go on.
 */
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
  // Reached only by a value that matches no case; it ends the loop instead of running off the end
  // of the function.
  return FlowPoint::End;
}

void runProgram(Session& outer, const std::function<void(FlowPoint)>& beforeEach, ProgramFaults faults,
                FlowPoint start) {
  // Declared before io and s, which use its keyboard, so that it is destroyed after them.
  ResumeGuard guard(outer.io.keyboard);
  platform::Platform io{outer.io.screen, outer.io.graphics, guard.keyboard(), outer.io.sound,
                        outer.io.clock,  outer.io.printer,  outer.io.files};
  Session s{io, outer.state};
  FlowPoint next = start;
  // Starting at End runs nothing, and beforeEach is not called for End. An exception from
  // beforeEach is raised outside the try and leaves the loop.
  while (next != FlowPoint::End) {
    if (beforeEach) beforeEach(next);
    const FlowPoint point = next;
    guard.pointStarts();
    // platform::KeyScriptExhausted is not a std::exception and passes through.
    try {
      next = runFlowPoint(s, point);
    } catch (const core::RuntimeError& error) {
      // An exception thrown by resumeAfter itself is not caught by the handlers here and ends
      // runProgram.
      next = guard.resumeAfter(s, error, point);
    } catch (const std::exception& fault) {
      // The bare throw passes on the original exception with its type intact; otherwise its text
      // is wrapped in a RuntimeError, the one kind the guard takes.
      if (faults == ProgramFaults::Raise) throw;
      next = guard.resumeAfter(s, core::RuntimeError(core::errc::illegalFunctionCall, programFaultSite, fault.what()),
                               point);
    }
  }
}

}  // namespace lobecad::flow
