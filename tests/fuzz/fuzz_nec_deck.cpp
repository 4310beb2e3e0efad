// The NEC-2 deck reader on arbitrary bytes: a deck is refused with one line
// that names the card, or read as a Yagi the rest of the program can take: the
// reflector at 0, the elements in order along the boom, every size finite and
// positive. The same deck with other line ends reads the same; the Yagi read
// goes out as a deck and comes back as itself, and out as a design file and
// back with its element count.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/calendar.h"
#include "formats/design_file.h"
#include "nec/deck_reader.h"
#include "nec/nec_deck.h"
#include "nec/nec_error.h"

using namespace lobecad;

namespace {

// The outcome of a read, as text that two reads can be compared by.
struct Read {
  bool refused = false;
  std::string message;
  nec::ImportedYagi yagi;
};

Read read(std::string_view text) {
  Read r;
  try {
    r.yagi = nec::readDeck(text);
  } catch (const nec::NecError& e) {
    r.refused = true;
    r.message = e.what();
  }
  return r;
}

bool sameYagi(const nec::ImportedYagi& a, const nec::ImportedYagi& b, double relative) {
  if (a.elementCount != b.elementCount) return false;
  const auto near = [&](double x, double y) {
    return std::abs(x - y) <= relative * std::max(std::abs(x), std::abs(y));
  };
  for (int e = 1; e <= a.elementCount; ++e) {
    if (!near(a.geometry.halfLength[e], b.geometry.halfLength[e]) || !near(a.geometry.radius[e], b.geometry.radius[e]))
      return false;
    // Positions are measured from the reflector, so compare them on the boom's scale.
    const double boom = std::max(a.geometry.position[a.elementCount], b.geometry.position[b.elementCount]);
    if (std::abs(a.geometry.position[e] - b.geometry.position[e]) > relative * boom) return false;
  }
  return true;
}

// A refusal is one line: "line N: XX: why" for a card, "XX: why" for the deck.
bool wellFormedRefusal(const std::string& message) {
  if (message.empty() || message.find_first_of("\r\n") != std::string::npos) return false;
  std::size_t at = 0;
  if (message.rfind("line ", 0) == 0) {
    at = message.find(": ");
    if (at == std::string::npos || at == 5) return false;
    for (std::size_t i = 5; i < at; ++i)
      if (message[i] < '0' || message[i] > '9') return false;
    at += 2;
  }
  // The card's name (what the line starts with, control bytes shown as \xNN),
  // then the reason, which a NUL byte in the deck must not cut off.
  const std::size_t reason = message.find(": ", at + 1);
  return reason != std::string::npos && reason + 2 < message.size();
}

// Every line end as CR LF.
std::string withCrLf(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Read first = read(text);
  const Read again = read(withCrLf(text));
  if (first.refused != again.refused) __builtin_trap();
  if (first.refused) {
    // The line numbers stay; the reason is the same.
    if (first.message != again.message) __builtin_trap();
    if (!wellFormedRefusal(first.message)) __builtin_trap();
    return 0;
  }
  if (!sameYagi(first.yagi, again.yagi, 0)) __builtin_trap();

  const nec::ImportedYagi& yagi = first.yagi;
  const int n = yagi.elementCount;
  if (n < 2 || n > engine::maxElements) __builtin_trap();
  const engine::ElementGeometry& g = yagi.geometry;
  if (g.position[1] != 0) __builtin_trap();
  for (int e = 1; e <= n; ++e) {
    if (!(std::isfinite(g.halfLength[e]) && g.halfLength[e] > 0)) __builtin_trap();
    if (!(std::isfinite(g.radius[e]) && g.radius[e] > 0)) __builtin_trap();
    if (!std::isfinite(g.position[e])) __builtin_trap();
    // The reflector is behind the driven element; the directors stand beyond it.
    if (e > 1 && !(g.position[e] > g.position[e - 1])) __builtin_trap();
  }

  // Out as a deck and back: the deck writer prints every figure to the digit
  // that reads back, so only rounding in the arithmetic may differ.
  try {
    nec::DeckRequest request;
    request.frequencies.startMhz = 14.2;
    const nec::Deck deck = nec::writeDeck(g, n, request);
    const Read back = read(deck.text);
    if (back.refused || !sameYagi(yagi, back.yagi, 1e-9)) __builtin_trap();
  } catch (const std::invalid_argument&) {
    // A geometry the writer refuses (no segment count fits) says so; it is no fault.
  }

  // What import writes must read back as a design file.
  engine::DesignTable design = nec::designInMetres(yagi);
  design.applyUnitCode();
  const std::string file = formats::writeDesignFile(design, core::CalendarTime{});
  engine::DesignTable back;
  formats::readDesignFile(file, back);
  if (back.elementCount != n) __builtin_trap();
  return 0;
}
