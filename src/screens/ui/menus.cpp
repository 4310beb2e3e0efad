/*
 * Runs two keyboard-driven windows, a menu and a scrolling list. Both take their width from the
 * widest text, place and frame the window through menuGeometry and openWindow, then loop on the
 * keyboard, where endKeyOf picks out the keys that can finish. PM5 shows its options at once,
 * wraps its highlight round and also accepts an option's hot key. PL5 hands movement to a
 * PickList, which keeps the chosen item within the range on show and is drawn again after a move.
 * Keys that do nothing are answered by BD.
 */
#include "ui/menus.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/rounding.h"
#include "core/text_number.h"
#include "ui/screen_routines.h"

namespace lobecad::ui {

namespace {

namespace keys = platform::keys;

constexpr char separatorChar = '\xC4';

int roundedInt(double value) { return static_cast<int>(core::roundHalfEven(value)); }

struct Centre {
  int row, col;
};

// Codes 1 to 4 are the centres of the screen's quarters, clockwise from the top left; any other
// code gives the middle of the screen.
Centre centreOf(const std::string& position) {
  const double code = core::textToNumber(position);
  if (code == 1) return {7, 20};
  if (code == 2) return {7, 60};
  if (code == 3) return {18, 60};
  if (code == 4) return {18, 20};
  return {12, 40};
}

int widestOf(const std::string& title, const std::vector<std::string>& lines) {
  std::size_t width = title.size();
  for (const auto& line : lines) width = std::max(width, line.size());
  return static_cast<int>(width);
}

struct Attributes {
  int title, normal, highlight;
};

// The highlight is the normal pair with foreground and background exchanged.
Attributes attributesOf(ScreenColors colors, ScreenColors titleColors) {
  return {attributeByte(titleColors.fg, titleColors.bg), attributeByte(colors.fg, colors.bg),
          attributeByte(colors.bg, colors.fg)};
}

// The framed window with its title line and separator; shared by both routines.
WindowGeometry openWindow(TextScreen& screen, const std::string& title, int lineCount, int width,
                          const std::string& position, int frameStyle, ScreenColors colors, const Attributes& attrs) {
  const WindowGeometry g = menuGeometry(lineCount, width, position);
  MAKEWIND(screen, g.top, g.left, g.bottom, g.right, frameStyle, colors);
  std::string titleLine = title;
  const int titleLength = static_cast<int>(title.size());
  if (titleLength < width) {
    titleLine.assign(static_cast<std::size_t>(width), ' ');
    // The 1-based column at which the title is centred: a 9-character title in a width of 20 gives
    // 10 - 4.5 - 0.5 + 1 = 6, leaving 5 blanks before it and 6 after.
    const int start = roundedInt(width / 2.0 - titleLength / 2.0 - 0.5 + 1);
    titleLine.replace(static_cast<std::size_t>(start - 1), title.size(), title);
    titleLine.resize(static_cast<std::size_t>(width));
  }
  fastPrint(screen, titleLine, g.top, g.left, attrs.title);
  // The separator takes the second row of the window, so the lines of a menu or list start at top
  // + 2.
  fastPrint(screen, std::string(static_cast<std::size_t>(width), separatorChar), g.top + 1, g.left, attrs.normal);
  return g;
}

// The keys both routines end on: Ctrl-Z, Enter and Escape.
enum class EndKey { none, ctrlZ, enter, escape };

EndKey endKeyOf(const platform::Key& key) {
  if (key.code == keys::ctrlZ) return EndKey::ctrlZ;
  if (!key.extended && key.code == keys::enter) return EndKey::enter;
  if (!key.extended && key.code == keys::escape) return EndKey::escape;
  return EndKey::none;
}

// The hot key is the third character of the option. A shorter option gets -1, which no typed
// character matches.
int hotKeyOf(const std::string& option) { return option.size() >= 3 ? static_cast<unsigned char>(option[2]) : -1; }

// Only the typed key is raised to upper case, not the option's character, so a hot letter has to
// be a capital in the option text.
int upperCode(int code) { return (code >= 'a' && code <= 'z') ? code - 'a' + 'A' : code; }

}  // namespace

// The two extra rows are the title and the separator. Five lines of width 21 about the centre (12,
// 40) give top 12 - 3 = 9, left 40 - 10 = 30, bottom 15 and right 50. These are inside edges:
// MAKEWIND draws the frame one cell further out.
WindowGeometry menuGeometry(int lineCount, int width, const std::string& position) {
  const Centre centre = centreOf(position);
  WindowGeometry g{};
  g.top = roundedInt(centre.row - ((lineCount + 2) / 2.0 - 0.5));
  g.left = roundedInt(centre.col - (width / 2.0 - 0.5));
  g.bottom = lineCount + g.top + 1;
  g.right = g.left + width - 1;
  return g;
}

namespace {

// The choice an extended key moves the menu's highlight to; nothing for a key
// that moves nothing.
std::optional<int> menuMove(int scanCode, int choice, int n) {
  // Down and up wrap round: with 5 options, down from 5 gives 1 and up from 1 gives 5.
  switch (scanCode) {
    case keys::down: return choice >= n ? 1 : choice + 1;
    case keys::up: return choice <= 1 ? n : choice - 1;
    case keys::pageUp:
    case keys::home: return 1;
    case keys::end:
    case keys::pageDown: return n;
    default: return std::nullopt;
  }
}

}  // namespace

int PM5(platform::Platform& io, const Menu& menu, ScreenColors colors, ScreenColors titleColors,
        std::vector<int>* hotKeys) {
  TextScreen& screen = io.screen;
  const auto& options = menu.options;
  const int n = static_cast<int>(options.size());
  const Attributes attrs = attributesOf(colors, titleColors);
  const int width = widestOf(menu.title, options);
  const WindowGeometry g = openWindow(screen, menu.title, n, width, menu.position, menu.frameStyle, colors, attrs);

  std::vector<int> hot(options.size());
  std::transform(options.begin(), options.end(), hot.begin(), hotKeyOf);
  // Handed over before the first key is read, so the caller has the hot keys even when the menu
  // ends on Escape.
  if (hotKeys) *hotKeys = hot;

  auto writeOption = [&](int j, int attribute) {
    if (j >= 1 && j <= n) fastPrint(screen, options[j - 1], g.top + 1 + j, g.left, attribute);
  };
  for (int j = 1; j <= n; ++j) writeOption(j, attrs.normal);
  int choice = 1;
  int previous = 1;
  writeOption(1, attrs.highlight);

  for (;;) {
    // The old line is restored before the new one is highlighted. When both are the same, as on
    // the first pass, the highlight is painted last and stays.
    writeOption(previous, attrs.normal);
    writeOption(choice, attrs.highlight);
    // Stays in this loop while keys are refused; a move leaves it so that the outer loop repaints
    // the two lines.
    for (bool reading = true; reading;) {
      const platform::Key key = io.keyboard.wait();
      switch (endKeyOf(key)) {
        case EndKey::ctrlZ: return -1;
        case EndKey::enter: return choice;
        case EndKey::escape: return 0;
        case EndKey::none: break;
      }
      if (!key.extended) {
        // The search runs in option order, so the first of two options sharing a hot key is
        // chosen.
        const auto match = std::find(hot.begin(), hot.end(), upperCode(key.code));
        if (match != hot.end()) {
          previous = choice;
          choice = static_cast<int>(match - hot.begin()) + 1;
          // The function returns from here, so the highlight is moved now rather than by the outer
          // loop; the window stays on the screen with the chosen line marked.
          writeOption(previous, attrs.normal);
          writeOption(choice, attrs.highlight);
          return choice;
        }
        BD(io);
        continue;
      }
      const std::optional<int> moved = menuMove(key.code, choice, n);
      if (!moved) {
        BD(io);
        continue;
      }
      previous = choice;
      choice = *moved;
      reading = false;
    }
  }
}

namespace {

// PL5's window and where it stands in the list: the chosen item and the ones
// on show, 1-based.
class PickList {
 public:
  // markCol_ centres a mark three characters wide: a window from column 30 to 50 gives 30 + 10 - 1
  // = 39, so the mark covers columns 39 to 41.
  PickList(TextScreen& screen, const std::vector<std::string>& items, int pageRows, int width,
           const WindowGeometry& window, const Attributes& attrs)
      : screen_(screen),
        items_(items),
        count_(static_cast<int>(items.size())),
        pageRows_(pageRows),
        width_(width),
        window_(window),
        attrs_(attrs),
        markCol_(roundedInt(window.left + (window.right - window.left) / 2.0 - 1)),
        lastShown_(pageRows) {}

