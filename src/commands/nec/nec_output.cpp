/*
 * Turns the text nec2c prints into one result per frequency, then turns a result into a free-space
 * pattern or into elevation figures over ground. A reader takes the text one line at a time and
 * keeps track of the block it is in, so a numeric row counts only under the heading that gives it
 * meaning. When the printout runs the frequencies twice, the halves are then merged, which leaves
 * each frequency's patterns in card order. The two converters rely on that order and check the
 * pattern and point counts before they index. Output that does not fit raises NecError with
 * unreadableRun.
 */
#include "nec/nec_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/number_text.h"
#include "nec/nec_error.h"

namespace lobecad::nec {

namespace {

[[noreturn]] void unreadable(const std::string& message) { throw NecError(NecFailure::unreadableRun, message); }

// Splits at blanks, tabs and carriage returns, so CRLF line ends leave no trace in the last token.
// The tokens are views into the line and last only as long as the text it came from.
std::vector<std::string_view> tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::optional<double> number(std::string_view text) {
  // std::from_chars does not accept a leading plus sign, so it is dropped first. The whole token
  // must then be one finite number: "12abc", "inf" and an overflowing value all give nullopt.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

[[noreturn]] void missingImpedance(const NecFrequencyResult& result) {
  unreadable("nec2c printed no feed impedance at " + core::exactNumber(result.frequencyMhz) + " MHz");
}

// True when the row starts with count numbers; whatever follows them is not looked at, so a
// trailing word does no harm. This is what tells data rows from headings and blank lines.
bool numbersAt(const std::vector<std::string_view>& t, std::size_t count) {
  if (t.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!number(t[i])) return false;
  }
  return true;
}

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (text_.empty()) return false;
    const std::size_t end = text_.find('\n');
    line = text_.substr(0, end);
    // A last line without a newline is still delivered, and a newline at the very end adds no
    // empty line after it.
    text_ = end == std::string_view::npos ? std::string_view{} : text_.substr(end + 1);
    return true;
  }

 private:
  std::string_view text_;
};

bool isFrequencyLine(std::string_view line) {
  return line.find("FREQUENCY :") != std::string_view::npos || line.find("FREQUENCY=") != std::string_view::npos;
}

double frequencyOf(std::string_view line) {
  const std::vector<std::string_view> t = tokens(line.substr(line.find_first_of(":=") + 1));
  const std::optional<double> f = t.empty() ? std::nullopt : number(t.front());
  if (!f) unreadable("nec2c printed a frequency that is not a number");
  return *f;
}

// nec2c's printout read line by line: each frequency's part starts at its
// FREQUENCY line; in it the first row of the input parameters gives the feed
// impedance, and the rows of each radiation pattern its samples.
class OutputReader {
 public:
  void read(std::string_view line) {
    if (isFrequencyLine(line)) {
      startFrequency(line);
      return;
    }
    // Text before the first frequency is skipped; the code below uses results_.back(), which needs
    // at least one result.
    if (results_.empty()) return;
    if (line.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos) {
      block_ = Block::inputs;
      return;
    }
    if (line.find("RADIATION PATTERNS") != std::string_view::npos) {
      block_ = Block::pattern;
      inRows_ = false;
      results_.back().patterns.emplace_back();
      return;
    }
    const std::vector<std::string_view> t = tokens(line);
    if (block_ == Block::inputs) {
      inputRow(t);
    } else if (block_ == Block::pattern) {
      patternRow(t);
    }
  }

  std::vector<NecFrequencyResult> finish() {
    if (results_.empty()) unreadable("nec2c printed no frequency");
    if (!haveImpedance_) missingImpedance(results_.back());
    return std::move(results_);
  }

 private:
  enum class Block { none, inputs, pattern };

  void startFrequency(std::string_view line) {
    // The previous frequency is complete only now, so its impedance is checked before the state is
    // reset. The last one has no successor, and finish() checks it instead.
    if (!results_.empty() && !haveImpedance_) missingImpedance(results_.back());
    const double f = frequencyOf(line);
    results_.push_back({});
    results_.back().frequencyMhz = f;
    haveImpedance_ = false;
    block_ = Block::none;
  }

