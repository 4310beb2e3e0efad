#pragma once
// What the terminal says about itself: whether it draws kitty or sixel
// graphics, and the size of a character cell.
#include <string>
#include <string_view>

namespace lobecad::terminal {

struct TerminalReport {
  bool answered = false;  // the device attributes came back
  bool sixel = false;
  bool kitty = false;  // the kitty graphics query was answered OK
  int cellWidth = 0;   // pixels; 0 when unknown
  int cellHeight = 0;
};

// Reads the replies to "ESC [ 16 t" (cell size), the kitty graphics query and
// "ESC [ c" (primary device attributes, 4 among them meaning sixel graphics),
// in any order and among other bytes.
TerminalReport parseTerminalReplies(std::string_view replies);

// A later reply adds to what was known: a feature once reported stays, a cell
// size replaces the one before.
void mergeReport(TerminalReport& into, const TerminalReport& later);

// The queries: the cell size, the kitty graphics query when askKitty, and the
// device attributes last, which every terminal answers, so that their reply
// says that all the others have come.
std::string terminalQueries(bool askKitty);

// Sends the queries without waiting for the replies, which come in with the
// keys. Input is switched to no echo, byte by byte, first, so that replies
// arriving before the terminal library takes over are neither shown nor held
// in a line; the caller restores the modes.
void sendTerminalQueries(int inFd, int outFd, bool askKitty);

// Asks the terminal (writing to outFd, reading inFd) and waits at most
// timeoutMs, stopping as soon as the device attributes come back. The modes are
// restored afterwards. The cell size falls back to the window size in pixels
// when the terminal does not report it.
TerminalReport probeTerminal(int inFd, int outFd, int timeoutMs, bool askKitty);

// Reads and drops what comes in on inFd until the reply to the device
// attributes query has ended or timeoutMs has passed: a program that ends
// before its terminal answered leaves no reply on the shell's line.
void drainReplies(int inFd, int timeoutMs);

// The cell size from the window size in pixels, or {0, 0}.
void cellSizeFromWindow(int fd, int& cellWidth, int& cellHeight);

}  // namespace lobecad::terminal
