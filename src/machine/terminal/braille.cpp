#include "terminal/braille.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "platform/code_page.h"

namespace lobecad::terminal {

namespace {

using platform::GraphicsScreen;
using platform::Ink;

// The braille character of the cell whose top-left pixel is (left, top), a
// dot set where on(x, y) holds for any pixel of its dotWidth x dotHeight block.
template <typename On>
char32_t brailleDots(int left, int top, int dotWidth, int dotHeight, On on) {
  // Dot bits by (dot row, dot column): the left column is dots 1, 2, 3, 7,
  // the right one dots 4, 5, 6, 8.
  static constexpr int dotBit[4][2] = {{0, 3}, {1, 4}, {2, 5}, {6, 7}};
  char32_t bits = 0;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      bool set = false;
      for (int y = top + dy * dotHeight; y < top + (dy + 1) * dotHeight && !set; ++y)
        for (int x = left + dx * dotWidth; x < left + (dx + 1) * dotWidth && !set; ++x) set = on(x, y);
      if (set) bits |= 1u << dotBit[dy][dx];
    }
  return U'\u2800' + bits;
}

// The marks are shown by their letters alone, which the dots around would blur.
bool isCurve(Ink ink) { return ink == Ink::curve; }
bool isGrid(Ink ink) { return ink == Ink::grid || ink == Ink::circle; }

constexpr int rows = GraphicsScreen::textRows;
constexpr int cols = GraphicsScreen::textCols;

std::size_t cellIndex(int row, int col) { return static_cast<std::size_t>((row - 1) * cols + (col - 1)); }

// The cell holding pixel (x, y), or false when it is off the canvas.
bool cellOf(int x, int y, int& row, int& col) {
  if (x < 0 || x >= GraphicsScreen::width || y < 0 || y >= GraphicsScreen::height) return false;
  row = y / 8 + 1;
  col = x / 8 + 1;
  return true;
}

// Where a mark's pixels are centred: the middle of the box around them.
bool markCell(const GraphicsScreen& canvas, Ink mark, int& row, int& col) {
  int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
  for (int y = 0; y < GraphicsScreen::height; ++y)
    for (int x = 0; x < GraphicsScreen::width; ++x)
      if (canvas.inkAt(x, y) == mark) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  return maxX >= 0 && cellOf((minX + maxX) / 2, (minY + maxY) / 2, row, col);
}

// What holds a cell of the braille screen.
enum class Held : std::uint8_t { free, text, mark, curve, dots };

// A glyph label as the chart drew it: glyphs 8 pixels apart on one line, in
// the cells that hold their middles.
struct Label {
  std::u32string text;
  int row = 0;
  int col = 0;
};

std::vector<Label> labelsOf(const GraphicsScreen& canvas) {
  std::vector<Label> labels;
  const std::vector<platform::GlyphText>& glyphs = canvas.glyphTexts();
  for (std::size_t i = 0; i < glyphs.size();) {
    std::size_t j = i + 1;
    while (j < glyphs.size() && glyphs[j].y == glyphs[i].y && glyphs[j].x == glyphs[j - 1].x + 8) ++j;
    Label label;
    int r = 0, c = 0;
    for (std::size_t k = i; k < j; ++k) label.text += platform::cp437ToUnicode(glyphs[k].code);
    // Blanks at its ends hold no place.
    std::size_t first = label.text.find_first_not_of(U' ');
    if (first != std::u32string::npos && cellOf(glyphs[i + first].x + 4, glyphs[i + first].y + 4, r, c)) {
      label.text = label.text.substr(first, label.text.find_last_not_of(U' ') - first + 1);
      label.row = r;
      label.col = c;
      labels.push_back(label);
    }
    i = j;
  }
  return labels;
}

}  // namespace

char32_t brailleCell(const Bitmap& canvas, int row, int col) {
  return brailleDots((col - 1) * 8, (row - 1) * 8, 4, 2, [&](int x, int y) { return canvas.at(x, y); });
}

