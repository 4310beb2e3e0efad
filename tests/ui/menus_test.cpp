/*
 * Checks where menu windows are placed, and runs the menu PM5 and the scrolling list PL5 over
 * scripted keys. Both return the number of the chosen entry counted from 1, 0 for Escape and -1
 * for Ctrl-Z. The tests take the expected rows and columns from menuGeometry, so its own test
 * comes first and uses fixed numbers. Keys must be queued before the call, and table cases use a
 * platform of their own so that no keys, beeps or screen contents carry over.
 */
#include "ui/menus.h"

#include "ui_fixture.h"

namespace lobecad::ui::test {
namespace {

namespace keys = platform::keys;
using platform::Key;

TEST(MenuGeometry, CentresTheWindowWithHalvesToEven) {
  struct Case {
    int lines, width;
    std::string position;
    WindowGeometry expected;
  };
  // The rows hold the title, a rule and the options, so bottom is top + lines + 1, and right is
  // left + width - 1. For 6 lines of 17 that gives 14 + 7 = 21 and 52 + 16 = 68. The frame lies
  // one cell outside these bounds.
  const Case cases[] = {
      {6, 17, "3", {14, 52, 21, 68}},  // the main menu: 14.5 goes to 14
      {2, 29, "0", {10, 26, 13, 54}},  // the start menu
      {2, 29, "9", {10, 26, 13, 54}},  // an unknown code counts as 0
      {2, 29, "", {10, 26, 13, 54}},  {3, 12, "1", {5, 14, 9, 25}},  {3, 12, "2", {5, 54, 9, 65}},
      {4, 10, "4", {16, 16, 21, 25}}, {6, 12, "0", {8, 34, 15, 45}},  // the file list
  };
  for (const auto& c : cases) {
    const WindowGeometry g = menuGeometry(c.lines, c.width, c.position);
    EXPECT_EQ(g.top, c.expected.top) << c.lines << " " << c.width << " " << c.position;
    EXPECT_EQ(g.left, c.expected.left) << c.lines << " " << c.width << " " << c.position;
    EXPECT_EQ(g.bottom, c.expected.bottom) << c.lines << " " << c.width << " " << c.position;
    EXPECT_EQ(g.right, c.expected.right) << c.lines << " " << c.width << " " << c.position;
  }
}

class Menus : public UiTest {
 protected:
  int run(const Menu& menu, std::vector<int>* hot = nullptr) { return PM5(io, menu, colors, colors, hot); }
  void press(std::initializer_list<Key> ks) {
    for (const Key& k : ks) hp.keyboard.press(k);
  }
};

const Key enter = Key::plain(keys::enter);
const Key escape = Key::plain(keys::escape);
const Key ctrlZ = Key::plain(keys::ctrlZ);
const Key up = Key::ext(keys::up);
const Key down = Key::ext(keys::down);

const Menu startMenu{"Program Options", {"  Load a saved design file   ", "  Enter a new design         "}};
// The options differ in length, from 8 to 13 characters, and the widest sets the width of the
// window.
const Menu elementMenu{"Element", {"  Reflector", "  Driver", "  Director #1", "  Director #2"}};

TEST_F(Menus, StartMenuWindowTitleAndHighlight) {
  press({enter});
  EXPECT_EQ(run(startMenu), 1);
  const std::string dash(29, '\xC4');
  // The frame starts at column 25, one left of the window, and is 29 + 2 = 31 wide. The 15
  // characters of the title are centred with 7 blanks on either side.
  EXPECT_EQ(text(9, 25, 31), "\xDA" + dash + "\xBF");
  EXPECT_EQ(text(10, 25, 31), "\xB3       Program Options       \xB3");
  EXPECT_EQ(text(11, 26, 29), dash);
  EXPECT_EQ(text(12, 26, 29), startMenu.options[0]);
  EXPECT_EQ(text(13, 26, 29), startMenu.options[1]);
  EXPECT_EQ(text(14, 25, 31), "\xC0" + dash + "\xD9");
  EXPECT_TRUE(attrs(12, 26, 29, reversed));
  EXPECT_TRUE(attrs(13, 26, 29, normal));
  EXPECT_TRUE(attrs(10, 26, 29, normal));
}

TEST_F(Menus, CursorKeysWrapAndEndKeysEndTheChoice) {
  struct Case {
    std::vector<Key> keys;
    int choice;
    int beeps;
  };
  // The highlight starts on option 1 and wraps both ways: up leads to 4, and down from 4 leads to
  // 1. A letter that starts no option and the left key beep without moving it.
  const Case cases[] = {
      {{up, enter}, 4, 0},
      {{Key::ext(keys::end), down, enter}, 1, 0},
      {{down, down, enter}, 3, 0},
      {{Key::ext(keys::pageDown), Key::ext(keys::home), enter}, 1, 0},
      {{Key::ext(keys::pageUp), up, enter}, 4, 0},
      {{down, escape}, 0, 0},
      {{down, down, ctrlZ}, -1, 0},
      {{Key::plain('z'), Key::ext(keys::left), down, enter}, 2, 2},
  };
  for (const auto& c : cases) {
    headless::HeadlessPlatform p{dir.path()};
    for (const Key& k : c.keys) p.keyboard.press(k);
    EXPECT_EQ(PM5(p.io(), elementMenu, colors, colors), c.choice);
    EXPECT_EQ(p.sound.beepCount(), c.beeps);
  }
}

TEST_F(Menus, HotKeysTakeTheFirstMatchingOptionAtOnce) {
  struct Case {
    int key;
    int choice;
  };
  for (const Case c : {Case{'d', 2}, Case{'D', 2}, Case{'r', 1}}) {
    headless::HeadlessPlatform p{dir.path()};
    // End puts the highlight on the last option first. The d still picks option 2, so the search
    // runs from the top of the menu and not from the highlight.
    p.keyboard.pressExtended(keys::end);
    p.keyboard.type(std::string(1, static_cast<char>(c.key)));
    std::vector<int> hot;
    // The script holds no Enter, so a hot key that did not end the menu by itself would run out of
    // keys and throw.
    EXPECT_EQ(PM5(p.io(), elementMenu, colors, colors, &hot), c.choice);
    // The hot keys are the first letters after the leading blanks, in upper case. Three options
    // share D, and the first of them wins.
    EXPECT_EQ(hot, (std::vector<int>{'R', 'D', 'D', 'D'}));
    const auto g = menuGeometry(4, 13, "0");
    for (int j = 1; j <= 4; ++j) {
      const int width = static_cast<int>(elementMenu.options[j - 1].size());
      // Option 1 is in row top + 2, below the title and the rule. The columns are checked over the
      // option's own length, not over the whole window.
      const int row = g.top + 1 + j;
      for (int col = g.left; col < g.left + width; ++col)
        EXPECT_EQ(p.screen.attrAt(row, col), j == c.choice ? reversed : normal) << "option " << j;
    }
  }
}

class PickList : public UiTest {
 protected:
  std::vector<std::string> files;
  // The window of ten 12-character entries shown six at a time.
  const WindowGeometry g = menuGeometry(6, 12, "0");
  const int markCol = 38;

