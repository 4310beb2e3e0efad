#pragma once
// Keys as the old console delivered them: an ordinary character code, or an
// extended key given by its scan code (the second byte after a 0).
#include <optional>
#include <string>

namespace lobecad::platform {

namespace keys {
inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int backspace = 8;
inline constexpr int ctrlZ = 26;
// Scan codes of extended keys.
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int pageUp = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int pageDown = 81;
inline constexpr int del = 83;
}  // namespace keys

struct Key {
  int code = 0;
  bool extended = false;

  static Key plain(int c) { return {c, false}; }
  static Key ext(int scan) { return {scan, true}; }
  // The old two-character form: one character, or character 0 and the scan code.
  std::string text() const {
    return extended ? std::string{'\0', static_cast<char>(code)} : std::string(1, static_cast<char>(code));
  }
  bool operator==(const Key&) const = default;
};

// Thrown by a scripted keyboard when a wait finds no key left: it ends a
// headless run instead of hanging it. Never caught by the program itself.
struct KeyScriptExhausted {
  std::string where;
};

// Thrown by a keyboard when the session is ended from outside: a termination
// signal, the terminal gone, or the user leaving while the terminal is too
// small to show the screens. It passes through every screen (it is not a
// run-time error); whoever runs the program rescues the design, gives the
// terminal back, tells `why` and ends by `signal`, or normally when it is 0.
struct SessionEnded {
  int signal = 0;
  std::string why;
};

// Refused keys of one burst (a paste, keys that came in one read) sound one
// error beep between them, so that a long burst costs one beep's time and not
// one per key. A read that finds a key already there continues the burst; one
// that has to wait for it starts a new one.
class KeyBurst {
 public:
  void keyRead(bool alreadyThere) {
    if (!alreadyThere) beeped_ = false;
  }
  // Whether a refusal sounds; moreWaiting: keys of the burst are still unread.
  bool refusalSounds(bool moreWaiting) {
    if (beeped_) return false;
    beeped_ = moreWaiting;
    return true;
  }

 private:
  bool beeped_ = false;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next pending key, or nothing when no key is waiting.
  virtual std::optional<Key> poll() = 0;
  // Blocks until a key arrives.
  virtual Key wait() = 0;
  // Whether the error beep for what was just read sounds (see KeyBurst).
  virtual bool refusalSounds() { return true; }
};

}  // namespace lobecad::platform
