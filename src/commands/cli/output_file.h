#pragma once
// Where a command's result goes: standard output, or a file written whole or
// not at all (a temporary file beside it, flushed, then renamed into place),
// never over an existing file unless the user forces it.
#include <ostream>
#include <string>
#include <string_view>

namespace lobecad::cli {

struct OutputTarget {
  std::string path;  // empty or "-": standard output
  bool force = false;
  bool toStandardOutput() const { return path.empty() || path == "-"; }
};

// Raises CommandError: an existing file without force is exit code 1 (the
// user's choice of name), any failure of the system exit code 4. A failure
// leaves no temporary file and the existing file as it was. A device or a pipe
// that exists already (/dev/null, a shell's >(...)) is written into, force or
// not, and a pipe without a reader is a failure, not a wait. /dev/stdout,
// /dev/stderr and /dev/fd/N are the descriptors they name. A symbolic link is
// written through when it leads to a device or a pipe; otherwise the file it
// names is replaced and the link stays. --force keeps the replaced file's mode
// and, where the user may, its owner.
void writeOutput(const OutputTarget& target, std::string_view bytes, std::ostream& standardOutput);

// A failed write to standard output (errno as the stream left it): exit code
// 4, with "no space" (61) for a full disk.
[[noreturn]] void failOnStandardOutput(int errnoValue);

// Before any work is done: refuses an existing file without force, and a
// folder that is missing or cannot be written, so that a long computation is
// not thrown away at the end.
void checkOutputTarget(const OutputTarget& target);

}  // namespace lobecad::cli
