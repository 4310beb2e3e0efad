/*
 * Turns the text of a card deck into a Yagi's element table, or throws an error that says why it
 * cannot. Cards are first read in deck order into wires and one source; the source is then matched
 * to a wire, and the wires are checked to be parallel, centred on one straight boom and at
 * separate places on it. Last, they are sorted along the boom and turned so that the reflector
 * comes first. Later steps rely on what earlier ones refused, such as zero lengths and huge
 * coordinates, so their order matters. Wires are passed between steps as indices into the deck's
 * list.
 */
#include "nec/deck_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "nec/nec_error.h"

namespace lobecad::nec {

namespace {

// Decks written with five or six digits are straight and parallel to about
// this relative amount.
constexpr double tolerance = 1e-5;
constexpr double farAway = 1e6;  // metres

// Refusals with and without a line number both end here, so the message is cleaned in one place.
// The replacement holds no NUL itself, so the search moves on and ends.
[[noreturn]] void refuse(std::string message) {
  // A NUL byte from the deck would end the message wherever it is read as a C
  // string, its reason lost; it is shown as the other control bytes are.
  for (std::size_t at = message.find('\0'); at != std::string::npos; at = message.find('\0', at))
    message.replace(at, 1, "\\x00");
  throw NecError(NecFailure::refusedDeck, message);
}

[[noreturn]] void refuseCard(int line, const std::string& card, const std::string& why) {
  refuse("line " + std::to_string(line) + ": " + card + ": " + why);
}

struct Vector {
  double x = 0, y = 0, z = 0;
};
Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector operator*(double s, Vector a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector cross(Vector a, Vector b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(Vector a) { return std::sqrt(dot(a, a)); }

// The card's line number stays with the wire because most geometry checks run after the whole deck
// is read and still have to name the card.
struct Wire {
  int line = 0;
  long tag = 0;
  long segments = 0;
  Vector from, to;
  double radius = 0;
  Vector centre() const { return 0.5 * (from + to); }
  double length() const { return norm(to - from); }
};

// Tag 0 means that the segment is counted through the whole structure; otherwise it is counted
// within the tagged wire. Both counts begin at 1.
struct Source {
  int line = 0;
  long tag = 0;
  long segment = 0;
};

// The fields after the card's name. A number may carry Fortran's D exponent.
struct Card {
  int line = 0;
  std::string name;
  std::vector<std::string> fields;

  // A missing field gives 0, so callers refuse 0 themselves where it makes no sense. from_chars
  // takes no leading plus and no D exponent, so both are rewritten first: "+1.5D-3" is read as
  // 1.5E-3. The whole field must be used up, which refuses "12abc", and the finite test refuses
  // "inf" and "nan", which from_chars accepts.
  double number(std::size_t i) const {
    if (i >= fields.size()) return 0;
    std::string text = fields[i];
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == 'D' || c == 'd'; }, 'E');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
      refuseCard(line, name,
                 "field " + std::to_string(i + 1) + " (\"" + fields[i].substr(0, 20) + "\") is not a number");
    }
    return value;
  }