  void SetUp() override {
    // The override replaces the base version, so the base has to be called for its own setup to
    // run.
    UiTest::SetUp();
    for (int i = 1; i <= 10; ++i) {
      std::string base = "FILE" + std::to_string(i);
      // Names are padded to 8 characters, so with ".INP" each entry is exactly as wide as the
      // window.
      base.resize(8, ' ');
      files.push_back(base + ".INP");
    }
  }
  // Keys are added behind those a test has already queued, and an empty list adds none.
  int run(std::initializer_list<Key> ks, int pageRows = 6) {
    for (const Key& k : ks) hp.keyboard.press(k);
    return PL5(io, "   FILES   ", pageRows, files, colors, colors, "0");
  }
  // The items on show, top to bottom, and the row that is highlighted.
  std::vector<std::string> shown() const {
    std::vector<std::string> rows;
    for (int r = g.top + 2; r <= g.bottom; ++r) rows.push_back(text(r, g.left, 12));
    return rows;
  }
  // first counts from 1, and six entries are copied. With ten files it may be at most 5, or the
  // range would run past the end.
  std::vector<std::string> itemsFrom(int first) const {
    return {files.begin() + (first - 1), files.begin() + (first + 5)};
  }
  // Returns the topmost row reversed over its full width, or 0 if there is none.
  int highlightedRow() const {
    for (int r = g.top + 2; r <= g.bottom; ++r)
      if (attrs(r, g.left, 12, reversed)) return r;
    return 0;
  }
  // The up mark sits in the rule under the title and the down mark in the bottom line of the
  // frame, so a missing mark shows as plain line characters.
  std::string upMark() const { return text(g.top + 1, markCol, 3); }
  std::string downMark() const { return text(g.bottom + 1, markCol, 3); }
};

const std::string noMark = "\xC4\xC4\xC4";

TEST_F(PickList, OpensOnTheFirstPageWithADownMark) {
  EXPECT_EQ(run({enter}), 1);
  EXPECT_EQ(shown(), itemsFrom(1));
  EXPECT_EQ(highlightedRow(), g.top + 2);
  EXPECT_EQ(upMark(), noMark);
  EXPECT_EQ(downMark(), " \x1F ");
}

TEST_F(PickList, EndShowsTheLastPageAndPageUpKeepsTheUpMark) {
  hp.keyboard.pressExtended(keys::end);
  // No key ends the list here, so it throws with the last page still on the screen.
  EXPECT_THROW(run({}), platform::KeyScriptExhausted);
  EXPECT_EQ(shown(), itemsFrom(5));
  EXPECT_EQ(highlightedRow(), g.bottom);
  EXPECT_EQ(upMark(), " \x1E ");
  EXPECT_EQ(downMark(), noMark);

  screen.clear();
  // Page up moves six entries, from 10 to 4. The page then starts at entry 1 with the highlight in
  // its fourth row, yet the up mark stays.
  EXPECT_EQ(run({Key::ext(keys::end), Key::ext(keys::pageUp), enter}), 4);
  EXPECT_EQ(shown(), itemsFrom(1));
  EXPECT_EQ(highlightedRow(), g.top + 5);
  EXPECT_EQ(upMark(), " \x1E ");
  EXPECT_EQ(beeps(), 0);
}

TEST_F(PickList, KeysMoveWithoutWrappingAndBeepAtTheEnds) {
  struct Case {
    std::vector<Key> keys;
    int result;
    int firstShown;
    int beeps;
    bool upMark;
  };
  // Six downs reach entry 7 and scroll by one, so entry 2 is on top. One page down reaches the
  // same entry but jumps to the last page, which starts at 5. A second would go to 13, so it stops
  // at 10 and beeps.
  const Case cases[] = {
      {{up, enter}, 1, 1, 1, false},
      {{Key::ext(keys::end), down, enter}, 10, 5, 1, true},
      {{down, down, down, down, down, down, enter}, 7, 2, 0, true},
      {{Key::ext(keys::pageDown), enter}, 7, 5, 0, true},
      {{Key::ext(keys::pageDown), Key::ext(keys::pageDown), enter}, 10, 5, 1, true},
      {{Key::ext(keys::pageUp), enter}, 1, 1, 1, false},
      {{Key::ext(keys::end), Key::ext(keys::home), enter}, 1, 1, 0, false},
      {{Key::plain('f'), Key::ext(keys::left), escape}, 0, 1, 2, false},
      {{Key::ext(keys::end), ctrlZ}, -1, 5, 0, true},
  };
  for (const auto& c : cases) {
    headless::HeadlessPlatform p{dir.path()};
    for (const Key& k : c.keys) p.keyboard.press(k);
    const int result = PL5(p.io(), "   FILES   ", 6, files, colors, colors, "0");
    EXPECT_EQ(result, c.result);
    // Screen columns count from 1 and string positions from 0, hence the - 1.
    EXPECT_EQ(p.screen.rowText(g.top + 2).substr(g.left - 1, 12), files[c.firstShown - 1]);
    EXPECT_EQ(p.sound.beepCount(), c.beeps);
    EXPECT_EQ(p.screen.rowText(g.top + 1).substr(markCol - 1, 3), c.upMark ? " \x1E " : noMark);
  }
}

TEST_F(PickList, ShortListShrinksThePage) {
  files.resize(3);
  // Six rows are asked for but there are three files, so the window is laid out for three.
  EXPECT_EQ(run({down, down, enter}), 3);
  const WindowGeometry small = menuGeometry(3, 12, "0");
  EXPECT_EQ(text(small.bottom, small.left, 12), files[2]);
  EXPECT_TRUE(attrs(small.bottom, small.left, 12, reversed));
  // The whole bottom line, corners included, is unbroken: with every file on show there is no down
  // mark.
  EXPECT_EQ(text(small.bottom + 1, small.left - 1, 14), "\xC0" + std::string(12, '\xC4') + "\xD9");
}

}  // namespace
}  // namespace lobecad::ui::test
