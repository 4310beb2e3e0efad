/*
 * Asks the terminal about its graphics and cell size and turns the bytes it sends back into a
 * report. Input is first made quiet, then the queries are written, and replies are gathered until
 * the device attributes arrive or time runs out. The parser keeps no state between calls: it scans
 * a whole buffer, picks out the sequences it knows and passes over the rest. One path does all
 * this and restores the modes; the other only sends, leaving the replies to whoever reads the
 * input next.
 */
#include "terminal/terminal_probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "terminal/kitty.h"
#include "terminal/whole_write.h"

namespace lobecad::terminal {

namespace {

constexpr int maxCellPixels = 256;

// One parsed reply. final stays 0 when the text ends or a control byte comes before the closing
// character, so a broken sequence matches no known reply.
struct ControlSequence {
  char privateMarker = 0;
  std::vector<int> params;
  char final = 0;
};

// The CSI sequence starting at `pos` (just after ESC [), advancing `pos`.
ControlSequence readControlSequence(std::string_view s, std::size_t& pos) {
  ControlSequence cs;
  if (pos < s.size() && (s[pos] == '?' || s[pos] == '>' || s[pos] == '=')) cs.privateMarker = s[pos++];
  int value = 0;
  bool any = false;
  while (pos < s.size()) {
    char c = s[pos++];
    if (c >= '0' && c <= '9') {
      // A number past any the replies use stays past them, however long.
      if (value < 100000) value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      cs.params.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else if (c >= 0x40 && c <= 0x7e) {
      // The last number has no semicolon after it and is stored here. "6;16;8t" gives 6, 16, 8,
      // while a bare "c" leaves the list empty.
      if (any || !cs.params.empty()) cs.params.push_back(any ? value : 0);
      cs.final = c;
      break;
    } else if (c < 0x20) {
      break;
    }
  }
  return cs;
}

// A cell size in pixels that a font can have; anything else would make a
// picture of no size or of gigabytes.
bool plausibleCell(int pixels) { return pixels >= 1 && pixels <= maxCellPixels; }

// The kitty graphics reply after ESC _ at `pos`: "G" keys ";" message,
// ended by ESC \. True, advancing `pos`, when it is complete.
bool readKittyReply(std::string_view s, std::size_t& pos, bool& ok) {
  const std::size_t end = s.find("\x1b\\", pos);
  // Without its terminator the reply is still incomplete: pos stays put and nothing is reported.
  if (end == std::string_view::npos || pos >= s.size() || s[pos] != 'G') return false;
  const std::string_view body = s.substr(pos + 1, end - pos - 1);
  pos = end + 2;
  const std::size_t semicolon = body.find(';');
  const std::string_view keys = body.substr(0, semicolon);
  const std::string_view message = semicolon == std::string_view::npos ? "" : body.substr(semicolon + 1);
  const std::string id = "i=" + std::to_string(kittyImageId);
  bool ours = false;
  // Keys are compared whole, between commas, so that "i=70310" is not taken for "i=7031". The last
  // key ends at the end of the text, and at then moves past it, which ends the loop.
  for (std::size_t at = 0; at <= keys.size();) {
    std::size_t comma = keys.find(',', at);
    if (comma == std::string_view::npos) comma = keys.size();
    if (keys.substr(at, comma - at) == id) ours = true;
    at = comma + 1;
  }
  if (!ours) return false;
  ok = message == "OK";
  return true;
}

}  // namespace

TerminalReport parseTerminalReplies(std::string_view s) {
  TerminalReport report;
  for (std::size_t pos = 0; pos + 1 < s.size();) {
    if (s[pos] != '\x1b' || (s[pos + 1] != '[' && s[pos + 1] != '_')) {
      ++pos;
      continue;
    }
    const bool apc = s[pos + 1] == '_';
    pos += 2;
    if (apc) {
      bool ok = false;
      // A reply with another id is skipped and leaves report.kitty as it was.
      if (readKittyReply(s, pos, ok)) report.kitty = ok;
      continue;
    }
    ControlSequence cs = readControlSequence(s, pos);
    // The '?' tells the reply from the query itself, which ends in 'c' too but has no marker.
    if (cs.final == 'c' && cs.privateMarker == '?') {
      report.answered = true;
      // The first parameter is the terminal's class; the rest are features.
      for (std::size_t i = 1; i < cs.params.size(); ++i)
        if (cs.params[i] == 4) report.sixel = true;
    } else if (cs.final == 't' && cs.params.size() == 3 && cs.params[0] == 6 && plausibleCell(cs.params[1]) &&
               plausibleCell(cs.params[2])) {
      // The height comes before the width: "6;16;8t" means cells 8 wide and 16 high.
      report.cellHeight = cs.params[1];
      report.cellWidth = cs.params[2];
    }
  }
  return report;
}

void mergeReport(TerminalReport& into, const TerminalReport& later) {
  into.answered = into.answered || later.answered;
  into.sixel = into.sixel || later.sixel;
  into.kitty = into.kitty || later.kitty;
  // The size is taken only as a pair, so a later report without one does not wipe out what is
  // known.
  if (later.cellWidth > 0 && later.cellHeight > 0) {
    into.cellWidth = later.cellWidth;
    into.cellHeight = later.cellHeight;
  }
}

std::string terminalQueries(bool askKitty) {
  return std::string("\x1b[16t") + (askKitty ? kittyQuery() : "") + "\x1b[c";
}

void cellSizeFromWindow(int fd, int& cellWidth, int& cellHeight) {
  winsize ws{};
  cellWidth = cellHeight = 0;
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    cellWidth = ws.ws_xpixel / ws.ws_col;
    cellHeight = ws.ws_ypixel / ws.ws_row;
  }
  // Covers a failed ioctl too, since 0 is not plausible. A window of 640 x 384 pixels with 80 x 24
  // cells gives 8 x 16; if either side is implausible, both become 0.
  if (!plausibleCell(cellWidth) || !plausibleCell(cellHeight)) cellWidth = cellHeight = 0;
}

namespace {

bool quietInput(int fd, termios& saved) {
  if (tcgetattr(fd, &saved) != 0) return false;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With both at 0, a read returns at once with whatever is there, even nothing.
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &quiet) == 0;
}

}  // namespace