  // TAG SEG, voltage, current, impedance, admittance, power.
  void inputRow(const std::vector<std::string_view>& t) {
    if (!numbersAt(t, 8)) return;
    if (!haveImpedance_) {
      results_.back().feedResistance = *number(t[6]);
      results_.back().feedReactance = *number(t[7]);
      haveImpedance_ = true;
    }
    // The first numeric row closes the block, so further rows of the table are ignored. The column
    // headings before it return early and leave the block open.
    block_ = Block::none;
  }

  // THETA PHI, vertical, horizontal and total gain, then polarization.
  void patternRow(const std::vector<std::string_view>& t) {
    if (numbersAt(t, 5)) {
      results_.back().patterns.back().push_back({*number(t[0]), *number(t[1]), *number(t[4])});
      inRows_ = true;
    } else if (inRows_) {
      // Only a non-numeric row after data ends the pattern; until the first data row such lines
      // are headings and are passed over.
      block_ = Block::none;
    }
  }

  std::vector<NecFrequencyResult> results_;
  bool haveImpedance_ = false;
  Block block_ = Block::none;
  bool inRows_ = false;
};

// Over several frequencies each RP card of writeDeck runs the frequencies
// anew: the second round's patterns belong to the first round's results.
void joinRounds(std::vector<NecFrequencyResult>& results) {
  const std::size_t half = results.size() / 2;
  // Frequencies 144, 145, 144, 145 give half = 2 and pair up as 0 with 2 and 1 with 3. A single
  // frequency gives half = 0 and stays as it is, as does a list whose halves differ.
  bool rounds = half > 0 && results.size() % 2 == 0;
  for (std::size_t k = 0; rounds && k < half; ++k) {
    rounds = results[k].frequencyMhz == results[k + half].frequencyMhz && results[k].patterns.size() == 1;
  }
  if (!rounds) return;
  for (std::size_t k = 0; k < half; ++k) {
    for (auto& pattern : results[k + half].patterns) results[k].patterns.push_back(std::move(pattern));
  }
  results.resize(half);
}

}  // namespace

std::vector<NecFrequencyResult> readNecOutput(std::string_view text) {
  OutputReader reader;
  Lines lines(text);
  std::string_view line;
  while (lines.next(line)) reader.read(line);
  std::vector<NecFrequencyResult> results = reader.finish();
  joinRounds(results);
  return results;
}

engine::SampledPattern necPattern(const NecFrequencyResult& result, int patternPoints) {
  if (result.patterns.size() < 2) {
    unreadable("nec2c printed " + std::to_string(result.patterns.size()) +
               " radiation patterns where the deck asks for 2");
  }
  std::vector<engine::PlaneSample> planes[2];
  for (int p = 0; p < 2; ++p) {
    const std::vector<NecPatternPoint>& points = result.patterns[static_cast<std::size_t>(p)];
    if (static_cast<int>(points.size()) != patternPoints) {
      unreadable("nec2c printed " + std::to_string(points.size()) + " pattern points where the deck asks for " +
                 std::to_string(patternPoints));
    }
    for (const NecPatternPoint& point : points) {
      // The E-plane turns phi at theta 90; the H-plane turns theta at phi 0,
      // where the forward direction is theta 90.
      const double angle = p == 0 ? point.phiDeg : point.thetaDeg - 90;
      // H-plane thetas of 0, 90 and 360 become -90, 0 and 270.
      planes[p].push_back({angle, point.gainDbi});
    }
  }
  try {
    return engine::SampledPattern(std::move(planes[0]), std::move(planes[1]));
  } catch (const std::invalid_argument&) {
    unreadable("nec2c printed a radiation pattern with fewer than two different angles");
  }
}

