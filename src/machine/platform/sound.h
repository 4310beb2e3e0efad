#pragma once
// The speaker: tones of a frequency and a duration in clock ticks of 1/18.2 s.
#include <span>

namespace lobecad::platform {

struct Tone {
  int hz = 0;
  double ticks = 0;
  bool operator==(const Tone&) const = default;
};

inline constexpr double ticksPerSecond = 18.2;

class Sound {
 public:
  virtual ~Sound() = default;
  // One call is one signal (the error beep is one call of three tones); it
  // returns after the tones have sounded.
  virtual void play(std::span<const Tone> tones) = 0;
};

}  // namespace lobecad::platform
