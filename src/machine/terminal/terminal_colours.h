#pragma once
// How many colours the terminal named by TERM has, from its terminfo entry.

namespace lobecad::terminal {

// 0 when TERM names no known terminal or it has no colours. fd: the output the
// terminal is on.
int terminfoColours(int fd);

}  // namespace lobecad::terminal
