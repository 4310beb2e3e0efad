#include "terminal/terminal_keyboard.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "terminal/key_map.h"
#include "terminal/terminal_restore.h"

namespace lobecad::terminal {

namespace {

// A blocking wait still wakes up this often to look for signals.
constexpr int wakeMs = 100;
// How long the rest of a terminal reply cut short is waited for, and in steps of.
constexpr int replyWaitMs = 200;
constexpr int replyPollMs = 10;
// Reads that find input ready but bring nothing, one after the other, before
// the input counts as gone: a terminal at its end reads as ready for ever.
constexpr int emptyReadsOfALostTerminal = 20;

// What the terminal's input says when a read brought nothing: hung up or
// failed (nothing will ever come again), ready all the same, or quiet.
enum class InputState { quiet, ready, gone };

InputState inputState() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return InputState::quiet;
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return InputState::gone;
  return (p.revents & POLLIN) != 0 ? InputState::ready : InputState::quiet;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(Display& display) : display_(display) {
  for (const char* base : modifiedKeyNames)
    for (const char* suffix : modifierSuffixes) {
      std::string name = std::string(base) + suffix;
      const char* sequence = tigetstr(name.c_str());
      // NOLINTNEXTLINE(performance-no-int-to-ptr): -1 is how tigetstr says "not a string capability"
      if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) continue;
      int code = key_defined(sequence);
      if (code > 0) modifiedKeys_.emplace(code, *keyFromModifiedKeyName(base));
    }
}

std::optional<platform::Key> TerminalKeyboard::functionKey(int code) {
  auto modified = modifiedKeys_.find(code);
  return modified != modifiedKeys_.end() ? std::optional(modified->second) : keyFromFunctionCode(code);
}

void TerminalKeyboard::takeFunctionKey(int code) {
  if (code == KEY_RESIZE) {
    display_.resized();
    return;
  }
  take(functionKey(code));
}

void TerminalKeyboard::take(std::optional<platform::Key> key) {
  if (!key) return;
  if (!display_.tooSmall()) {
    pending_.push_back(*key);
  } else if (leavesTheNotice(*key)) {
    leaveAsked_ = true;
  }
}

void TerminalKeyboard::leaveWhenAsked() {
  if (!leaveAsked_) return;
  leaveAsked_ = false;
  throw platform::SessionEnded{0, tooSmallFarewell(COLS, LINES)};
}

void TerminalKeyboard::readEscape() {
  // The terminal library has already waited its escape delay: whatever
  // follows at once belongs to a sequence it did not know, or was typed right
  // after Escape.
  std::u32string burst{U'\x1b'};
  timeout(0);
  wint_t ch = 0;
  int r = ERR;
  while ((r = get_wch(&ch)) == OK) burst += static_cast<char32_t>(ch);
  // A terminal's reply cut in two by the way it came: the rest follows soon.
  for (int waited = 0; r == ERR && waited < replyWaitMs && escapeBurstIncomplete(burst); waited += replyPollMs) {
    timeout(replyPollMs);
    while ((r = get_wch(&ch)) == OK) {
      burst += static_cast<char32_t>(ch);
      timeout(0);
    }
  }
  std::string replies;
  for (char32_t c : burst) replies += c < 0x80 ? static_cast<char>(c) : '?';
  display_.noteReplies(replies);
  std::optional<platform::Key> follower;
  if (r == KEY_CODE_YES) {
    if (ch == KEY_RESIZE)
      display_.resized();
    else
      follower = functionKey(static_cast<int>(ch));
  }
  for (const platform::Key& key : keysFromEscapeBurst(burst, follower)) take(key);
}

void TerminalKeyboard::readInput(int timeoutMs) {
  timeout(timeoutMs);
  wint_t ch = 0;
  int r = get_wch(&ch);
  if (r == ERR) {
    // Without this, a wait on a terminal that is gone would spin for ever.
    const InputState input = inputState();
    if (input == InputState::quiet) emptyReads_ = 0;
    if (input == InputState::gone || (input == InputState::ready && ++emptyReads_ >= emptyReadsOfALostTerminal)) {
      noteTerminalLost();
      actOnPendingSignal();
    }
    return;
  }
  emptyReads_ = 0;
  if (r == KEY_CODE_YES) {
    takeFunctionKey(static_cast<int>(ch));
  } else if (ch == 0x1b) {
    readEscape();
  } else {
    take(keyFromChar(static_cast<char32_t>(ch)));
  }
}

std::optional<platform::Key> TerminalKeyboard::poll() {
  actOnPendingSignal();
  display_.update(true);
  if (pending_.empty()) readInput(0);
  actOnPendingSignal();
  leaveWhenAsked();
  if (pending_.empty()) {
    burst_.keyRead(false);
    return std::nullopt;
  }
  return next();
}

platform::Key TerminalKeyboard::next() {
  platform::Key key = pending_.front();
  pending_.pop_front();
  return key;
}

platform::Key TerminalKeyboard::wait() {
  actOnPendingSignal();
  // A key that is already there continues the burst it came with; the screen
  // is brought up to date once the burst is over.
  if (pending_.empty()) readInput(0);
  leaveWhenAsked();
  if (!pending_.empty()) {
    burst_.keyRead(true);
    return next();
  }
  burst_.keyRead(false);
  for (;;) {
    actOnPendingSignal();
    if (!pending_.empty()) return next();
    display_.update();
    readInput(wakeMs);
    leaveWhenAsked();
  }
}

bool TerminalKeyboard::refusalSounds() {
  if (pending_.empty()) readInput(0);
  return burst_.refusalSounds(!pending_.empty());
}

void TerminalKeyboard::pass(double seconds) {
  using namespace std::chrono;
  auto end = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
  for (;;) {
    actOnPendingSignal();
    display_.update();
    auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
    if (left <= 0) return;
    readInput(static_cast<int>(std::min<long long>(left, wakeMs)));
    leaveWhenAsked();
  }
}

}  // namespace lobecad::terminal
