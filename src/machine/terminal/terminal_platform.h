#pragma once
// The machine for a real run: the text screen and the graphics canvas shown on
// the terminal, its keyboard, its bell as the speaker, the system clock, the
// printer file LOBECAD.PRN in the start directory and the host file system.
// Constructing it takes over the terminal; restore() or the destructor gives
// it back as it was.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_printer.h"
#include "platform/platform.h"
#include "terminal/display.h"
#include "terminal/graphics_protocol.h"
#include "terminal/system_clock.h"
#include "terminal/terminal_keyboard.h"
#include "terminal/terminal_probe.h"
#include "terminal/terminal_sound.h"

namespace lobecad::terminal {

class TerminalPlatform {
 public:
  TerminalPlatform();
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  platform::Platform& io() { return io_; }
  // Shows the screen's last state, then puts the terminal back.
  void restore();

 private:
  // Takes over the terminal on construction, registering how to undo each
  // step; gives it back on destruction, also when a later member fails.
  struct Takeover {
    Takeover();
    ~Takeover();
    TerminalReport report;  // what is known before the replies come
    std::optional<GraphicsProtocol> forced;
    std::string emergencyRestore;  // what a fatal signal writes
  };

  Takeover takeover_;
  std::filesystem::path startDirectory_;
  platform::TextScreen screen_;
  platform::GraphicsScreen graphics_;
  Display display_;
  TerminalKeyboard keyboard_;
  TerminalSound sound_;
  SystemClock clock_;
  platform::FilePrinter printer_;
  platform::FileSystem files_;
  platform::Platform io_;
};

}  // namespace lobecad::terminal
