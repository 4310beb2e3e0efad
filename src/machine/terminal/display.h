#pragma once
// Shows the text screen model, or the graphics canvas while it is active, on
// the terminal: only what changed since the last update. The canvas goes as a
// kitty or sixel picture, or in braille, as the terminal's replies decide. A terminal smaller
// than 80 x 25 gets a one-line notice instead until it is large enough; a
// larger one shows the screen in its top-left corner. The terminal has no
// border, so the model's border colour is not shown.
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_screen.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "terminal/bitmap.h"
#include "terminal/graphics_protocol.h"
#include "terminal/terminal_probe.h"

namespace lobecad::terminal {

// The notice for a terminal of cols x rows, wrapped at blanks into lines of at
// most cols characters and at most rows lines; where even that does not fit,
// a shorter text, cut at the edge as a last resort.
// Below it, where there is room, how to leave.
std::vector<std::string> tooSmallNotice(int cols, int rows);

// The keys that leave the program from the notice: Escape and Ctrl-C.
bool leavesTheNotice(const platform::Key& key);
// What the program says once it has left from the notice, the terminal back.
std::string tooSmallFarewell(int cols, int rows);

class Display {
 public:
  // forced: the protocol LOBECAD_GRAPHICS names, if any; emergencyRestore:
  // what the fatal-signal restore writes, which a kitty picture shown adds to.
  Display(const platform::TextScreen& screen, const platform::GraphicsScreen& graphics, const TerminalReport& report,
          std::optional<GraphicsProtocol> forced, std::string emergencyRestore);

  // Replies to the start-up queries that came in with the keys.
  void noteReplies(std::string_view replies);

  // Brings the terminal up to date. throttled: not again within 30 ms of the
  // last update, so that a program that polls often still shows its progress
  // without spending its time on output.
  void update(bool throttled = false);
  // The terminal changed its size: everything is drawn again.
  void resized();
  bool tooSmall() const;
  // Whether the terminal has answered the start-up queries.
  bool answered() const { return report_.answered; }

 private:
  enum class Mode { none, notice, text, graphics };

  void showNotice();
  void drawText();
  void drawGraphics();
  // The canvas in braille from the row given; textOnly: its texts alone.
  void drawGraphicsCells(int fromRow, bool textOnly = false);
  // The canvas's rows from fromRow on as cells, each run of text under the
  // place the picture in `box` would show it.
  void drawCellsUnderPicture(int fromRow, const PixelBox& box, int cellWidth);
  void placeCursor();
  int pairFor(int fg, int bg);
  void putChar(int row, int col, char32_t ch, std::uint8_t attr);

  const platform::TextScreen& screen_;
  const platform::GraphicsScreen& graphics_;
  TerminalReport report_;
  std::optional<GraphicsProtocol> forced_;
  std::string emergencyRestore_;
  int colours_;
  std::shared_ptr<bool> kittyShown_ = std::make_shared<bool>(false);
  bool kittyUndoRegistered_ = false;
  bool cellSizeReported_ = false;  // by the terminal itself, not the window size

  Mode mode_ = Mode::none;
  bool fullRedraw_ = true;
  std::uint64_t drawnRevision_ = 0;
  std::array<platform::Cell, platform::TextScreen::rows * platform::TextScreen::cols> drawn_{};
  int cursorShape_ = -1;  // the DECSCUSR shape sent last
  int cursorVisible_ = -1;
  std::map<int, int> pairs_;
  int nextPair_ = 1;
  std::chrono::steady_clock::time_point lastUpdate_{};
};

}  // namespace lobecad::terminal