std::vector<BrailleCell> brailleScreen(const GraphicsScreen& canvas) {
  std::vector<BrailleCell> cells(static_cast<std::size_t>(rows * cols));
  std::vector<Held> held(cells.size(), Held::free);
  auto put = [&](int row, int col, BrailleCell cell, Held what) {
    std::size_t i = cellIndex(row, col);
    if (held[i] != Held::free) return false;
    cells[i] = cell;
    held[i] = what;
    return true;
  };
  auto heldAt = [&](int row, int col) {
    return row < 1 || row > rows || col < 1 || col > cols ? Held::free : held[cellIndex(row, col)];
  };

  // First come first served: text, marks, the curve, labels, then the grid.
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      std::uint8_t text = canvas.textAt(r, c);
      if (text != 0 && text != ' ') put(r, c, {platform::cp437ToUnicode(text), false}, Held::text);
    }
  // A sweep that stays within a cell has both marks there: the later one
  // goes beside the earlier.
  for (auto [mark, letter] : {std::pair{Ink::startMark, U'O'}, {Ink::endMark, U'X'}}) {
    int r0 = 0, c0 = 0;
    if (!markCell(canvas, mark, r0, c0)) continue;
    for (auto [dr, dc] : {std::pair{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
      const int r = r0 + dr, c = c0 + dc;
      if (r >= 1 && r <= rows && c >= 1 && c <= cols && put(r, c, {letter, true}, Held::mark)) break;
    }
  }
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      char32_t curve =
          brailleDots((c - 1) * 8, (r - 1) * 8, 4, 2, [&](int x, int y) { return isCurve(canvas.inkAt(x, y)); });
      if (curve != U'\u2800') put(r, c, {curve, true}, Held::curve);
    }
  // A label is its glyphs side by side on one line; it stands whole where its
  // middle row and columns are, or as near as its cells are free and no mark
  // touches it, so that neither the curve nor a mark breaks it.
  for (const Label& label : labelsOf(canvas)) {
    const int count = static_cast<int>(label.text.size());
    const auto fits = [&](int r, int c0) {
      if (r < 1 || r > rows || c0 < 1 || c0 + count - 1 > cols) return false;
      for (int c = c0; c < c0 + count; ++c)
        if (heldAt(r, c) != Held::free) return false;
      return heldAt(r, c0 - 1) != Held::mark && heldAt(r, c0 + count) != Held::mark;
    };
    bool placed = false;
    for (int dr : {0, -1, 1})
      for (int dc : {0, 1, -1, 2, -2}) {
        if (placed || !fits(label.row + dr, label.col + dc)) continue;
        for (int k = 0; k < count; ++k)
          put(label.row + dr, label.col + dc + k, {label.text[static_cast<std::size_t>(k)], false}, Held::text);
        placed = true;
      }
  }
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      int left = (c - 1) * 8, top = (r - 1) * 8;
      char32_t circle =
          brailleDots(left, top, 4, 2, [&](int x, int y) { return canvas.inkAt(x, y) == Ink::vswrCircle; });
      if (circle != U'\u2800') {
        put(r, c, {circle, false, true}, Held::dots);
        continue;
      }
      char32_t grid = brailleDots(left, top, 4, 2, [&](int x, int y) { return isGrid(canvas.inkAt(x, y)); });
      if (grid != U'\u2800') put(r, c, {grid, false}, Held::dots);
    }
  return cells;
}

