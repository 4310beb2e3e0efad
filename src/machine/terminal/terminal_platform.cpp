#include "terminal/terminal_platform.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "terminal/terminal_restore.h"
#include "terminal/window_size.h"

namespace lobecad::terminal {

namespace {

constexpr int escapeDelayMs = 25;
constexpr char defaultCursorShape[] = "\x1b[0 q";

void writeAll(const char* bytes) {
  std::size_t left = std::strlen(bytes);
  while (left > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, left);
    if (n <= 0) return;
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::string capability(const char* name) {
  const char* s = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): -1 is how tigetstr says "not a string capability"
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

// The screen's characters are shown as UTF-8. A locale that is not UTF-8 (an
// unset LANG, typically) would turn every box character into garbage, while
// practically every terminal today reads UTF-8.
void chooseLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// How long the end of a run waits for the terminal's late answer to the
// start-up queries, so that it does not land on the shell's line.
constexpr int lateReplyWaitMs = 300;

// A terminal type the screens cannot work on is refused before anything is
// sent to the terminal, so that no answer to a query outlives the program.
void checkTerminalType() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') throw std::runtime_error("no terminal type is set (TERM is empty)");
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK)
    throw std::runtime_error(std::string("the terminal type \"") + type + "\" is not known here");
  const bool placesCursor = !capability("cup").empty() && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  if (!placesCursor)
    throw std::runtime_error(std::string("the terminal \"") + type +
                             "\" cannot place the cursor (no cursor addressing)");
}

}  // namespace

TerminalPlatform::Takeover::Takeover() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) throw std::runtime_error("LOBECAD needs a terminal");
  chooseLocale();
  checkTerminalType();

  saveTerminalModes(STDIN_FILENO);
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  registerUndo([modes] { tcsetattr(STDIN_FILENO, TCSAFLUSH, &modes); });
  // Before the terminal library starts, so that it leaves these signals to us.
  installSignalHandlers();

  bool unknown = false;
  const char* graphicsValue = std::getenv(graphicsVariable);
  forced = forcedGraphics(graphicsValue, unknown);
  // Said before the screen takes over, so that it shows once the program ends;
  // the value is shown without its control characters.
  if (unknown) std::fprintf(stderr, "%s\n", unknownGraphicsMessage(graphicsValue).c_str());
  // The replies come in with the first keys, so that a terminal that answers
  // nothing does not hold up the first screen.
  const bool askKitty = !forced && !underMultiplexer(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
  sendTerminalQueries(STDIN_FILENO, STDOUT_FILENO, askKitty);
  // An 80 x 24 terminal, the usual default, is asked for the one row more.
  const std::string sizeGivenBack = growWindow(STDOUT_FILENO);
  cellSizeFromWindow(STDOUT_FILENO, report.cellWidth, report.cellHeight);

  // Unlike initscr, newterm reports an unknown terminal type instead of
  // ending the process.
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    drainReplies(STDIN_FILENO, lateReplyWaitMs);  // the queries went out already
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("the terminal type \"") + (type ? type : "") + "\" is not known here");
  }
  registerUndo([] { endwin(); });
  registerUndo([] { writeAll(defaultCursorShape); });
  emergencyRestore = capability("rmkx") + capability("sgr0") + capability("cnorm") + defaultCursorShape +
                     capability("rmcup") + sizeGivenBack;
  setEmergencyRestore(STDOUT_FILENO, emergencyRestore);

  raw();  // Ctrl-Z and Ctrl-C are keys, never signals
  registerUndo([] { noraw(); });
  noecho();
  registerUndo([] { echo(); });
  nonl();
  registerUndo([] { nl(); });
  keypad(stdscr, TRUE);
  registerUndo([] { keypad(stdscr, FALSE); });
  set_escdelay(escapeDelayMs);
  if (has_colors()) {
    start_color();
    registerUndo([] { attrset(A_NORMAL); });
  }
  int cursor = curs_set(0);
  if (cursor != ERR) registerUndo([cursor] { curs_set(cursor); });
  // A normal end that does not come back through main still restores.
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit([] { restoreTerminal(); });
    atExitRegistered = true;
  }
}

TerminalPlatform::Takeover::~Takeover() { restoreTerminal(); }

TerminalPlatform::TerminalPlatform()
    : startDirectory_(std::filesystem::current_path()),
      display_(screen_, graphics_, takeover_.report, takeover_.forced, takeover_.emergencyRestore),
      keyboard_(display_),
      sound_(keyboard_),
      clock_(keyboard_),
      printer_(startDirectory_ / "LOBECAD.PRN"),
      files_("/", startDirectory_),
      io_{screen_, graphics_, keyboard_, sound_, clock_, printer_, files_} {}

void TerminalPlatform::restore() {
  display_.update();
  if (!display_.answered()) drainReplies(STDIN_FILENO, lateReplyWaitMs);
  restoreTerminal();
}

}  // namespace lobecad::terminal