  int count() const { return count_; }
  int choice() const { return choice_; }

  // The items on show, the chosen one highlighted, and the marks that say
  // there is more above or below.
  void draw() {
    if (firstShown_ < 1) firstShown_ = 1;
    if (lastShown_ > count_) lastShown_ = count_;
    for (int i = firstShown_; i <= lastShown_; ++i) {
      // Padded, so that a shorter item never leaves part of a longer one behind.
      std::string line = items_[i - 1];
      line.resize(static_cast<std::size_t>(width_), ' ');
      fastPrint(screen_, line, i - firstShown_ + window_.top + 2, window_.left, attrs_.normal);
    }
    // An empty list has no item to highlight, and its pageRows_ of 0 would give the clamp below an
    // upper bound under its lower one.
    if (count_ == 0) return;
    // The highlight is placed by counting up from the bottom row. With items 3 to 7 on show and
    // item 6 chosen, the offset is 1, the row above the bottom. This matches the loop above
    // because the range on show spans pageRows_ items.
    const int offset = std::clamp(lastShown_ - choice_, 0, pageRows_ - 1);
    fastPrint(screen_, items_[choice_ - 1], window_.bottom - offset, window_.left, attrs_.highlight);
    if (firstShown_ > 1) fastPrint(screen_, " \x1E ", window_.top + 1, markCol_, attrs_.normal);
    if (count_ > lastShown_) fastPrint(screen_, " \x1F ", window_.bottom + 1, markCol_, attrs_.normal);
    // Three separator characters wipe out a mark when the choice reaches that end of the list.
    const std::string line(3, separatorChar);
    if (choice_ == 1) fastPrint(screen_, line, window_.top + 1, markCol_, attrs_.normal);
    if (choice_ == count_) fastPrint(screen_, line, window_.bottom + 1, markCol_, attrs_.normal);
  }