namespace {

enum class Use : std::uint8_t { free, text, mark };

// Where a text may stand: its cells free and no other text touching it; a
// mark may not touch its first character, and, when closeToMark, may touch
// its last (a legend's next entry).
bool roomFor(const std::vector<Use>& row, int first, int count, bool closeToMark) {
  const int size = static_cast<int>(row.size());
  const auto at = [&](int c) { return c >= 0 && c < size ? row[static_cast<std::size_t>(c)] : Use::free; };
  for (int c = first; c < first + count; ++c)
    if (at(c) != Use::free) return false;
  return at(first - 1) == Use::free &&
         (at(first + count) == Use::free || (closeToMark && at(first + count) == Use::mark));
}

// The column of a text's first character: its alignment point on the nearest
// edge between cells (2 dots a cell).
int firstColumn(double x, TextAlign align, int count) {
  const double edge = x / 2;
  switch (align) {
    case TextAlign::left: return static_cast<int>(std::lround(edge));
    case TextAlign::right: return static_cast<int>(std::lround(edge)) - count;
    case TextAlign::centre: break;
  }
  return static_cast<int>(std::lround(edge - count / 2.0));
}

// One line of a text, where it stands in dots.
struct TextLine {
  std::u32string text;
  double x, y;
  TextAlign align;
};

// A text as lines no wider than `width`, broken between words where it can
// be, within a word where it must.
std::vector<std::u32string> brokenLines(std::u32string text, std::size_t width) {
  std::vector<std::u32string> lines;
  if (width == 0) return lines;
  while (text.size() > width) {
    std::size_t cut = text.rfind(U' ', width);
    if (cut == std::u32string::npos || cut == 0) cut = width;
    lines.push_back(text.substr(0, cut));
    const std::size_t next = text.find_first_not_of(U' ', cut);
    text.erase(0, next == std::u32string::npos ? text.size() : next);
  }
  if (!text.empty()) lines.push_back(text);
  return lines;
}

// A text as the terminal may be given it: a control character (an escape
// sequence in a design's title) or a byte that is not UTF-8 is a '?'.
std::u32string shownText(const std::string& utf8) {
  std::u32string text = platform::utf8ToUnicode(utf8);
  for (char32_t& c : text)
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = U'?';
  return text;
}

bool on(const Bitmap& b, int x, int y) { return x < b.width && y < b.height && b.at(x, y); }

constexpr char32_t noDots = U'\u2800';

// The cells of a braille picture while its marks and texts find their places.
class CellLayout {
 public:
  // The picture's dots, the data's where it has any, for the cells no
  // character takes.
  explicit CellLayout(const BraillePicture& picture)
      : picture_(picture),
        rowCount_((picture.grid.height + 3) / 4),
        colCount_(std::max((picture.grid.width + 1) / 2, picture.columns)),
        // Rows past the picture's own are blank, for the texts it has no room for.
        rowLimit_(rowCount_ > 0 ? std::max(rowCount_, picture.rows) : 0),
        cells_(static_cast<std::size_t>(rowLimit_), std::vector<BrailleCell>(static_cast<std::size_t>(colCount_))),
        use_(static_cast<std::size_t>(rowLimit_), std::vector<Use>(static_cast<std::size_t>(colCount_), Use::free)),
        data_(static_cast<std::size_t>(rowLimit_), std::vector<char32_t>(static_cast<std::size_t>(colCount_), noDots)) {
    for (int r = 0; r < rowCount_; ++r)
      for (int c = 0; c < colCount_; ++c) {
        const auto ri = static_cast<std::size_t>(r), ci = static_cast<std::size_t>(c);
        data_[ri][ci] = brailleDots(c * 2, r * 4, 1, 1, [&](int x, int y) { return on(picture.data, x, y); });
        const char32_t grid = gridDots(r, c);
        if (data_[ri][ci] != noDots) {
          cells_[ri][ci] = {data_[ri][ci], true};
        } else if (grid != noDots) {
          cells_[ri][ci] = {grid, false};
        }
      }
  }

  bool empty() const { return rowLimit_ == 0; }