  // The field is read as a number first, so "21.0" and "2.1E1" both pass as 21. The limit of 1e9
  // keeps the conversion within a 32-bit long.
  long integer(std::size_t i) const {
    const double value = number(i);
    if (value != std::floor(value) || std::abs(value) > 1e9) {
      // fields[i] exists here, because a missing field reads as 0 and passes the test.
      refuseCard(line, name,
                 "field " + std::to_string(i + 1) + " (\"" + fields[i].substr(0, 20) + "\") is not a whole number");
    }
    return static_cast<long>(value);
  }
};

// The name is the first two characters after any blanks, and fields begin right behind it, with or
// without a separator: "gw1,21" gives GW with the fields "1" and "21". A run of separators counts
// as one, so "1,,2" has two fields and an omitted middle value shifts the later ones down.
Card splitCard(std::string_view text, int line) {
  Card card;
  card.line = line;
  std::size_t i = 0;
  const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  card.name = std::string(text.substr(i, 2));
  std::transform(card.name.begin(), card.name.end(), card.name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Advances by the name's real size, as a card may be a single character long.
  i += card.name.size();
  while (i < text.size()) {
    while (i < text.size() && separator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !separator(text[i])) ++i;
    if (i > start) card.fields.emplace_back(text.substr(start, i - start));
  }
  return card;
}

// Cards that change no wire, and why the others are refused.
bool passes(const std::string& name) {
  static const std::array<const char*, 9> names{"EK", "FR", "RP", "XQ", "NE", "NH", "PQ", "PT", "KH"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Consulted just for cards that readCards neither handles nor passes over; a name not in the table
// gets the general reason.
std::string refusal(const std::string& name) {
  static const std::map<std::string, std::string> reasons{
      {"GA", "an arc is not a straight element"},
      {"GH", "a helix is not a straight element"},
      {"GC", "a tapered wire is not an element of one diameter"},
      {"GM", "moved or copied wires are not read; write each element as its own GW card"},
      {"GR", "rotated copies are not read; write each element as its own GW card"},
      {"GX", "reflected copies are not read; write each element as its own GW card"},
      {"GF", "a Green's function file holds a structure the deck does not show"},
      {"SP", "surface patches are not wires"},
      {"SM", "surface patches are not wires"},
      {"SC", "surface patches are not wires"},
      {"LD", "loads are not part of the model, whose elements have no loss"},
      {"TL", "transmission lines are not part of the model"},
      {"NT", "networks are not part of the model"},
      {"GD", "a ground is not part of the model, which is free space"},
      {"CP", "coupling between antennas is not part of the model"},
  };
  const auto found = reasons.find(name);
  return found != reasons.end() ? found->second : "not a NEC-2 card this import reads";
}

struct ReadDeck {
  // Kept in deck order, which drivenWire needs when it counts segments through the whole
  // structure.
  std::vector<Wire> wires;
  std::optional<Source> source;
};

// The deck's next line, taken off `text`. Lines end in LF, CR LF, or CR
// alone, as the design files may.
std::string_view takeLine(std::string_view& text) {
  const std::size_t end = text.find_first_of("\r\n");
  const std::string_view row = text.substr(0, end);
  // CR LF must go as one line end, or line numbers in messages would run double. For "EN\r\n" the
  // end is at 2 and the next line begins at 4. Without a line end the rest of the text is taken,
  // so the caller's loop finishes.
  const std::size_t next = end == std::string_view::npos       ? text.size()
                           : text.compare(end, 2, "\r\n") == 0 ? end + 2
                                                               : end + 1;
  text.remove_prefix(next);
  return row;
}

// A GW card's wire: its tag, segments, ends and radius.
Wire readWire(const Card& card) {
  Wire w;
  w.line = card.line;
  w.tag = card.integer(0);
  w.segments = card.integer(1);
  w.from = {card.number(2), card.number(3), card.number(4)};
  w.to = {card.number(5), card.number(6), card.number(7)};
  w.radius = card.number(8);
  if (w.segments < 1) refuseCard(card.line, card.name, "a wire of " + std::to_string(w.segments) + " segments");
  // A card that stops before its ninth field has a radius of 0 and is refused here as well.
  if (w.radius <= 0) {
    refuseCard(card.line, card.name, "a radius of 0 or less (a tapered wire, GC) is not an element of one diameter");
  }
  // Later steps divide by the first wire's length to get its direction.
  if (w.length() == 0) refuseCard(card.line, card.name, "a wire of length 0");
  return w;
}

// A GS card: every wire so far scaled.
void scaleWires(const Card& card, std::vector<Wire>& wires) {
  // The factor is the third field; the first two are not looked at. A factor of 0.0254 brings
  // wires written in inches to metres. Wires on later GW cards are not affected, and a missing
  // factor reads as 0 and is refused.
  const double scale = card.number(2);
  if (!(scale > 0)) refuseCard(card.line, card.name, "a scale of 0 or less");
  for (Wire& w : wires) {
    w.from = scale * w.from;
    w.to = scale * w.to;
    w.radius *= scale;
  }
}

// An EX card: the voltage source on a wire's segment.
Source readSource(const Card& card) {
  if (card.integer(0) != 0) {
    refuseCard(card.line, card.name,
               "source type " + card.fields[0] + "; the driven element is fed by a voltage source (type 0)");
  }
  // The two fields are the real and imaginary parts of the voltage, and one of them being nonzero
  // is enough. The voltage itself is not kept.
  if (card.number(4) == 0 && card.number(5) == 0) {
    refuseCard(card.line, card.name, "a source of 0 volts feeds nothing");
  }
  // Tag and segment are not checked against the wires yet; drivenWire does that once the whole
  // deck is read.
  return Source{card.line, card.integer(1), card.integer(2)};
}

ReadDeck readCards(std::string_view text) {
  ReadDeck deck;
  bool geometryEnded = false;
  int line = 0;
  while (!text.empty()) {
    const std::string_view row = takeLine(text);
    // Blank lines are counted before they are skipped, so the numbers in messages match the deck
    // as a text editor shows it.
    ++line;
    if (row.find_first_not_of(" \t") == std::string_view::npos) continue;
    const Card card = splitCard(row, line);
    const std::string& name = card.name;
    // Anything after EN stays unread, so it cannot cause a refusal.
    if (name == "EN") break;
    // Comment text is split into fields but not read as numbers, so any words may stand in it. The
    // same holds for the fields of the cards that pass.
    if (name == "CM" || name == "CE") continue;
    if (name == "GW") {
      if (geometryEnded) refuseCard(line, name, "a wire after GE, which ends the structure");
      // Tested before the wire is added, so the list cannot grow beyond the limit.
      if (deck.wires.size() == engine::maxElements) {
        refuseCard(line, name,
                   "a wire beyond " + std::to_string(engine::maxElements) + ", the most elements a design holds");
      }
      deck.wires.push_back(readWire(card));
    } else if (name == "GS") {
      scaleWires(card, deck.wires);
    } else if (name == "GE") {
      if (card.integer(0) != 0) refuseCard(line, name, "a ground below the wires; the model is free space (GE 0)");
      geometryEnded = true;
    } else if (name == "GN") {
      // A GN card without fields reads as 0, which is not -1, so it is refused as a ground.
      if (card.integer(0) != -1) refuseCard(line, name, "a ground; the model is free space (GN -1 or none)");
    } else if (name == "EX") {
      if (deck.source) refuseCard(line, name, "a second source; the model feeds one element");
      deck.source = readSource(card);
    } else if (!passes(name)) {
      refuseCard(line, name, refusal(name));
    }
  }
  return deck;
}

// The wire the source sits on, which must be fed at its centre segment.
std::size_t drivenWire(const ReadDeck& deck) {
  const Source& s = *deck.source;
  const std::string card = "EX";
  std::optional<std::size_t> found;
  long segment = s.segment;
  if (s.tag == 0) {
    // Without a tag the segment is numbered through the whole structure.
    long first = 1;
    for (std::size_t i = 0; i < deck.wires.size(); ++i) {
      if (segment >= first && segment < first + deck.wires[i].segments) {
        found = i;
        // Makes the number local to the wire. With two wires of 21 segments, segment 32 falls in
        // the second, whose first is 22, and becomes 32 - 21 = 11.
        segment -= first - 1;
        break;
      }
      first += deck.wires[i].segments;
    }
    if (!found) refuseCard(s.line, card, "segment " + std::to_string(s.segment) + " is on no wire");
  } else {
    for (std::size_t i = 0; i < deck.wires.size(); ++i) {
      if (deck.wires[i].tag != s.tag) continue;
      // The loop runs on after a match to catch this case: with a shared tag, the source's wire
      // would depend on the deck's order.
      if (found) refuseCard(s.line, card, "tag " + std::to_string(s.tag) + " names more than one wire");
      found = i;
    }
    if (!found) refuseCard(s.line, card, "no wire carries tag " + std::to_string(s.tag));
  }
  const Wire& w = deck.wires[*found];
  const std::string which = "wire tag " + std::to_string(w.tag) + " (line " + std::to_string(w.line) + ")";
  if (w.segments % 2 == 0) {
    refuseCard(s.line, card, which + " has " + std::to_string(w.segments) + " segments, so none sits at its centre");
  }
  // With 21 segments the centre is (21 + 1) / 2 = 11, which has ten on either side. A segment of 0
  // or below fails here too when a tag is given.
  if (segment != (w.segments + 1) / 2) {
    refuseCard(s.line, card,
               "segment " + std::to_string(segment) + " of " + which + " is not its centre segment (" +
                   std::to_string((w.segments + 1) / 2) + ")");
  }
  return *found;
}

std::string wireName(const Wire& w) { return "wire tag " + std::to_string(w.tag); }
std::string lineOf(const Wire& w) { return "the wire of line " + std::to_string(w.line); }
// Rounded to a micrometre so that messages stay short: 0.12345678 is shown as 0.123457 m.
std::string metres(double value) { return core::exactNumber(std::round(value * 1e6) / 1e6) + " m"; }

// How far the structure reaches from the origin; a wire far beyond any
// antenna, where the arithmetic would overflow, is refused.
double structureSize(const std::vector<Wire>& wires) {
  double size = 0;
  for (const Wire& w : wires) {
    // Asks for all three to be below the limit and negates that, so a coordinate that scaling
    // drove to infinity is refused as well.
    if (!(norm(w.from) < farAway && norm(w.to) < farAway && w.radius < farAway)) {
      refuseCard(w.line, "GW", wireName(w) + " reaches beyond 1000 km");
    }
    size = std::max({size, norm(w.from), norm(w.to)});
  }
  return size;
}

// Every wire runs along the first one.
void checkParallel(const std::vector<Wire>& wires, Vector along) {
  for (const Wire& w : wires) {
    // The cross product with a unit vector is the wire's length times the sine of the angle
    // between them, so this limits the sine to 1e-5 at any length. A wire written from the
    // opposite end has a sine of 0 and passes.
    if (norm(cross(along, w.to - w.from)) > tolerance * w.length()) {
      refuseCard(w.line, "GW", wireName(w) + " is not parallel to " + lineOf(wires[0]));
    }
  }
}

// The boom runs from the first wire's centre to the farthest centre, across
// the elements.
struct Boom {
  Vector origin;
  Vector direction;
  // Points into the wires given to boomOf, so that list must stay alive and unchanged while the
  // boom is in use.
  const Wire* farthest = nullptr;
};

// Taking the farthest centre gives the longest baseline, so rounding in the deck turns the
// direction least. The first wire may stand anywhere on the boom and the direction may point
// either way; fromReflector settles which end is the front.
Boom boomOf(const std::vector<Wire>& wires, Vector along, double near) {
  const Wire& first = wires[0];
  const Vector origin = first.centre();
  const Wire* farthest = &first;
  for (const Wire& w : wires) {
    if (norm(w.centre() - origin) > norm(farthest->centre() - origin)) farthest = &w;
  }
  const double boomLength = norm(farthest->centre() - origin);
  // Also guards the division by boomLength below. wires[1] exists because readDeck has refused
  // decks with fewer than two wires.
  if (boomLength <= near) {
    // Every centre where the first wire's is: name another wire than that one.
    const Wire& other = farthest != &first ? *farthest : wires[1];
    refuseCard(other.line, "GW", wireName(other) + " stands where " + lineOf(first) + " stands");
  }
  const Vector boom = (1 / boomLength) * (farthest->centre() - origin);
  // Both are unit vectors, so the product is the cosine of the angle between them, 0 when the boom
  // is square to the elements.
  if (std::abs(dot(boom, along)) > tolerance) {
    refuseCard(farthest->line, "GW",
               wireName(*farthest) + " is centred " + metres(std::abs(dot(farthest->centre() - origin, along))) +
                   " along the elements from " + lineOf(first) +
                   "; every element is one wire, centred on a boom across the elements");
  }
  return {origin, boom, farthest};
}

// Each wire's place along the boom; its centre must be on it.
std::vector<double> boomPlaces(const std::vector<Wire>& wires, const Boom& boom, double near) {
  std::vector<double> place(wires.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const Vector offset = wires[i].centre() - boom.origin;
    // The projection on the boom; what remains of the offset is the distance off it. An offset of
    // (2, 0.1, 0) with the boom along x gives place 2 and 0.1 off. The first wire is at 0, and
    // wires on its other side get negative places.
    place[i] = dot(offset, boom.direction);
    const double off = norm(offset - place[i] * boom.direction);
    if (off > near) {
      refuseCard(wires[i].line, "GW",
                 wireName(wires[i]) + " is centred " + metres(off) + " off the boom through the centres of " +
                     lineOf(wires[0]) + " and of line " + std::to_string(boom.farthest->line));
    }
  }
  return place;
}

// The wires in their order along the boom, no two at one place.
std::vector<std::size_t> boomOrder(const std::vector<Wire>& wires, const std::vector<double>& place, double near) {
  std::vector<std::size_t> order(wires.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sort is stable, so of two wires at exactly the same place the one later in the deck is
  // named in the refusal below.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return place[a] < place[b]; });
  // Once sorted, comparing neighbours is enough to find any pair that stands too close.
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (place[order[i]] - place[order[i - 1]] <= near) {
      refuseCard(wires[order[i]].line, "GW",
                 wireName(wires[order[i]]) + " stands at the same place on the boom as " + lineOf(wires[order[i - 1]]));
    }
  }
  return order;
}

// The order turned, where it must be, to begin at the reflector: the one wire
// behind the driven element; with one wire on either side (three elements)
// the longer of the two.
void fromReflector(std::vector<std::size_t>& order, const std::vector<Wire>& wires, std::size_t driven,
                   int sourceLine) {
  const std::size_t n = order.size();
  // Counted from 0. Rank 1 puts the reflector at the front of the order, rank n - 2 at the back; a
  // driven element fourth of five has rank 3 and the order is reversed. With two wires, the one
  // that is not driven becomes the reflector.
  const std::size_t rank = static_cast<std::size_t>(std::find(order.begin(), order.end(), driven) - order.begin());
  bool ascending = rank == 1;
  const bool descending = rank + 2 == n;
  if (!ascending && !descending) {
    refuseCard(sourceLine, "EX",
               "the driven element is wire " + std::to_string(rank + 1) + " of " + std::to_string(n) +
                   " along the boom; it must stand second, with only the reflector behind it");
  }
  // Both hold just for three wires with the driven one in the middle. Equal lengths keep the order
  // as it is.
  if (ascending && descending) ascending = wires[order.front()].length() >= wires[order.back()].length();
  if (!ascending) std::reverse(order.begin(), order.end());
}

ImportedYagi yagiOf(const std::vector<Wire>& wires, const std::vector<std::size_t>& order,
                    const std::vector<double>& place) {
  ImportedYagi yagi;
  const std::size_t n = order.size();
  yagi.elementCount = static_cast<int>(n);
  // Elements are numbered from 1 in the geometry, while the order counts from 0.
  for (std::size_t e = 1; e <= n; ++e) {
    const Wire& w = wires[order[e - 1]];
    yagi.geometry.halfLength[e] = w.length() / 2;
    yagi.geometry.radius[e] = w.radius;
    // The distance from the reflector, taken as absolute because places fall along a reversed
    // order: 0, -2 and -5 become 0, 2 and 5.
    yagi.geometry.position[e] = e == 1 ? 0 : std::abs(place[order[e - 1]] - place[order[0]]);
  }
  return yagi;
}

}  // namespace

ImportedYagi readDeck(std::string_view text) {
  const ReadDeck deck = readCards(text);
  if (deck.wires.empty()) refuse("GW: the deck has no wires");
  if (deck.wires.size() < 2) refuse("GW: one wire; a Yagi has at least a reflector and a driven element");
  if (!deck.source) refuse("EX: no card names the driven element");
  const std::size_t driven = drivenWire(deck);
  const std::vector<Wire>& wires = deck.wires;
  // The distance below which two points count as one, in proportion to the structure: 0.1 mm for
  // one that reaches 10 m from the origin. structureSize comes before the other geometry steps so
  // that they work on bounded coordinates.
  const double near = tolerance * structureSize(wires);
  // The common direction of the elements as a unit vector, which the sine and cosine tests in
  // checkParallel and boomOf depend on.
  const Vector along = (1 / wires[0].length()) * (wires[0].to - wires[0].from);
  checkParallel(wires, along);
  const Boom boom = boomOf(wires, along, near);
  const std::vector<double> place = boomPlaces(wires, boom, near);
  std::vector<std::size_t> order = boomOrder(wires, place, near);
  fromReflector(order, wires, driven, deck.source->line);
  return yagiOf(wires, order, place);
}

// Takes the geometry as readDeck fills it, with the element count telling how many entries from 1
// on are in use.
engine::DesignTable designInMetres(const ImportedYagi& yagi) {
  return engine::DesignTable::fromGeometry(yagi.geometry, yagi.elementCount, engine::UnitSystem::metersCentimeters);
}

}  // namespace lobecad::nec
