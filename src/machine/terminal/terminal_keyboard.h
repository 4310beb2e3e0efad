#pragma once
// Keys from the terminal. Every wait and poll first brings the display up to
// date, services a resize and acts on a termination signal; input that has
// come to its end (the terminal gone) is acted on as a hang-up. Keys typed while
// the terminal is too small are dropped: the user cannot see what they would
// act on; but Escape or Ctrl-C there ends the session (SessionEnded), as the
// notice says, so that a terminal that cannot grow is no trap.
#include <deque>
#include <map>
#include <optional>

#include "platform/keyboard.h"
#include "terminal/display.h"

namespace lobecad::terminal {

class TerminalKeyboard : public platform::Keyboard {
 public:
  // Needs the terminal library started: it learns the codes of modified keys.
  explicit TerminalKeyboard(Display& display);

  std::optional<platform::Key> poll() override;
  platform::Key wait() override;
  bool refusalSounds() override;

  // Lets `seconds` pass while the display stays current; keys that arrive
  // meanwhile are kept for the next read, as the old keyboard buffer kept them.
  void pass(double seconds);

 private:
  // Reads what arrives within timeoutMs (0: only what is already there).
  void readInput(int timeoutMs);
  void readEscape();
  void take(std::optional<platform::Key> key);
  void takeFunctionKey(int code);
  std::optional<platform::Key> functionKey(int code);
  // The first key that came, reading what is already there before waiting.
  platform::Key next();
  // Ends the session when a key on the notice asked for it.
  void leaveWhenAsked();

  Display& display_;
  std::deque<platform::Key> pending_;
  std::map<int, platform::Key> modifiedKeys_;  // by the terminal library's code
  int emptyReads_ = 0;
  platform::KeyBurst burst_;
  bool leaveAsked_ = false;
};

}  // namespace lobecad::terminal