  // A mark whose cell another has taken (a sweep that stays within a cell)
  // goes beside it.
  void placeMarks() {
    for (const PictureMark& m : picture_.marks) {
      const int r0 = static_cast<int>(std::floor(m.y / 4)), c0 = static_cast<int>(std::floor(m.x / 2));
      for (auto [dr, dc] : {std::pair{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
        const int r = r0 + dr, c = c0 + dc;
        if (r < 0 || r >= rowCount_ || c < 0 || c >= colCount_) continue;
        const auto ri = static_cast<std::size_t>(r), ci = static_cast<std::size_t>(c);
        if (use_[ri][ci] != Use::free) continue;
        cells_[ri][ci] = {m.letter, true};
        use_[ri][ci] = Use::mark;
        break;
      }
    }
  }

  // The order the texts find their places in, once the marks have theirs:
  // larger texts first; the captions last, from the top down, so that each
  // keeps its place in their order.
  std::vector<std::size_t> textOrder() {
    // The last row that holds dots: texts below it are the picture's captions.
    lastDrawn_ = -1;
    for (int r = 0; r < rowCount_; ++r)
      for (int c = 0; c < colCount_ && lastDrawn_ < r; ++c)
        if (cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].ch != U' ') lastDrawn_ = r;
    std::vector<std::size_t> order(picture_.texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const PictureText &ta = picture_.texts[a], &tb = picture_.texts[b];
      if (isCaption(ta) != isCaption(tb)) return isCaption(tb);
      return isCaption(ta) ? ta.y < tb.y : ta.size > tb.size;
    });
    return order;
  }

  // A text too wide for the room goes on in the rows under it where the
  // picture is blank, or, a caption, past the picture; what finds no room is
  // left out from there on, since the rest of the text would read out of order.
  void placeText(const PictureText& t) {
    const std::vector<std::u32string> lines = brokenLines(shownText(t.text), static_cast<std::size_t>(colCount_));
    int previous = -1;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const TextLine line{lines[k], t.x, t.y, t.align};
      const Spot spot = k == 0 ? firstLineSpot(t, line) : nextLineSpot(t, line, previous);
      if (spot.row < 0) break;
      put(line, spot);
      previous = spot.row;
    }
  }

  // The cells no character took show the data's dots, or else the grid's.
  void showDots() {
    for (int r = 0; r < rowCount_; ++r)
      for (int c = 0; c < colCount_; ++c) {
        const auto ri = static_cast<std::size_t>(r), ci = static_cast<std::size_t>(c);
        if (use_[ri][ci] != Use::free) continue;
        if (data_[ri][ci] != noDots) {
          cells_[ri][ci] = {data_[ri][ci], true};
          continue;
        }
        const char32_t grid = gridDots(r, c);
        if (grid != noDots) cells_[ri][ci] = {grid, false};
      }
  }

  // The rows below the picture that no text took are not shown.
  std::vector<std::vector<BrailleCell>> shownCells() {
    std::size_t shown = cells_.size();
    while (shown > static_cast<std::size_t>(rowCount_) &&
           std::all_of(use_[shown - 1].begin(), use_[shown - 1].end(), [](Use u) { return u == Use::free; }))
      --shown;
    cells_.resize(shown);
    return std::move(cells_);
  }

 private:
  struct Spot {
    int row = -1;
    int first = 0;
  };

  char32_t gridDots(int r, int c) const {
    return brailleDots(c * 2, r * 4, 1, 1, [&](int x, int y) { return on(picture_.grid, x, y); });
  }

  bool isCaption(const PictureText& t) const { return lastDrawn_ >= 0 && std::floor(t.y / 4) > lastDrawn_; }

