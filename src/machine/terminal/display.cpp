#include "terminal/display.h"

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <utility>

#include "platform/code_page.h"
#include "terminal/bitmap.h"
#include "terminal/braille.h"
#include "terminal/colour_map.h"
#include "terminal/kitty.h"
#include "terminal/sixel.h"
#include "terminal/terminal_restore.h"
#include "terminal/whole_write.h"

namespace lobecad::terminal {

namespace {

using platform::TextScreen;

constexpr auto throttleInterval = std::chrono::milliseconds(30);
// The canvas is drawn in white on black; what stands out on it in reverse video.
constexpr std::uint8_t canvasAttribute = 0x0f;
constexpr std::uint8_t canvasHighlight = 0x70;
// The 2:1 VSWR circle, in yellow, apart from the grid's circles.
constexpr std::uint8_t canvasVswrCircle = 0x0e;

// DECSCUSR shapes: 2 steady block, 4 steady underline.
constexpr int blockShape = 2;
constexpr int underlineShape = 4;

void writeRaw(const std::string& bytes) { writeWhole(STDOUT_FILENO, bytes); }

// The words of `text` in lines of at most `width` characters; nothing when a
// word is wider than that.
std::vector<std::string> wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    if (static_cast<int>(word.size()) > width) return {};
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> tooSmallNotice(int cols, int rows) {
  const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
  for (const std::string& text : {"LOBECAD needs a terminal of at least 80 x 25; this one is " + size,
                                  "LOBECAD needs 80 x 25, not " + size, std::string("Needs 80x25")}) {
    std::vector<std::string> lines = wrapped(text, cols);
    if (lines.empty() || static_cast<int>(lines.size()) > rows) continue;
    // After a blank line where there is room for one, else right below.
    for (const std::string& leave :
         {std::string("Make it larger, or press Escape to leave."), std::string("Escape: leave")}) {
      const std::vector<std::string> more = wrapped(leave, cols);
      if (more.empty()) continue;
      const bool blank = static_cast<int>(lines.size() + 1 + more.size()) <= rows;
      if (!blank && static_cast<int>(lines.size() + more.size()) > rows) continue;
      if (blank) lines.emplace_back();
      lines.insert(lines.end(), more.begin(), more.end());
      break;
    }
    return lines;
  }
  std::string cut = "80x25";
  cut.resize(static_cast<std::size_t>(std::clamp(cols, 0, 5)));
  return {cut};
}

bool leavesTheNotice(const platform::Key& key) {
  constexpr int ctrlC = 3;
  return !key.extended && (key.code == platform::keys::escape || key.code == ctrlC);
}

std::string tooSmallFarewell(int cols, int rows) {
  return "the terminal is " + std::to_string(cols) + " x " + std::to_string(rows) +
         " and LOBECAD needs at least 80 x 25: make the window larger, or start \"xterm -geometry 80x25\"; inside "
         "tmux, \"tmux set status off\" gives it the status line's row";
}

Display::Display(const TextScreen& screen, const platform::GraphicsScreen& graphics, const TerminalReport& report,
                 std::optional<GraphicsProtocol> forced, std::string emergencyRestore)
    : screen_(screen),
      graphics_(graphics),
      report_(report),
      forced_(forced),
      emergencyRestore_(std::move(emergencyRestore)),
      colours_(has_colors() ? COLORS : 0) {}

void Display::noteReplies(std::string_view replies) {
  const TerminalReport reply = parseTerminalReplies(replies);
  const bool newCellSize = reply.cellWidth > 0 && reply.cellHeight > 0 &&
                           (reply.cellWidth != report_.cellWidth || reply.cellHeight != report_.cellHeight);
  if (reply.cellWidth > 0 && reply.cellHeight > 0) cellSizeReported_ = true;
  const GraphicsProtocol before = chooseGraphics(report_, forced_);
  mergeReport(report_, reply);
  // A picture already shown is drawn again in the size or the protocol now known.
  if (mode_ == Mode::graphics && (newCellSize || chooseGraphics(report_, forced_) != before)) fullRedraw_ = true;
}

bool Display::tooSmall() const { return LINES < TextScreen::rows || COLS < TextScreen::cols; }

void Display::resized() {
  fullRedraw_ = true;
  mode_ = Mode::none;
  // A new font size: a terminal that reported its cell size is asked again
  // (the answer comes in with the keys); otherwise the window's size in
  // pixels tells.
  if (cellSizeReported_) {
    writeRaw("\x1b[16t");
  } else {
    TerminalReport window;
    cellSizeFromWindow(STDOUT_FILENO, window.cellWidth, window.cellHeight);
    mergeReport(report_, window);
  }
  update();
}

void Display::update(bool throttled) {
  auto now = std::chrono::steady_clock::now();
  if (throttled && now - lastUpdate_ < throttleInterval) return;
  lastUpdate_ = now;

  Mode wanted = tooSmall() ? Mode::notice : graphics_.active() ? Mode::graphics : Mode::text;
  if (wanted != mode_) {
    // A kitty picture lies over the cells until it is taken away.
    if (*kittyShown_) {
      writeRaw(kittyDelete());
      *kittyShown_ = false;
    }
    mode_ = wanted;
    fullRedraw_ = true;
  }
  switch (mode_) {
    case Mode::notice:
      if (fullRedraw_) showNotice();
      break;
    case Mode::graphics:
      if (fullRedraw_ || graphics_.revision() != drawnRevision_) drawGraphics();
      break;
    default:
      if (fullRedraw_ || screen_.revision() != drawnRevision_) drawText();
      break;
  }
}

void Display::showNotice() {
  fullRedraw_ = false;
  clearok(curscr, TRUE);
  attrset(A_NORMAL);
  erase();
  const std::vector<std::string> notice = tooSmallNotice(COLS, LINES);
  for (std::size_t i = 0; i < notice.size() && static_cast<int>(i) < LINES; ++i)
    mvaddstr(static_cast<int>(i), 0, notice[i].c_str());
  curs_set(0);
  cursorVisible_ = 0;
  refresh();
}

int Display::pairFor(int fg, int bg) {
  int key = fg * 16 + bg;
  auto it = pairs_.find(key);
  if (it != pairs_.end()) return it->second;
  // Pair 0 is the terminal's own default colours, which need not be light grey
  // on black; it serves only when the pairs run out, which the few colour
  // combinations of one run never make them do.
  if (nextPair_ >= COLOR_PAIRS) return 0;
  int pair = nextPair_++;
  init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
  pairs_[key] = pair;
  return pair;
}

void Display::putChar(int row, int col, char32_t ch, std::uint8_t attr) {
  attr_t attrs = A_NORMAL;
  int pair = 0;
  if (colours_ >= 8) {
    CellStyle style = styleOf(attr, colours_);
    pair = pairFor(style.fg, style.bg);
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= A_BLINK;
  } else {
    MonochromeStyle style = monochromeStyleOf(attr);
    if (style.reverse) attrs |= A_REVERSE;
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= A_BLINK;
  }
  wchar_t text[2] = {static_cast<wchar_t>(ch == 0 ? U' ' : ch), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
  // The bottom-right cell may report an error although it was written.
  mvadd_wch(row - 1, col - 1, &cc);
}

void Display::drawText() {
  if (fullRedraw_) {
    clearok(curscr, TRUE);
    attrset(A_NORMAL);
    erase();
  }
  for (int r = 1; r <= TextScreen::rows; ++r)
    for (int c = 1; c <= TextScreen::cols; ++c) {
      const platform::Cell& cell = screen_.cell(r, c);
      platform::Cell& shown = drawn_[static_cast<std::size_t>((r - 1) * TextScreen::cols + (c - 1))];
      if (!fullRedraw_ && cell == shown) continue;
      putChar(r, c, platform::cp437ToUnicode(cell.ch), cell.attr);
      shown = cell;
    }
  fullRedraw_ = false;
  drawnRevision_ = screen_.revision();
  placeCursor();
}

void Display::placeCursor() {
  int visible = screen_.cursorVisible() ? 1 : 0;
  move(screen_.cursorRow() - 1, screen_.cursorCol() - 1);
  if (visible != cursorVisible_) {
    curs_set(visible);
    cursorVisible_ = visible;
  }
  refresh();
  int shape = screen_.cursorShapeStart() >= 6 ? underlineShape : blockShape;
  if (visible && shape != cursorShape_) {
    writeRaw("\x1b[" + std::to_string(shape) + " q");
    cursorShape_ = shape;
  }
}

void Display::drawGraphicsCells(int fromRow, bool textOnly) {
  const std::vector<BrailleCell> cells = brailleScreen(graphics_);
  for (int r = fromRow; r <= platform::GraphicsScreen::textRows; ++r)
    for (int c = 1; c <= platform::GraphicsScreen::textCols; ++c) {
      const BrailleCell& cell = cells[static_cast<std::size_t>((r - 1) * platform::GraphicsScreen::textCols + (c - 1))];
      if (textOnly && cell.ch >= 0x2800 && cell.ch <= 0x28ff) continue;
      putChar(r, c, cell.ch, cell.highlight ? canvasHighlight : cell.vswrCircle ? canvasVswrCircle : canvasAttribute);
    }
}

void Display::drawCellsUnderPicture(int fromRow, const PixelBox& box, int cellWidth) {
  using G = platform::GraphicsScreen;
  const std::vector<BrailleCell> cells = brailleScreen(graphics_);
  for (int r = fromRow; r <= G::textRows; ++r) {
    const auto first = cells.begin() + (r - 1) * G::textCols;
    const std::vector<BrailleCell> row(first, first + G::textCols);
    std::vector<bool> filled;
    filled.reserve(row.size());
    for (const BrailleCell& cell : row) filled.push_back(cell.ch != U' ');
    const std::vector<int> to = columnsUnderBox(filled, box, cellWidth);
    std::vector<BrailleCell> shown(row.size());
    for (std::size_t c = 0; c < row.size(); ++c)
      if (to[c] >= 0) shown[static_cast<std::size_t>(to[c])] = row[c];
    for (std::size_t c = 0; c < shown.size(); ++c) {
      const BrailleCell& cell = shown[c];
      putChar(r, static_cast<int>(c) + 1, cell.ch,
              cell.highlight    ? canvasHighlight
              : cell.vswrCircle ? canvasVswrCircle
                                : canvasAttribute);
    }
  }
}

void Display::drawGraphics() {
  if (fullRedraw_) {
    clearok(curscr, TRUE);
    attrset(A_NORMAL);
    erase();
  }
  fullRedraw_ = false;
  drawnRevision_ = graphics_.revision();
  curs_set(0);
  cursorVisible_ = 0;
  const GraphicsProtocol protocol = chooseGraphics(report_, forced_);
  if (protocol == GraphicsProtocol::braille) {
    drawGraphicsCells(1);
    refresh();
    return;
  }
  // A protocol forced on a terminal that did not say it has it may show
  // nothing: the canvas's texts go beneath the picture, which covers them
  // where it is shown.
  if ((protocol == GraphicsProtocol::kitty && !report_.kitty) ||
      (protocol == GraphicsProtocol::sixel && !report_.sixel))
    drawGraphicsCells(1, true);
  // The canvas goes into a box of the old monitor's proportions centred over
  // the cells, so that its circles are round. Without a cell size a sixel
  // picture is drawn as if the cells were 8 x 8, which fits in the screen on
  // any usual font and, its pixels being square, still keeps the proportions;
  // a kitty picture is then stretched over the cells, whose shape is unknown.
  const bool sized = report_.cellWidth > 0 && report_.cellHeight > 0;
  const int cellWidth = sized ? report_.cellWidth : 8;
  const int cellHeight = sized ? report_.cellHeight : 8;
  if (protocol == GraphicsProtocol::kitty) {
    // The picture leaves the cursor where it is, so it may cover every row.
    refresh();
    const int rows = platform::GraphicsScreen::textRows;
    Bitmap picture = sized ? fitCanvas(canvasBitmap(graphics_), cellWidth, cellHeight, rows)
                           : scaleCells(canvasBitmap(graphics_), cellWidth, cellHeight, rows);
    if (*kittyShown_) writeRaw(kittyDelete());
    writeRaw(
        "\x1b"
        "7\x1b[1;1H" +
        encodeKitty(picture, {platform::GraphicsScreen::textCols, rows, false}) +
        "\x1b"
        "8");
    if (!kittyUndoRegistered_) {
      // However the program ends, the picture does not stay behind; the undo
      // step may outlive this display.
      registerUndo([shown = kittyShown_] {
        if (*shown) writeRaw(kittyDelete());
        *shown = false;
      });
      // A crash takes it away too; no signal may find the bytes half written.
      sigset_t all, before;
      sigfillset(&all);
      sigprocmask(SIG_BLOCK, &all, &before);
      setEmergencyRestore(STDOUT_FILENO, kittyDelete() + emergencyRestore_);
      sigprocmask(SIG_SETMASK, &before, nullptr);
      kittyUndoRegistered_ = true;
    }
    *kittyShown_ = true;
    return;
  }
  // A sixel picture reaching the terminal's last row would scroll the screen,
  // so on a terminal of exactly 25 rows the canvas's last text row is shown as
  // text.
  int imageRows = LINES > platform::GraphicsScreen::textRows ? platform::GraphicsScreen::textRows
                                                             : platform::GraphicsScreen::textRows - 1;
  Bitmap picture = fitCanvas(canvasBitmap(graphics_), cellWidth, cellHeight, imageRows);
  if (imageRows < platform::GraphicsScreen::textRows)
    drawCellsUnderPicture(imageRows + 1, canvasBox(picture.width, picture.height, imageRows), cellWidth);
  refresh();
  // Saved and restored around the picture, which moves the cursor.
  writeRaw(
      "\x1b"
      "7\x1b[1;1H" +
      encodeSixel(picture) +
      "\x1b"
      "8");
}

}  // namespace lobecad::terminal
