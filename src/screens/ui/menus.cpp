#include "ui/menus.h"

#include <algorithm>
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
    const int start = roundedInt(width / 2.0 - titleLength / 2.0 - 0.5 + 1);
    titleLine.replace(static_cast<std::size_t>(start - 1), title.size(), title);
    titleLine.resize(static_cast<std::size_t>(width));
  }
  fastPrint(screen, titleLine, g.top, g.left, attrs.title);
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

int hotKeyOf(const std::string& option) {
  return option.size() >= 3 ? static_cast<unsigned char>(option[2]) : -1;
}

int upperCode(int code) { return (code >= 'a' && code <= 'z') ? code - 'a' + 'A' : code; }

}  // namespace

WindowGeometry menuGeometry(int lineCount, int width, const std::string& position) {
  const Centre centre = centreOf(position);
  WindowGeometry g{};
  g.top = roundedInt(centre.row - ((lineCount + 2) / 2.0 - 0.5));
  g.left = roundedInt(centre.col - (width / 2.0 - 0.5));
  g.bottom = lineCount + g.top + 1;
  g.right = g.left + width - 1;
  return g;
}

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
  if (hotKeys) *hotKeys = hot;

  auto writeOption = [&](int j, int attribute) {
    if (j >= 1 && j <= n) fastPrint(screen, options[j - 1], g.top + 1 + j, g.left, attribute);
  };
  for (int j = 1; j <= n; ++j) writeOption(j, attrs.normal);
  int choice = 1;
  int previous = 1;
  writeOption(1, attrs.highlight);

  for (;;) {
    writeOption(previous, attrs.normal);
    writeOption(choice, attrs.highlight);
    for (bool reading = true; reading;) {
      const platform::Key key = io.keyboard.wait();
      switch (endKeyOf(key)) {
        case EndKey::ctrlZ: return -1;
        case EndKey::enter: return choice;
        case EndKey::escape: return 0;
        case EndKey::none: break;
      }
      if (!key.extended) {
        const auto match = std::find(hot.begin(), hot.end(), upperCode(key.code));
        if (match != hot.end()) {
          previous = choice;
          choice = static_cast<int>(match - hot.begin()) + 1;
          writeOption(previous, attrs.normal);
          writeOption(choice, attrs.highlight);
          return choice;
        }
        BD(io);
        continue;
      }
      switch (key.code) {
        case keys::down:
          previous = choice;
          choice = choice >= n ? 1 : choice + 1;
          reading = false;
          break;
        case keys::up:
          previous = choice;
          choice = choice <= 1 ? n : choice - 1;
          reading = false;
          break;
        case keys::pageUp:
        case keys::home:
          previous = choice;
          choice = 1;
          reading = false;
          break;
        case keys::end:
        case keys::pageDown:
          previous = choice;
          choice = n;
          reading = false;
          break;
        default:
          BD(io);
      }
    }
  }
}

int PL5(platform::Platform& io, const std::string& title, int pageRows, const std::vector<std::string>& items,
        ScreenColors colors, ScreenColors titleColors, const std::string& position) {
  TextScreen& screen = io.screen;
  const int count = static_cast<int>(items.size());
  pageRows = std::clamp(pageRows, std::min(1, count), count);
  const Attributes attrs = attributesOf(colors, titleColors);
  const int width = widestOf(title, items);
  const WindowGeometry g = openWindow(screen, title, pageRows, width, position, 1, colors, attrs);
  const int markCol = roundedInt(g.left + (g.right - g.left) / 2.0 - 1);

  int choice = 1;
  int firstShown = 1;
  int lastShown = pageRows;

  auto drawPage = [&] {
    if (firstShown < 1) firstShown = 1;
    if (lastShown > count) lastShown = count;
    for (int i = firstShown; i <= lastShown; ++i) {
      // Padded, so that a shorter item never leaves part of a longer one behind.
      std::string line = items[i - 1];
      line.resize(static_cast<std::size_t>(width), ' ');
      fastPrint(screen, line, i - firstShown + g.top + 2, g.left, attrs.normal);
    }
    if (count == 0) return;
    const int offset = std::clamp(lastShown - choice, 0, pageRows - 1);
    fastPrint(screen, items[choice - 1], g.bottom - offset, g.left, attrs.highlight);
    if (firstShown > 1) fastPrint(screen, " \x1E ", g.top + 1, markCol, attrs.normal);
    if (count > lastShown) fastPrint(screen, " \x1F ", g.bottom + 1, markCol, attrs.normal);
    const std::string line(3, separatorChar);
    if (choice == 1) fastPrint(screen, line, g.top + 1, markCol, attrs.normal);
    if (choice == count) fastPrint(screen, line, g.bottom + 1, markCol, attrs.normal);
  };

  drawPage();
  for (;;) {
    const platform::Key key = io.keyboard.wait();
    switch (endKeyOf(key)) {
      case EndKey::ctrlZ: return -1;
      case EndKey::escape: return 0;
      case EndKey::enter:
        if (count > 0) return choice;
        BD(io);  // nothing to choose in an empty list
        continue;
      case EndKey::none: break;
    }
    if (!key.extended || count == 0) {
      BD(io);
      continue;
    }
    switch (key.code) {
      case keys::down:
        if (++choice > count) {
          choice = count;
          BD(io);
        }
        if (choice > lastShown) {
          ++firstShown;
          ++lastShown;
        }
        break;
      case keys::up:
        if (--choice < 1) {
          choice = 1;
          BD(io);
        }
        if (choice < firstShown) {
          --firstShown;
          --lastShown;
        }
        break;
      case keys::pageUp:
        choice -= pageRows;
        if (choice < 1) {
          choice = 1;
          BD(io);
        }
        firstShown -= pageRows;
        lastShown -= pageRows;
        if (firstShown < 1) {
          firstShown = 1;
          lastShown = pageRows;
        }
        break;
      case keys::pageDown:
        choice += pageRows;
        if (choice > count) {
          choice = count;
          BD(io);
        }
        firstShown += pageRows;
        lastShown += pageRows;
        if (lastShown > count) {
          lastShown = count;
          firstShown = count - pageRows + 1;
        }
        break;
      case keys::home:
        choice = 1;
        firstShown = 1;
        lastShown = pageRows;
        break;
      case keys::end:
        choice = count;
        lastShown = count;
        firstShown = count - pageRows + 1;
        break;
      default:
        BD(io);
        continue;
    }
    drawPage();
  }
}

}  // namespace lobecad::ui
