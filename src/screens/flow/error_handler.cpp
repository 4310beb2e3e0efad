#include "flow/error_handler.h"

#include <string>

#include "core/rounding.h"
#include "files/directory_dialogs.h"
#include "formats/design_file.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

namespace {

constexpr const char* noDesignFiles = " No BEAMDAT files in this sub-directory... ";

std::string numberWithBlanks(int n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; }

// Row 22: the message, the code and the site, centred, in light grey on black,
// for two seconds; then the screen is cleared in the configured colours.
void showFailure(platform::Platform& io, ui::ScreenColors colors, const core::RuntimeError& error) {
  auto& screen = io.screen;
  const std::string message = errorMessage(error);
  const int col = 40 - static_cast<int>(core::roundHalfEven(static_cast<double>(message.size()) / 2));
  screen.locate(22, col);
  screen.setColors(7, 0);
  screen.print(message + numberWithBlanks(error.code()) + numberWithBlanks(error.site()));
  ui::BD(io);
  ui::WAITSEC(io, 2);
  ui::normalColors(screen, colors);
  screen.clear();
}

// A directory listing without design files: the user may name another
// directory at once and is taken back to the picker.
FlowPoint noDesignFilesPath(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  screen.locate(22, 28);
  ui::reverseColors(screen, st.colors);
  screen.print(noDesignFiles);
  ui::WAITSEC(s.io, 2);
  ui::normalColors(screen, st.colors);
  ui::CL1(screen, 22);
  const std::string& dir = st.files.currentDirectory;
  std::string drive = dir.substr(0, 2);
  std::string tail = dir.size() > 2 ? dir.substr(2) : std::string("\\");
  if (files::CD7(s, drive, tail) == files::DialogEnd::givenUp && st.files.fileName.empty()) return FlowPoint::restart;
  return FlowPoint::loadStep;
}

FlowPoint generalPath(Session& s, const core::RuntimeError& error) {
  auto& st = s.state;
  showFailure(s.io, st.colors, error);
  ui::BL2(s.io.screen, st.colors, st.files.fileName);
  ui::TL4(s.io.screen, " LOAD FILE", st.files.currentDirectory, st.colors);
  return st.files.fileName.empty() ? FlowPoint::loadStep : FlowPoint::mainMenu;
}

}  // namespace

const char* errorMessage(int code) {
  switch (code) {
    case core::errc::fileNotFound: return noDesignFiles;
    case core::errc::pathFileAccess: return " Path/File access error ";
    case core::errc::pathNotFound: return " Path not found ";
    case core::errc::badFileName: return " Bad file name ";
    case core::errc::badFileNameOrNumber: return " Bad file name or number ";
    case core::errc::diskNotReady: return " Disk not ready ";
    case core::errc::deviceIoError: return " Device I/O error ";
    case core::errc::deviceUnavailable: return " Device unavailable ";
    case core::errc::badDesignFile: return " Bad element count in design file ";
    default: return " Something is screwed up! ";
  }
}

const char* errorMessage(const core::RuntimeError& error) {
  if (error.code() == core::errc::badDesignFile && error.site() == formats::siteUnitCode)
    return " Bad unit code in design file ";
  return errorMessage(error.code());
}

FlowPoint handleRuntimeError(Session& s, const core::RuntimeError& error) {
  auto& st = s.state;
  // Whatever was running is abandoned, an optimizer run included: resuming it
  // would meet the same failure again and again.
  st.optimizer.goal = state::OptimizerGoal::none;
  st.optimizer.dimension = state::OptimizerDimension::none;
  const std::string directoryBefore = st.files.currentDirectory;
  try {
    if (error.code() == core::errc::fileNotFound) return noDesignFilesPath(s);
    return generalPath(s, error);
  } catch (const core::RuntimeError& inner) {
    // A failure of the handler's own steps (a directory typed at its prompt
    // that does not exist): shown like any other, then the start screen, with
    // the directory that was current before.
    st.files.currentDirectory = directoryBefore;
    try {
      showFailure(s.io, st.colors, inner);
    } catch (const core::RuntimeError&) {
      // Nothing more can be shown; the start screen draws everything anew.
    }
    return FlowPoint::restart;
  }
}

}  // namespace lobecad::flow