engine::GroundFigures necGroundFigures(const NecFrequencyResult& result, int patternPoints,
                                       std::optional<double> elevationDeg) {
  if (result.patterns.size() < 2) {
    unreadable("nec2c printed " + std::to_string(result.patterns.size()) +
               " radiation patterns where the deck asks for 2");
  }
  for (const std::vector<NecPatternPoint>& points : result.patterns) {
    if (static_cast<int>(points.size()) != patternPoints || patternPoints < 3) {
      unreadable("nec2c printed " + std::to_string(points.size()) + " pattern points where the deck asks for " +
                 std::to_string(patternPoints));
    }
  }
  // Elevation 0 to 180 over the zenith: forward theta 90 down to 0, then
  // backward theta 0 up to 90.
  const std::vector<NecPatternPoint>& forward = result.patterns[0];
  const std::vector<NecPatternPoint>& backward = result.patterns[1];
  // The index of the zenith in levels: with 91 points a side at 1 degree, top is 90 and levels
  // holds 181 values, index times step being the elevation.
  const std::size_t top = forward.size() - 1;
  const double step = (forward.back().thetaDeg - forward.front().thetaDeg) / static_cast<double>(top);
  if (!(step > 0)) unreadable("nec2c printed an elevation pattern without rising angles");
  std::vector<double> levels;
  for (std::size_t i = forward.size(); i-- > 0;) levels.push_back(forward[i].gainDbi);
  // Starts at 1 because the zenith is already in levels from the forward half.
  for (std::size_t i = 1; i < backward.size(); ++i) levels.push_back(backward[i].gainDbi);
  // The search leaves out the horizon at index 0, so levels[peak - 1] exists. Among equal levels
  // the lowest elevation wins.
  std::size_t peak = 1;
  for (std::size_t i = 1; i <= top; ++i) {
    if (levels[i] > levels[peak]) peak = i;
  }
  double offset = 0;
  double peakDb = levels[peak];
  if (peak < top) {
    const double a = levels[peak - 1];
    const double b = levels[peak];
    const double c = levels[peak + 1];
    // Three equal levels would divide by zero here. For 9, 10 and 9.5 dB the curvature is -1.5,
    // the offset 0.17 of a step and the peak 10.02 dB.
    if (a - 2 * b + c < 0) {
      offset = 0.5 * (a - c) / (a - 2 * b + c);
      peakDb = b - 0.25 * (a - c) * offset;
    }
  }
  const auto levelAt = [&levels, step](double deg) {
    const double position = std::clamp(deg / step, 0.0, static_cast<double>(levels.size() - 1));
    // The cap at size - 2 keeps i + 1 in range: at 180 degrees i is the last but one sample and t
    // is 1, which gives the last level.
    const std::size_t i = std::min(static_cast<std::size_t>(position), levels.size() - 2);
    const double t = position - static_cast<double>(i);
    return levels[i] + t * (levels[i + 1] - levels[i]);
  };
  engine::GroundFigures f;
  f.takeOffDeg = (static_cast<double>(peak) + offset) * step;
  const double at = elevationDeg.value_or(f.takeOffDeg);
  const double gain = elevationDeg ? levelAt(at) : peakDb;
  f.gainDbi = gain;
  // The same elevation on the backward side: a take-off angle of 30 degrees is compared with 150.
  f.frontToBackDb = gain - levelAt(180 - at);
  // Half power is about 3.01 dB below the fitted peak, even when the gain was asked for at another
  // elevation.
  const double half = peakDb - 10 * std::log10(2.0);
  std::optional<double> low;
  std::optional<double> high;
  for (std::size_t i = peak; i > 0; --i) {
    if (levels[i - 1] < half) {
      // With i = 20, levels 8 and 6 dB and half at 7.5, the crossing is at 20 - 0.5 / 2 = 19.75
      // steps.
      low = (static_cast<double>(i) - (levels[i] - half) / (levels[i] - levels[i - 1])) * step;
      break;
    }
  }
  // This walk may pass the zenith into the backward half, so a high lobe can still find its upper
  // edge.
  for (std::size_t i = peak; i + 1 < levels.size(); ++i) {
    if (levels[i + 1] < half) {
      high = (static_cast<double>(i) + (levels[i] - half) / (levels[i] - levels[i + 1])) * step;
      break;
    }
  }
  // A lobe that does not fall below half power on both sides, such as one still strong at the
  // horizon, gets no beamwidth assigned.
  if (low && high) f.elevationBeamwidthDeg = *high - *low;
  return f;
}

}  // namespace lobecad::nec
