#pragma once
// How the command line fails: one line on standard error, "lobecad: WHERE:
// message", with the run-time error code when there is one, and an exit code
// that tells a script what kind of failure it was.
#include <stdexcept>
#include <string>
#include <string_view>

namespace lobecad::cli {

// The text with its control characters written as \xNN, NUL and the C1
// controls (U+0080 to U+009F, as UTF-8 or as single bytes) included, and any
// byte that is not part of UTF-8 the same way: a file name or a design file's
// bytes quoted in a message or a table must not reach the terminal as escape
// sequences, nor break the line.
std::string printableText(std::string_view text);

enum class ExitCode : int {
  done = 0,
  usage = 1,          // a bad option or argument
  badInput = 2,       // a design or input file that cannot be read or is refused
  numeric = 3,        // the analysis failed numerically
  system = 4,         // an output file or the system failed
  helperMissing = 5,  // an optional helper program is not installed
  stopped = 6,        // stopped by the user, the best result kept
  notConfirmed = 7,   // optimize --verify: NEC-2 does not find the result better
};

class CommandError : public std::runtime_error {
 public:
  // errorCode: the program's run-time error code, 0 when there is none.
  // The message is kept printable: a NUL quoted from a file must not end it.
  CommandError(ExitCode exitCode, std::string where, const std::string& message, int errorCode = 0)
      : std::runtime_error(printableText(message)),
        exitCode_(exitCode),
        where_(std::move(where)),
        errorCode_(errorCode) {}
  ExitCode exitCode() const noexcept { return exitCode_; }
  const std::string& where() const noexcept { return where_; }
  int errorCode() const noexcept { return errorCode_; }

 private:
  ExitCode exitCode_;
  std::string where_;
  int errorCode_;
};

// "lobecad: WHERE: message (error N)", printable, without the line end.
std::string errorLine(const CommandError& error);

// The failure of a computation as the command line reports it: a run-time
// error of the engine becomes exit code 3 with its code and, where the place
// of the failure tells it, the cause in the design's terms.
[[noreturn]] void raiseNumericFailure(const std::string& where, int errorCode, int site);

}  // namespace lobecad::cli
