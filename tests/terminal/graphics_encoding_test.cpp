#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/graphics_screen.h"
#include "terminal/bitmap.h"
#include "terminal/braille.h"
#include "terminal/image_display.h"
#include "terminal/kitty.h"
#include "kitty_decoder.h"
#include "terminal/sixel.h"

namespace lobecad::terminal {
namespace {

TEST(Braille, DotsPoolTheirPixelBlocks) {
  Bitmap b(24, 8);
  b.set(0, 0);                               // dot 1
  b.set(3, 2);                               // still the left column, second dot row: dot 2
  b.set(4, 5);                               // right column, third dot row: dot 6
  b.set(7, 7);                               // right column, bottom: dot 8
  for (int x = 8; x < 16; ++x) b.set(x, 3);  // a one-pixel line through dots 2 and 5
  EXPECT_EQ(brailleCell(b, 1, 1), U'\u28a3');
  EXPECT_EQ(brailleCell(b, 1, 2), U'\u2812');
  EXPECT_EQ(brailleCell(b, 1, 3), U'\u2800');
}

TEST(Braille, CellsAddressRowsAndColumnsOfTheCanvas) {
  Bitmap b(640, 200);
  b.set(639, 199);
  b.set(8 * 39 + 1, 8 * 12 + 7);
  EXPECT_EQ(brailleCell(b, 25, 80), U'\u2880');
  EXPECT_EQ(brailleCell(b, 13, 40), U'\u2840');
  EXPECT_EQ(brailleCell(b, 13, 41), U'\u2800');
  EXPECT_EQ(brailleCell(b, 12, 40), U'\u2800');
}

// A small reader of the sixel strings the encoder writes: colour
// definitions and selections, repeats, carriage return and next line.
struct SixelPicture {
  int width = 0;
  int height = 0;
  std::map<int, std::vector<int>> palette;
  std::vector<int> colourAt;  // -1 where nothing was painted
};

SixelPicture decodeSixel(const std::string& s) {
  SixelPicture p;
  EXPECT_EQ(s.rfind("\x1bP", 0), 0u);
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  std::size_t i = s.find('q');
  EXPECT_NE(i, std::string::npos);
  ++i;
  auto number = [&] {
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    return v;
  };
  auto numbers = [&] {
    std::vector<int> v{number()};
    while (i < s.size() && s[i] == ';') {
      ++i;
      v.push_back(number());
    }
    return v;
  };
  int x = 0;
  int band = 0;
  int colour = 0;
  auto paint = [&](int value, int count) {
    for (int n = 0; n < count; ++n, ++x)
      for (int k = 0; k < 6; ++k)
        if (value & (1 << k)) {
          int y = band * 6 + k;
          if (x < p.width && y < p.height) p.colourAt[static_cast<std::size_t>(y * p.width + x)] = colour;
        }
  };
  while (i < s.size() - 2) {
    char c = s[i];
    if (c == '"') {
      ++i;
      std::vector<int> v = numbers();
      EXPECT_EQ(v.size(), 4u);
      p.width = v[2];
      p.height = v[3];
      p.colourAt.assign(static_cast<std::size_t>(p.width * p.height), -1);
    } else if (c == '#') {
      ++i;
      std::vector<int> v = numbers();
      colour = v[0];
      if (v.size() == 5) {
        EXPECT_EQ(v[1], 2) << "RGB colour space";
        p.palette[v[0]] = {v[2], v[3], v[4]};
      }
    } else if (c == '!') {
      ++i;
      int count = number();
      paint(s[i++] - '?', count);
    } else if (c == '$') {
      ++i;
      x = 0;
    } else if (c == '-') {
      ++i;
      x = 0;
      ++band;
    } else {
      EXPECT_TRUE(c >= '?' && c <= '~') << "byte " << static_cast<int>(c) << " at " << i;
      paint(c - '?', 1);
      ++i;
    }
  }
  return p;
}

void expectSixelShows(const Bitmap& b) {
  SixelPicture p = decodeSixel(encodeSixel(b));
  ASSERT_EQ(p.width, b.width);
  ASSERT_EQ(p.height, b.height);
  EXPECT_EQ(p.palette[0], (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(p.palette[1], (std::vector<int>{100, 100, 100}));
  int wrong = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      int c = p.colourAt[static_cast<std::size_t>(y * b.width + x)];
      if (c != (b.at(x, y) ? 1 : 0)) {
        if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " shows colour " << c;
      }
    }
  EXPECT_EQ(wrong, 0);
}

TEST(Sixel, DecodesToThePicture) {
  // Odd sizes, a height that is no multiple of six, long runs and single pixels.
  Bitmap b(53, 17);
  for (int x = 0; x < 53; ++x) b.set(x, 5);
  for (int y = 0; y < 17; ++y) b.set(30, y);
  b.set(0, 0);
  b.set(52, 16);
  for (int x = 7; x < 12; ++x) b.set(x, 12);
  for (int x = 40; x < 52; x += 2) b.set(x, x % 17);
  expectSixelShows(b);
}

TEST(Sixel, EmptyAndFullPictures) {
  expectSixelShows(Bitmap(20, 12));
  Bitmap full(9, 7);
  for (auto& bit : full.bits) bit = 1;
  expectSixelShows(full);
}

void expectKittyShows(const Bitmap& b, const KittyPlacement& placement) {
  const std::string encoded = encodeKitty(b, placement);
  const std::vector<KittyCommand> commands = kittyCommands(encoded);
  ASSERT_FALSE(commands.empty());
  // Nothing between or around the commands.
  std::size_t total = 0;
  for (const KittyCommand& c : commands) total += c.payload.size();
  EXPECT_LT(encoded.size(), total + 80 * commands.size());
  KittyPicture p = kittyPicture(commands);
  EXPECT_EQ(p.chunks, static_cast<int>(commands.size()));
  EXPECT_EQ(p.keys["a"], "T");
  EXPECT_EQ(p.keys["i"], std::to_string(kittyImageId));
  EXPECT_EQ(p.keys["q"], "2") << "no answers that would arrive among the keys";
  EXPECT_EQ(p.keys.count("C") ? p.keys["C"] : "0", placement.moveCursor ? "0" : "1");
  EXPECT_EQ(p.keys.count("c") ? std::stoi(p.keys["c"]) : 0, placement.columns);
  EXPECT_EQ(p.keys.count("r") ? std::stoi(p.keys["r"]) : 0, placement.rows);
  ASSERT_EQ(p.width, b.width);
  ASSERT_EQ(p.height, b.height);
  int wrong = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const unsigned char* px = &p.rgb[static_cast<std::size_t>(y * b.width + x) * 3];
      const int want = b.at(x, y) ? 255 : 0;
      if (px[0] != want || px[1] != want || px[2] != want) {
        if (++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
      }
    }
  EXPECT_EQ(wrong, 0);
}

TEST(Kitty, DecodesToThePicture) {
  // A small picture in one chunk, placed over cells with the cursor kept.
  Bitmap small(53, 17);
  for (int x = 0; x < 53; ++x) small.set(x, 5);
  small.set(0, 0);
  small.set(52, 16);
  expectKittyShows(small, {80, 25, false});
  // A whole canvas of scattered pixels, which compresses into many chunks.
  Bitmap busy(800, 500);
  unsigned seed = 12345;
  for (auto& bit : busy.bits) {
    seed = seed * 1103515245 + 12345;
    bit = (seed >> 16) % 3 == 0;
  }
  expectKittyShows(busy, {0, 0, true});
  expectKittyShows(Bitmap(1, 1), {1, 1, false});
}

TEST(Kitty, DeleteAndQueryNameThePicture) {
  std::vector<KittyCommand> del = kittyCommands(kittyDelete());
  ASSERT_EQ(del.size(), 1u);
  EXPECT_EQ(del[0].keys, (std::map<std::string, std::string>{
                             {"a", "d"}, {"d", "I"}, {"i", std::to_string(kittyImageId)}, {"q", "2"}}));
  std::vector<KittyCommand> query = kittyCommands(kittyQuery());
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(query[0].keys["a"], "q");
  EXPECT_EQ(query[0].keys["i"], std::to_string(kittyImageId));
  EXPECT_EQ(fromBase64(query[0].payload).size(), 3u) << "one pixel of RGB";
}

TEST(ImageText, AKittyTerminalGetsThePictureOverWholeCellsAndTheCursorBelow) {
  Bitmap b(95, 41);
  for (int x = 0; x < 95; ++x) b.set(x, 20);
  ImageRoom room;
  room.protocol = GraphicsProtocol::kitty;
  room.cellWidth = 10;
  room.cellHeight = 20;
  const std::string text = imageText(b, room);
  ASSERT_EQ(text.back(), '\n');
  expectKittyShows(b, {10, 3, true});
  std::vector<KittyCommand> commands = kittyCommands(text);
  KittyPicture p = kittyPicture(commands);
  EXPECT_EQ(p.keys["c"], "10");
  EXPECT_EQ(p.keys["r"], "3");
  EXPECT_EQ(p.keys.count("C"), 0u) << "the cursor moves on below the picture";
}

// A region of the braille screen as text, and below each text row its colours:
// '.' normal, '#' highlight, '*' the 2:1 VSWR circle's colour.
std::string brailleRegion(const platform::GraphicsScreen& g, int rows, int cols) {
  std::vector<BrailleCell> cells = brailleScreen(g);
  std::u32string out;
  for (int r = 1; r <= rows; ++r) {
    std::u32string colours;
    for (int c = 1; c <= cols; ++c) {
      const BrailleCell& cell = cells[static_cast<std::size_t>((r - 1) * 80 + (c - 1))];
      out += cell.ch;
      colours += cell.highlight ? U'#' : cell.vswrCircle ? U'*' : U'.';
    }
    out += U'\n' + colours + U'\n';
  }
  std::string utf8;
  for (char32_t c : out) platform::appendUtf8(utf8, c);
  return utf8;
}

// As the chart draws its labels: each glyph row a masked line, in the glyph ink.
void glyphLabel(platform::GraphicsScreen& g, const char* text, int x, int y) {
  g.setInk(platform::Ink::glyph);
  for (const char* p = text; *p; ++p, x += 8) {
    const auto code = static_cast<std::uint8_t>(*p);
    g.noteGlyph(code, x, y);
    const auto& rows = platform::glyph(code);
    for (int j = 0; j < 8; ++j)
      g.line(x + 7, y + j, x, y + j, static_cast<std::uint16_t>(rows[static_cast<std::size_t>(j)] * 128));
  }
}

TEST(BrailleScreen, LabelsAsCharactersTheCurveHighlightedItsEndsAsOAndX) {
  using platform::Ink;
  platform::GraphicsScreen g;
  g.printText(1, 1, "SMITH");
  g.setInk(Ink::grid);
  g.line(0, 20, 95, 20);         // cell row 3: dots 3 and 6
  glyphLabel(g, "0.5", 17, 12);  // middles in row 3, columns 3 to 5
  g.setInk(Ink::circle);
  g.line(0, 58, 15, 58);  // row 8, dots 2 and 5: a circle shows like the grid
  g.setInk(Ink::curve);
  g.line(40, 36, 88, 36);  // row 5
  g.line(88, 36, 88, 63);  // down through rows 6 to 8
  g.setInk(Ink::startMark);
  g.circle(40, 36, 5);  // middle in row 5, column 6
  g.setInk(Ink::endMark);
  g.line(86, 66, 90, 62);  // middle (88, 64): row 9, column 12
  g.line(90, 66, 86, 62);
  EXPECT_EQ(brailleRegion(g, 9, 12),
            "SMITH       \n"
            "............\n"
            "            \n"
            "............\n"
            "⠤⠤0.5⠤⠤⠤⠤⠤⠤⠤\n"
            "............\n"
            "            \n"
            "............\n"
            "     O⠤⠤⠤⠤⠤⡄\n"
            ".....#######\n"
            "           ⡇\n"
            "...........#\n"
            "           ⡇\n"
            "...........#\n"
            "⠒⠒         ⡇\n"
            "...........#\n"
            "           X\n"
            "...........#\n");
}

TEST(BrailleScreen, TheVswrCircleHasAColourOfItsOwn) {
  using platform::Ink;
  platform::GraphicsScreen g;
  g.setInk(Ink::circle);
  g.line(0, 2, 15, 2);  // the outer circle: like the grid
  g.setInk(Ink::vswrCircle);
  g.line(0, 10, 15, 10);
  g.setInk(Ink::grid);
  g.line(16, 10, 31, 10);
  EXPECT_EQ(brailleRegion(g, 2, 4),
            "⠒⠒  \n"
            "....\n"
            "⠒⠒⠒⠒\n"
            "**..\n");
}

TEST(BrailleScreen, ALabelNeverBreaksTheCurveNorTakesAMarkAmongItsCharacters) {
  using platform::Ink;
  platform::GraphicsScreen g;
  // The curve runs along row 2 where "1.0" would stand; it moves to a row
  // beside it, whole.
  g.setInk(Ink::curve);
  g.line(0, 12, 79, 12);
  glyphLabel(g, "1.0", 16, 8);
  // "2.0" in row 5 has the start mark where its point would be: with no room
  // a cell clear of the mark in that row, it moves to the row above, whole.
  g.setInk(Ink::startMark);
  g.circle(28, 36, 2);
  glyphLabel(g, "2.0", 16, 32);
  EXPECT_EQ(brailleRegion(g, 5, 10),
            "  1.0     \n"
            "..........\n"
            "⠤⠤⠤⠤⠤⠤⠤⠤⠤⠤\n"
            "##########\n"
            "          \n"
            "..........\n"
            "  2.0     \n"
            "..........\n"
            "   O      \n"
            "...#......\n");
}

TEST(BrailleScreen, MarksInOneCellStandSideBySide) {
  using platform::Ink;
  platform::GraphicsScreen g;
  // A low VSWR: the whole sweep within one cell, both marks in it.
  g.setInk(Ink::curve);
  g.line(41, 13, 45, 14);
  g.setInk(Ink::startMark);
  g.circle(41, 13, 2);
  g.setInk(Ink::endMark);
  g.line(43, 12, 45, 14);
  EXPECT_EQ(brailleRegion(g, 2, 8),
            "        \n"
            "........\n"
            "     OX \n"
            ".....##.\n");
}

TEST(BrailleScreen, TextCellsComeFirstAndBlankOnesLetLaterPixelsShow) {
  platform::GraphicsScreen g;
  g.setInk(platform::Ink::curve);
  g.line(0, 3, 15, 3);
  g.printText(1, 1, "A ");  // blanks both cells: the blank one is no text
  g.line(8, 4, 15, 4);
  EXPECT_EQ(brailleRegion(g, 1, 3),
            "A⠤ \n"
            ".#.\n");
}

TEST(ScaleCells, EachCanvasCellFillsOneTerminalCell) {
  struct Size {
    int w;
    int h;
  };
  for (Size cell : {Size{8, 16}, Size{10, 20}, Size{6, 12}, Size{4, 4}}) {
    Bitmap canvas(640, 200);
    canvas.set(8 * 40 + 3, 8 * 12 + 5);  // cell row 13, column 41
    Bitmap out = scaleCells(canvas, cell.w, cell.h, 24);
    ASSERT_EQ(out.width, 80 * cell.w);
    ASSERT_EQ(out.height, 24 * cell.h);
    int set = 0;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        if (out.at(x, y)) {
          ++set;
          EXPECT_TRUE(x >= 40 * cell.w && x < 41 * cell.w && y >= 12 * cell.h && y < 13 * cell.h)
              << x << "," << y << " for cells of " << cell.w << "x" << cell.h;
        }
    EXPECT_GT(set, 0) << cell.w << "x" << cell.h;
  }
}

TEST(ScaleCells, OnePixelLinesSurviveAReduction) {
  Bitmap canvas(640, 200);
  for (int x = 0; x < 640; ++x) canvas.set(x, 101);
  for (int y = 0; y < 200; ++y) canvas.set(333, y);
  Bitmap out = scaleCells(canvas, 5, 6, 25);
  bool row = false;
  for (int y = 0; y < out.height && !row; ++y) {
    bool all = true;
    for (int x = 0; x < out.width && all; ++x) all = out.at(x, y);
    row = all;
  }
  bool column = false;
  for (int x = 0; x < out.width && !column; ++x) {
    bool all = true;
    for (int y = 0; y < out.height && all; ++y) all = out.at(x, y);
    column = all;
  }
  EXPECT_TRUE(row);
  EXPECT_TRUE(column);
}

TEST(ScaleCells, LeavesOutTheRowsBelow) {
  Bitmap canvas(640, 200);
  canvas.set(5, 199);
  Bitmap out = scaleCells(canvas, 8, 8, 24);
  EXPECT_EQ(out.height, 192);
  for (auto bit : out.bits) EXPECT_EQ(bit, 0);
}

}  // namespace
}  // namespace lobecad::terminal