  // Each move returns false when it ran into an end of the list.
  bool down() {
    bool moved = true;
    // The choice stops at the last item instead of wrapping as in the menu.
    if (++choice_ > count_) {
      choice_ = count_;
      moved = false;
    }
    // The range on show slides by one item, and only when the choice has left it.
    if (choice_ > lastShown_) {
      ++firstShown_;
      ++lastShown_;
    }
    return moved;
  }
  bool up() {
    bool moved = true;
    if (--choice_ < 1) {
      choice_ = 1;
      moved = false;
    }
    if (choice_ < firstShown_) {
      --firstShown_;
      --lastShown_;
    }
    return moved;
  }
  bool pageUp() {
    bool moved = true;
    // Choice and range move by the same amount, so the highlight keeps its row unless one of them
    // is stopped at the start of the list.
    choice_ -= pageRows_;
    if (choice_ < 1) {
      choice_ = 1;
      moved = false;
    }
    firstShown_ -= pageRows_;
    lastShown_ -= pageRows_;
    if (firstShown_ < 1) {
      firstShown_ = 1;
      lastShown_ = pageRows_;
    }
    return moved;
  }
  bool pageDown() {
    bool moved = true;
    choice_ += pageRows_;
    if (choice_ > count_) {
      choice_ = count_;
      moved = false;
    }
    firstShown_ += pageRows_;
    lastShown_ += pageRows_;
    // The last page is kept full. With 12 items, 5 on show and item 8 chosen in the range 6 to 10,
    // the choice goes from 13 back to 12 and the range from 11 to 15 back to 8 to 12.
    if (lastShown_ > count_) {
      lastShown_ = count_;
      firstShown_ = count_ - pageRows_ + 1;
    }
    return moved;
  }
  void home() {
    choice_ = 1;
    firstShown_ = 1;
    lastShown_ = pageRows_;
  }
  void end() {
    choice_ = count_;
    lastShown_ = count_;
    // Stays at 1 or above because PL5 limits pageRows to the number of items.
    firstShown_ = count_ - pageRows_ + 1;
  }

 private:
  TextScreen& screen_;
  // A reference, so the caller's vector has to outlive the PickList.
  const std::vector<std::string>& items_;
  int count_;
  int pageRows_;
  int width_;
  WindowGeometry window_;
  Attributes attrs_;
  int markCol_;
  int choice_ = 1;
  int firstShown_ = 1;
  int lastShown_;
};

// What an extended key did: moved the choice, ran into an end of the list (the
// error beep, and the list drawn again), or nothing at all (the beep alone).
enum class Move { moved, hitEnd, noMove };

Move moveInList(PickList& list, int scanCode) {
  const auto hit = [](bool moved) { return moved ? Move::moved : Move::hitEnd; };
  switch (scanCode) {
    case keys::down: return hit(list.down());
    case keys::up: return hit(list.up());
    case keys::pageUp: return hit(list.pageUp());
    case keys::pageDown: return hit(list.pageDown());
    // Home and End count as moves even when the choice is already there, so they never beep.
    case keys::home: list.home(); return Move::moved;
    case keys::end: list.end(); return Move::moved;
    default: return Move::noMove;
  }
}

}  // namespace

int PL5(platform::Platform& io, const std::string& title, int pageRows, const std::vector<std::string>& items,
        ScreenColors colors, ScreenColors titleColors, const std::string& position) {
  TextScreen& screen = io.screen;
  const int count = static_cast<int>(items.size());
  // Asking for 10 rows with 4 items gives 4, and asking for 0 gives 1. For an empty list the lower
  // bound drops to 0, which keeps the bounds in order.
  pageRows = std::clamp(pageRows, std::min(1, count), count);
  const Attributes attrs = attributesOf(colors, titleColors);
  const int width = widestOf(title, items);
  const WindowGeometry g = openWindow(screen, title, pageRows, width, position, 1, colors, attrs);
  PickList list(screen, items, pageRows, width, g, attrs);

  list.draw();
  for (;;) {
    const platform::Key key = io.keyboard.wait();
    switch (endKeyOf(key)) {
      case EndKey::ctrlZ: return -1;
      case EndKey::escape: return 0;
      case EndKey::enter:
        if (list.count() > 0) return list.choice();
        BD(io);  // nothing to choose in an empty list
        continue;
      case EndKey::none: break;
    }
    // There are no hot keys here, so a plain character is refused, and so is every movement key in
    // an empty list.
    if (!key.extended || list.count() == 0) {
      BD(io);
      continue;
    }
    const Move move = moveInList(list, key.code);
    if (move != Move::moved) BD(io);
    // Hitting an end can still change the choice, as when a page down stops at the last item, so
    // the list is drawn again after the beep.
    if (move != Move::noMove) list.draw();
  }
}

}  // namespace lobecad::ui
