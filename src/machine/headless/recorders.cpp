#include <algorithm>
#include <array>

#include "core/runtime_error.h"
#include "headless/headless_platform.h"

namespace lobecad::headless {

namespace {

constexpr int sitePrinterFailure = 290;

constexpr std::array<platform::Tone, 3> errorBeep = {platform::Tone{1000, 1}, platform::Tone{1500, 2},
                                                     platform::Tone{500, 1}};

}  // namespace

void RecordingSound::play(std::span<const platform::Tone> tones) { signals.emplace_back(tones.begin(), tones.end()); }

int RecordingSound::beepCount() const {
  return static_cast<int>(std::count_if(signals.begin(), signals.end(), [](const auto& s) {
    return std::equal(s.begin(), s.end(), errorBeep.begin(), errorBeep.end());
  }));
}

void CapturingPrinter::printLine(std::string_view line) {
  if (failWithCode != 0) throw core::RuntimeError(failWithCode, sitePrinterFailure, "printer");
  lines.emplace_back(line);
}

}  // namespace lobecad::headless
