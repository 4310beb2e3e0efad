/*
 * Turns a path, or "-" for standard input, into a LoadedDesign ready for analysis. loadDesign
 * fetches all the bytes through readInput, then isYagiInput picks the reader: loadYagi keeps the
 * beam and derives table and geometry from it, while a .INP table is filled directly and its unit
 * code, cells and geometry are checked in turn. Reading and parsing errors are caught here and
 * leave through refuse as a CommandError with ExitCode::badInput. designBeam works afterwards on
 * the finished result and depends on fileName being empty for standard input.
 */
#include "cli/design_input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <iterator>

#include "cli/command_error.h"
#include "cli/design_checks.h"
#include "core/runtime_error.h"
#include "formats/beam_design.h"
#include "formats/design_file.h"
#include "formats/yagi_file.h"
#include "platform/file_system.h"
#include "platform/host_file.h"

namespace lobecad::cli {

namespace {

// A design file is a few hundred bytes, a deck a few kilobytes; anything far
// larger is not one.
constexpr std::size_t sizeLimit = 1 << 20;

std::string osMessage(int code) {
  switch (code) {
    case core::errc::fileNotFound: return "file not found";
    case core::errc::pathNotFound: return "path not found";
    case core::errc::permissionDenied:
    case core::errc::pathFileAccess: return "permission denied";
    case core::errc::badFileName: return "bad file name";
    default: return "device I/O error";
  }
}

// Being [[noreturn]], it lets the switch in readPath go without breaks and its catch block without
// a return value; a version that could return would make the cases fall through.
[[noreturn]] void refuse(const std::string& where, const std::string& message, int code) {
  throw CommandError(ExitCode::badInput, where, message, code);
}

std::string readPath(const std::string& path, const std::string& what) {
  // What the user handed over as a stream (/dev/stdin, a shell's <(...)) is
  // read as it comes; any other pipe, socket or device is refused, not waited on.
  const auto streams = platform::namedDescriptor(path) ? platform::NonRegular::read : platform::NonRegular::refuse;
  try {
    return platform::readWholeFile(path, sizeLimit, streams);
  } catch (const platform::HostFileError& e) {
    switch (e.step()) {
      case platform::HostStep::isDirectory: refuse(path, "is a folder, not " + what, core::errc::badFileName);
      case platform::HostStep::notRegular:
        refuse(path, "is not a regular file (a pipe, device or socket); - reads standard input",
               core::errc::pathFileAccess);
      case platform::HostStep::tooLarge: refuse(path, "too large for " + what, core::errc::badDesignFile);
      case platform::HostStep::open: {
        int code = platform::fileErrorCode(e.errnoValue(), platform::FileOperation::read);
        // A missing folder on the way is its own message, as in the screens.
        if (e.errnoValue() == ENOENT) {
          // ENOENT alone doesn't tell a missing file from a missing folder, so the parent is
          // looked up. With no folder "beams", "beams/a.yagi" gives pathNotFound; a bare "a.yagi"
          // has an empty parent and keeps the code from fileErrorCode. The error_code overload
          // keeps is_directory from throwing while this error is being handled.
          const std::filesystem::path parent = std::filesystem::path(path).parent_path();
          std::error_code ignored;
          if (!parent.empty() && !std::filesystem::is_directory(parent, ignored)) code = core::errc::pathNotFound;
        }
        refuse(path, osMessage(code), code);
      }
      default: {
        const int code = platform::fileErrorCode(e.errnoValue(), platform::FileOperation::read);
        refuse(path, osMessage(code), code);
      }
    }
  }
}

std::string readStream(std::istream& in, const std::string& where, const std::string& what) {
  std::string bytes;
  char buffer[8192];
  // The last block usually comes up short, which makes read fail although it delivered bytes, so
  // gcount decides too. For 10000 bytes the passes append 8192 and 1808, and the third finds 0 and
  // ends.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Tested inside the loop so that endless input stops within one buffer of the limit; exactly
    // 1048576 bytes still pass.
    if (bytes.size() > sizeLimit) refuse(where, "too large for " + what, core::errc::badDesignFile);
  }
  return bytes;
}

// Only the path's characters are lowered, so the ending must be passed in lower case. The size
// test keeps the iterator arithmetic inside the string.
bool endsWith(const std::string& path, std::string_view ending) {
  if (path.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), path.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char wanted, char c) { return std::tolower(static_cast<unsigned char>(c)) == wanted; });
}

LoadedDesign loadYagi(LoadedDesign loaded, const std::string& bytes) {
  try {
    loaded.beam = formats::readYagiFile(bytes);
  } catch (const formats::YagiFileError& e) {
    refuse(e.line() > 0 ? loaded.where + ":" + std::to_string(e.line()) : loaded.where,
           (e.key().empty() ? "" : e.key() + ": ") + e.message(), 0);
  }
  loaded.design = formats::designFromBeam(*loaded.beam);
  loaded.geometry = engine::beamGeometry(*loaded.beam);
  checkDesignGeometry(loaded);
  return loaded;
}

std::string upperName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

}  // namespace

std::string readInput(const std::string& path, std::istream& standardInput, const std::string& what) {
  return path == "-" ? readStream(standardInput, "standard input", what) : readPath(path, what);
}

LoadedDesign loadDesign(const std::string& path, std::istream& standardInput) {
  LoadedDesign loaded;
  const bool fromInput = path == "-";
  loaded.where = fromInput ? "standard input" : path;
  if (!fromInput) loaded.fileName = upperName(path);
  const std::string bytes = readInput(path, standardInput, "a design file");
  if (isYagiInput(path, bytes)) return loadYagi(std::move(loaded), bytes);

  try {
    formats::readDesignFile(bytes, loaded.design);
  } catch (const core::RuntimeError& e) {
    // Running out of data gets its own wording; other read errors show their detail, or a general
    // message when they carry none.
    if (e.code() == core::errc::inputPastEnd) refuse(loaded.where, "the design file ends early", e.code());
    refuse(loaded.where, e.detail().empty() ? "not a design file" : e.detail(), e.code());
  }
  if (!loaded.design.applyUnitCode())
    refuse(loaded.where, "unknown unit code \"" + loaded.design.unitCode.substr(0, 8) + "\" (E, M, I or C)",
           core::errc::badDesignFile);
  checkDesignCells(loaded, bytes);
  loaded.design.toGeometry(loaded.geometry);
  checkDesignGeometry(loaded);
  return loaded;
}

// The name outranks the content: a path ending in .inp is never read as .yagi, whatever its bytes
// look like.
bool isYagiInput(const std::string& path, std::string_view bytes) {
  if (path != "-" && endsWith(path, ".yagi")) return true;
  if (path != "-" && endsWith(path, ".inp")) return false;
  return formats::looksLikeYagiFile(bytes);
}

engine::BeamDescription designBeam(const LoadedDesign& design) {
  if (design.beam) return *design.beam;
  // The stem comes from where, not fileName, to keep the letter case: "beams/Long.INP" gives
  // "Long". Testing fileName first stops "standard input" from becoming the beam's name.
  const std::string name =
      design.fileName.empty() ? std::string() : std::filesystem::path(design.where).stem().string();
  return formats::beamFromDesign(design.design, name);
}

void addDesignArgument(CLI::App& command, std::string& path) {
  command.add_option("design", path, "The design file (.INP or .yagi), or - for standard input")
      ->required()
      ->type_name("DESIGN");
}

}  // namespace lobecad::cli
