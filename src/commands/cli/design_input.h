#pragma once
// A design for the command line: read from a path of the machine, or from
// standard input for "-", a .INP file through the same design-file reader as
// the screens, a .yagi file through its own, and checked as the element table
// checks a table before it is analysed.
#include <CLI/CLI.hpp>
#include <istream>
#include <optional>
#include <string>

#include "engine/beam.h"
#include "engine/design.h"

namespace lobecad::cli {

struct LoadedDesign {
  std::string where;     // the path as given, "-" shown as "standard input"
  std::string fileName;  // the name without folders, upper-cased as the screens show it; empty for standard input
  // For a .yagi file, the table of its equivalent uniform elements at their
  // electrical lengths: what the engine analyses.
  engine::DesignTable design;
  engine::ElementGeometry geometry;
  std::optional<engine::BeamDescription> beam;  // a .yagi file's beam as written
};

// A name ending in .yagi (any case) is a .yagi file, one ending in .inp a .INP
// file; any other name, and standard input, is told by its first line.
bool isYagiInput(const std::string& path, std::string_view bytes);

// Raises CommandError: a missing or unreadable file, a refused design file, an
// unknown unit code or a table holding a zero are exit code 2; a refused .yagi
// file names its line and key.
LoadedDesign loadDesign(const std::string& path, std::istream& standardInput);

// The beam of either kind of design: a .yagi file's as written, a .INP file's
// table as uniform elements named after the file.
engine::BeamDescription designBeam(const LoadedDesign& design);

// The bytes of an input file, or of standard input for "-"; `what` ("a design
// file") names it in the messages. A missing, unreadable or far too large file
// raises CommandError, exit code 2.
std::string readInput(const std::string& path, std::istream& standardInput, const std::string& what);

// The DESIGN.INP argument every study takes.
void addDesignArgument(CLI::App& command, std::string& path);

// Runs a computation of the engine; a run-time error it raises becomes the
// command line's numeric failure (exit code 3) at `where`.
template <class Computation>
auto guardNumeric(const std::string& where, Computation computation) -> decltype(computation());

}  // namespace lobecad::cli

#include "cli/command_error.h"
#include "core/runtime_error.h"

template <class Computation>
auto lobecad::cli::guardNumeric(const std::string& where, Computation computation) -> decltype(computation()) {
  try {
    return computation();
  } catch (const core::RuntimeError& e) {
    raiseNumericFailure(where, e.code(), e.site());
  }
}