  // A line's spot among the rows, tried in their order: where it stands or
  // moved aside by up to `reach` times half its length, its cells clear of
  // the data.
  Spot spotFor(const TextLine& line, const std::vector<int>& rowsToTry, bool onBlank, int reach = 1) const {
    const int count = static_cast<int>(line.text.size());
    const int first = firstColumn(line.x, line.align, count);
    for (int r : rowsToTry) {
      if (r < 0 || r >= rowLimit_) continue;
      const auto ri = static_cast<std::size_t>(r);
      for (bool closeToMark : {false, true})
        for (int step = 0; step <= 2 * reach * std::max(2, count / 2); ++step) {
          const int shift = step % 2 ? (step + 1) / 2 : -(step / 2);
          const int c0 = std::clamp(first + shift, 0, colCount_ - count);
          if (!roomFor(use_[ri], c0, count, closeToMark)) continue;
          const auto from = static_cast<std::ptrdiff_t>(c0), to = from + count;
          if (onBlank && std::any_of(cells_[ri].begin() + from, cells_[ri].begin() + to,
                                     [](const BrailleCell& cell) { return cell.ch != U' '; }))
            continue;
          if (std::any_of(data_[ri].begin() + from, data_[ri].begin() + to,
                          [](char32_t dots) { return dots != noDots; }))
            continue;
          return Spot{r, c0};
        }
    }
    return Spot{};
  }

  // A text's first line stands in its own row, or the nearer of the two
  // beside it, or the other, or else two rows away or further aside, never on
  // the data; a caption only in its row or below it, past the picture when it
  // must.
  Spot firstLineSpot(const PictureText& t, const TextLine& line) const {
    const double rowAt = t.y / 4;
    const int row = static_cast<int>(std::floor(rowAt));
    const int nearer = rowAt - row >= 0.5 ? row + 1 : row - 1;
    const int other = 2 * row - nearer;
    const bool caption = isCaption(t);
    const auto mayTake = [&](int r) { return r < rowCount_ && (!caption || r >= row); };
    std::vector<int> own, further;
    for (int r : {row, nearer, other})
      if (mayTake(r)) own.push_back(r);
    for (int r : {row, nearer, other, 2 * nearer - row, 2 * other - row})
      if (mayTake(r)) further.push_back(r);
    Spot spot = spotFor(line, own, false);
    if (spot.row < 0) spot = spotFor(line, further, false, 2);
    if (spot.row < 0 && caption) spot = spotFor(line, rowsFrom(0), false);
    return spot;
  }

  // The lines after the first in the two rows under the one before, where
  // the picture is blank; a caption's, or a text's already past the picture,
  // further down past the picture.
  Spot nextLineSpot(const PictureText& t, const TextLine& line, int previous) const {
    std::vector<int> under;
    for (int r : {previous + 1, previous + 2})
      if (r < rowCount_) under.push_back(r);
    Spot spot = spotFor(line, under, true);
    if (spot.row < 0 && (isCaption(t) || previous >= rowCount_)) spot = spotFor(line, rowsFrom(previous + 1), false);
    return spot;
  }

  // The rows past the picture from `from` on, in order.
  std::vector<int> rowsFrom(int from) const {
    std::vector<int> rowsToTry;
    for (int r = std::max(rowCount_, from); r < rowLimit_; ++r) rowsToTry.push_back(r);
    return rowsToTry;
  }

  void put(const TextLine& line, Spot spot) {
    const auto ri = static_cast<std::size_t>(spot.row);
    for (std::size_t k = 0; k < line.text.size(); ++k) {
      const std::size_t ci = static_cast<std::size_t>(spot.first) + k;
      cells_[ri][ci] = {line.text[k], false};
      use_[ri][ci] = Use::text;
    }
  }

  const BraillePicture& picture_;
  const int rowCount_;
  const int colCount_;
  const int rowLimit_;
  std::vector<std::vector<BrailleCell>> cells_;
  std::vector<std::vector<Use>> use_;
  std::vector<std::vector<char32_t>> data_;
  int lastDrawn_ = -1;
};

}  // namespace

std::vector<std::vector<BrailleCell>> brailleCells(const BraillePicture& picture) {
  CellLayout layout(picture);
  if (layout.empty()) return {};
  layout.placeMarks();
  for (std::size_t index : layout.textOrder()) layout.placeText(picture.texts[index]);
  layout.showDots();
  return layout.shownCells();
}

}  // namespace lobecad::terminal
