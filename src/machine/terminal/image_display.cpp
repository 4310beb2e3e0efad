/*
 * Gets a picture from pixels to terminal output. The probe fills an ImageRoom with protocol, cell
 * size and room; fitImage turns that room into a pixel size, and imageText encodes a one-bit
 * picture for the same protocol. The room must therefore be the same in both calls. brailleText
 * serves the braille case and also takes pictures with highlighted cells.
 */
#include "terminal/image_display.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/code_page.h"
#include "terminal/braille.h"
#include "terminal/kitty.h"
#include "terminal/sixel.h"
#include "terminal/terminal_colours.h"

namespace lobecad::terminal {

namespace {

constexpr int probeTimeoutMs = 200;

}  // namespace

Bitmap inkBitmap(const RgbaImage& image, int pool) {
  pool = std::max(1, pool);
  // Division drops an incomplete block at the right and bottom edges: 10 pixels with a pool of 3
  // give 3, and the tenth is not read. The loop bounds match, so x / pool stays inside the bitmap.
  Bitmap bits(image.width / pool, image.height / pool);
  for (int y = 0; y < bits.height * pool; ++y) {
    for (int x = 0; x < bits.width * pool; ++x) {
      const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
      // The weights add up to 1000, so the result stays within 0 to 255. Pure red gives 76 and is
      // set; pure yellow gives 225 and is not.
      const int luminance = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
      if (p[3] >= 128 && luminance < 200) bits.set(x / pool, y / pool);
    }
  }
  return bits;
}

Highlight chooseHighlight(bool isTerminal, const char* term, const char* noColor, int colours) {
  if (!isTerminal || !term || !*term || std::string_view(term) == "dumb") return Highlight::none;
  if ((noColor && *noColor) || colours < 8) return Highlight::reverse;
  return Highlight::colour;
}

ImageRoom probeImageRoom() {
  ImageRoom room;
  const std::optional<GraphicsProtocol> forced =
      forcedGraphics(std::getenv(graphicsVariable), room.graphicsValueUnknown);
  // Set before the terminal is opened, so a forced protocol survives the early return below.
  if (forced) room.protocol = *forced;
  room.cellWidth = room.cellHeight = 8;
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return room;
  winsize size{};
  // A size reported as zero leaves the 80 x 24 defaults in place.
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    room.columns = size.ws_col;
    room.rows = size.ws_row;
  }
  const bool askKitty = !forced && !underMultiplexer(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
  const TerminalReport report = probeTerminal(fd, fd, probeTimeoutMs, askKitty);
  ::close(fd);
  // Chosen from the report, not from the 8 x 8 fallback in room, so an unknown cell size still
  // rules out an unforced sixel.
  room.protocol = chooseGraphics(report, forced);
  // The probe used the controlling terminal, but the highlight follows standard output: redirected
  // to a file, it gets none.
  const bool toTerminal = ::isatty(STDOUT_FILENO) == 1;
  room.highlight = chooseHighlight(toTerminal, std::getenv("TERM"), std::getenv("NO_COLOR"),
                                   toTerminal ? terminfoColours(STDOUT_FILENO) : 0);
  // Without a cell size a picture is drawn 8 x 8 pixels a cell, which fits on
  // any usual font; a kitty terminal stretches it over its cells.
  if (report.cellWidth > 0 && report.cellHeight > 0) {
    room.cellWidth = report.cellWidth;
    room.cellHeight = report.cellHeight;
  }
  return room;
}

void fitImage(const ImageRoom& room, double aspect, int& width, int& height) {
  // One row is left for the prompt that follows the picture.
  const int rows = std::max(1, room.rows - 1);
  const int columns = std::max(1, room.columns);
  const bool pixels = room.protocol != GraphicsProtocol::braille;
  double w = pixels ? static_cast<double>(columns) * room.cellWidth : columns * 2.0;
  double h = pixels ? static_cast<double>(rows) * room.cellHeight : rows * 4.0;
  // A cell is about twice as tall as wide and holds 2 x 4 braille dots, so
  // the dots are about square, as a graphics terminal's pixels are.
  if (w / h > aspect) {
    // In 80 x 24 braille the room is 160 x 92 dots. Aspect 1 is limited by the height and gives 92
    // x 92; aspect 2 is limited by the width and gives 160 x 80.
    w = h * aspect;
  } else {
    h = w / aspect;
  }
  // Rounded down to multiples of 2 and 4, so that braille cells are filled whole, but never below
  // one cell.
  width = std::max(2, static_cast<int>(w) / 2 * 2);
  height = std::max(4, static_cast<int>(h) / 4 * 4);
}

std::string imageText(const Bitmap& picture, const ImageRoom& room) {
  if (room.protocol == GraphicsProtocol::sixel) return encodeSixel(picture) + "\n";
  if (room.protocol == GraphicsProtocol::kitty) {
    // Over whole cells, with the cursor below the picture for what follows.
    const int columns = (picture.width + room.cellWidth - 1) / std::max(1, room.cellWidth);
    // Rounds up, so a partly covered cell counts: 92 pixels in cells of 8 take 12. The divisor is
    // at least 1 because an ImageRoom that was not probed has cell size 0.
    const int rows = (picture.height + room.cellHeight - 1) / std::max(1, room.cellHeight);
    return encodeKitty(picture, {columns, rows, true}) + "\n";
  }
  BraillePicture dots;
  dots.grid = picture;
  return brailleText(dots, Highlight::none);
}

std::string brailleText(const BraillePicture& picture, Highlight highlight) {
  const char* on = highlight == Highlight::colour ? "\x1b[31m" : "\x1b[7m";
  const char* off = highlight == Highlight::colour ? "\x1b[39m" : "\x1b[27m";
  std::string out;
  for (const std::vector<BrailleCell>& row : brailleCells(picture)) {
    std::size_t end = row.size();
    while (end > 0 && row[end - 1].ch == U' ') --end;
    bool lit = false;
    for (std::size_t c = 0; c < end; ++c) {
      const bool want = row[c].highlight && highlight != Highlight::none;
      // Escapes are written only where the state changes, so a run of highlighted cells shares one
      // pair. With Highlight::none, want stays false and neither string is used.
      if (want != lit) out += want ? on : off;
      lit = want;
      platform::appendUtf8(out, row[c].ch);
    }
    // Closes a run that reaches the end of the line, as lit starts false again on the next one.
    if (lit) out += off;
    out += "\n";
  }
  return out;
}

}  // namespace lobecad::terminal
