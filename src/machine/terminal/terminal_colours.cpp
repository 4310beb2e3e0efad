#include "terminal/terminal_colours.h"

// terminfo's header defines its capabilities as macros of common words, so it
// stays alone in this file.
#include <curses.h>
#include <term.h>

namespace lobecad::terminal {

int terminfoColours(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return 0;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours > 0 ? colours : 0;
}

}  // namespace lobecad::terminal
