/*
 * Sums the tones' ticks, rings the bell once, then has the keyboard pass that many seconds.
 */
#include "terminal/terminal_sound.h"

#include <curses.h>

namespace lobecad::terminal {

void TerminalSound::play(std::span<const platform::Tone> tones) {
  double ticks = 0;
  for (const platform::Tone& t : tones) ticks += t.ticks;
  beep();
  keyboard_.pass(ticks / platform::ticksPerSecond);
}

}  // namespace lobecad::terminal