void sendTerminalQueries(int fd, int outFd, bool askKitty) {
  termios saved{};
  if (!isatty(fd) || !isatty(outFd) || !quietInput(fd, saved)) return;
  writeWhole(outFd, terminalQueries(askKitty));
}

namespace {

// The replies that come within timeoutMs, read until they answer the queries.
TerminalReport readReplies(int fd, int timeoutMs) {
  TerminalReport report;
  std::string replies;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!report.answered) {
    // Worked out anew on each turn, so that signals and partial replies do not stretch the total
    // wait.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & POLLIN) == 0) break;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    replies.append(buf, static_cast<std::size_t>(n));
    // Parses everything from the start again, so a reply split over two reads is recognised once
    // its rest has come.
    report = parseTerminalReplies(replies);
  }
  return report;
}

}  // namespace

void drainReplies(int fd, int timeoutMs) { readReplies(fd, timeoutMs); }

TerminalReport probeTerminal(int fd, int outFd, int timeoutMs, bool askKitty) {
  TerminalReport report;
  termios saved{};
  if (!isatty(fd) || !isatty(outFd) || !quietInput(fd, saved)) return report;
  if (writeWhole(outFd, terminalQueries(askKitty))) report = readReplies(fd, timeoutMs);
  // Reached whether or not the write succeeded, so the quiet modes do not outlast the probe.
  tcsetattr(fd, TCSANOW, &saved);
  if (report.cellWidth <= 0 || report.cellHeight <= 0) cellSizeFromWindow(fd, report.cellWidth, report.cellHeight);
  return report;
}

}  // namespace lobecad::terminal
