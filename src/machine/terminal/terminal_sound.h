#pragma once
// The speaker on a terminal: one ring of the bell per signal, lasting as long
// as the tones would have.
#include "platform/sound.h"
#include "terminal/terminal_keyboard.h"

namespace lobecad::terminal {

class TerminalSound : public platform::Sound {
 public:
  explicit TerminalSound(TerminalKeyboard& keyboard) : keyboard_(keyboard) {}
  void play(std::span<const platform::Tone> tones) override;

 private:
  TerminalKeyboard& keyboard_;
};

}  // namespace lobecad::terminal
