#include "studies/sweep.h"

#include <complex>
#include <vector>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/text_number.h"
#include "engine/analysis.h"
#include "engine/sweep_frequencies.h"
#include "study_fixture.h"
#include "support/golden.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {
namespace {

using state::FlowPoint;

// The out-of-range notice lasts only while the program waits; the session's
// clock keeps the screen as each wait began.
class Sweep : public testing::StudyTest {
 protected:
  Sweep() {
    setThreeElementDesign();
    st.design.toGeometry(st.geometry);
  }

  // The rows the command line computes for the same sweep.
  std::vector<engine::AnalysisResult> expectedPoints(double start, double increment) {
    engine::ElementGeometry g;
    st.design.toGeometry(g);
    std::vector<engine::AnalysisResult> points;
    for (const double f : engine::sweepFrequencies(start, increment, 20))
      points.push_back(engine::analysePoint(g, 3, f));
    return points;
  }

  // The VSWR of each point against the reference, by complex arithmetic: the
  // impedance in parallel with the shunt reactance that makes the reference
  // resistive, scaled to the point's frequency.
  static std::vector<double> expectedVswr(const std::vector<engine::AnalysisResult>& points, int reference) {
    const engine::AnalysisResult& r = points[reference - 1];
    const std::complex<double> z0(r.feedResistance, r.feedReactance);
    const double rn = std::norm(z0) / z0.real();
    const double xp = -std::norm(z0) / z0.imag();
    std::vector<double> v;
    for (const engine::AnalysisResult& p : points) {
      const double xk = z0.imag() < 0 ? xp * r.frequency / p.frequency : xp * p.frequency / r.frequency;
      const std::complex<double> z(p.feedResistance, p.feedReactance);
      const std::complex<double> shunt(0, xk);
      const std::complex<double> zm = z * shunt / (z + shunt);
      const double rho = std::abs((zm - rn) / (zm + rn));
      v.push_back((1 + rho) / (1 - rho));
    }
    v[reference - 1] = 1;
    return v;
  }

  void typeSweep(const std::string& start, const std::string& increment) {
    type(start + "\r" + increment + "\r");
    hp.keyboard.idle(20);  // the 20 Escape polls find nothing
  }
};

TEST_F(Sweep, CompleteSweepShowsTheEngineResultsAndTheVswrColumn) {
  typeSweep("14", ".05");
  type("14.15\r");
  EXPECT_EQ(runSweep(s), FlowPoint::chartPrompt);

  const auto points = expectedPoints(14, 0.05);
  const auto vswr = expectedVswr(points, 4);
  EXPECT_EQ(rowText(1), "|FREQ (mHz)   GAIN (dBi)     F/B (dB)       IMPEDANCE (ohms)" + std::string(8, ' ') + "VSWR" +
                            std::string(8, ' '));
  for (int k = 1; k <= 20; ++k) {
    SCOPED_TRACE("point " + std::to_string(k));
    const engine::AnalysisResult& row = st.results.table.row(k);
    const engine::AnalysisResult& expected = points[k - 1];
    EXPECT_EQ(cols(k + 1, 3, 9), core::formatPicture("###.###", 14 + 0.05 * (k - 1)));
    EXPECT_EQ(row.frequency, expected.frequency);
    EXPECT_EQ(row.forwardGainDbi, expected.forwardGainDbi);
    EXPECT_EQ(row.frontToBackDb, expected.frontToBackDb);
    EXPECT_EQ(row.impedanceText, expected.impedanceText);
    EXPECT_NEAR(row.vswr, vswr[k - 1], 1e-9 * vswr[k - 1]);
  }
  EXPECT_EQ(st.results.referenceRow, 4);
  EXPECT_EQ(st.frequency.referenceFrequency, 14.15);
  const double r0 = points[3].feedResistance, x0 = points[3].feedReactance;
  EXPECT_EQ(cols(22, 3, 68), "The Normalized Radiation Resistance at  14.150 mHz is =" +
                                 core::formatPicture("####.#", (r0 * r0 + x0 * x0) / r0) + " Ohms");
  EXPECT_EQ(hp.sound.beepCount(), 1);  // the table is complete
  EXPECT_EQ(testsupport::compareWithGolden(LOBECAD_SOURCE_DIR, "studies_sweep", headless::screenDump(hp.screen)), "");
}

TEST_F(Sweep, EnterAtTheStartTakesTheWholePartOfTheLastReference) {
  st.frequency.frequencyText = " 14.175";
  st.sweep.increment = 0.025;
  type("\r\r");
  escape();  // found by the first Escape poll
  hp.keyboard.idle(1);
  type("x");
  EXPECT_EQ(runSweep(s), FlowPoint::tableEditor);
  EXPECT_EQ(st.sweep.startFrequency, 14);
  EXPECT_EQ(st.sweep.increment, 0.025);
  EXPECT_EQ(cols(2, 3, 9), " 14.000");
}

TEST_F(Sweep, StartAtOrBelowZeroIsRefusedWithTheBeep) {
  type("\r-3\r");  // nothing shown yet: Enter gives 0
  type("14\r");
  escape();  // Escape at the increment asks for it again, the start stays
  type(".05\r");
  escape();
  hp.keyboard.idle(1);
  type("x");
  EXPECT_EQ(runSweep(s), FlowPoint::tableEditor);
  EXPECT_EQ(hp.sound.beepCount(), 3);
  EXPECT_EQ(st.sweep.startFrequency, 14);
  EXPECT_EQ(st.sweep.increment, 0.05);
}

TEST_F(Sweep, EscapeAtTheStartReturnsToTheMainMenu) {
  st.frequency.referenceFrequency = 14.175;
  st.frequency.frequencyText = " 9";
  escape();
  EXPECT_EQ(runSweep(s), FlowPoint::mainMenu);
  EXPECT_EQ(st.frequency.frequencyText, " 14.175");
}

TEST_F(Sweep, EscapeDuringAPointShowsItAndStopsThere) {
  for (int k = 1; k <= 20; ++k) st.results.table.row(k).impedanceText = "earlier";
  type("14\r.05\r");
  hp.keyboard.idle(6);
  escape();
  type("zz");  // drained with the Escape
  hp.keyboard.idle(1);
  type("x");
  EXPECT_EQ(runSweep(s), FlowPoint::tableEditor);
  EXPECT_EQ(cols(8, 3, 9), " 14.300");
  EXPECT_EQ(cols(9, 2, 79), std::string(78, ' '));
  EXPECT_EQ(st.results.table.row(7).frequency, 14.3);
  for (int k = 8; k <= 20; ++k) EXPECT_EQ(st.results.table.row(k).impedanceText, "earlier") << k;
  EXPECT_EQ(hp.sound.beepCount(), 1);
  EXPECT_EQ(hp.keyboard.pending(), 0u);
}

TEST_F(Sweep, ZeroIncrementRepeatsOnePointAndTheLastMatchIsTheReference) {
  typeSweep("14", "0");
  type("14\r");
  EXPECT_EQ(runSweep(s), FlowPoint::chartPrompt);
  for (int r = 3; r <= 21; ++r) EXPECT_EQ(rowText(r), rowText(2)) << r;
  EXPECT_EQ(cols(2, 68, 72), " 1.00");
  EXPECT_EQ(st.results.referenceRow, 20);
}

TEST_F(Sweep, CentreFrequencyIsAskedAgainUntilItNamesAPoint) {
  typeSweep("14", ".05");
  escape();          // asks again, no beep
  type("14.125\r");  // inside the range, on no point: a beep
  type("15\r");      // outside: the beep and the notice two rows below
  type("14.15\r");
  EXPECT_EQ(runSweep(s), FlowPoint::chartPrompt);
  EXPECT_EQ(hp.sound.beepCount(), 3);
  ASSERT_FALSE(clock.shots.empty());
  EXPECT_EQ(clock.shots.front().rowText(24).substr(24, 30), " >>>>>   OUT OF RANGE   <<<<< ");
  EXPECT_EQ(cols(24, 2, 79), std::string(78, ' '));
  EXPECT_EQ(st.results.referenceRow, 4);
}

// A typed centre frequency too large for whole kilohertz in 32 bits is simply
// out of range, not an overflow for the error handler.
TEST_F(Sweep, CentreFrequencyBeyondTheKilohertzRangeIsOutOfRange) {
  typeSweep("14", ".05");
  type("9999999\r");
  type("14.15\r");
  EXPECT_EQ(runSweep(s), FlowPoint::chartPrompt);
  EXPECT_EQ(hp.sound.beepCount(), 2);
  ASSERT_FALSE(clock.shots.empty());
  EXPECT_EQ(clock.shots.front().rowText(24).substr(24, 30), " >>>>>   OUT OF RANGE   <<<<< ");
  EXPECT_EQ(st.results.referenceRow, 4);
}

TEST_F(Sweep, EnterAtTheCentreUsesTheMaximizingFrequency) {
  struct Case {
    double maximizing;
    int beeps;
  };
  for (const Case c : {Case{14.2, 1}, Case{0, 2}}) {
    st.frequencySet.maximizingFrequency = c.maximizing;
    typeSweep("14", ".05");
    type("\r");
    if (c.maximizing == 0) type("14.2\r");  // after the out-of-range notice
    EXPECT_EQ(runSweep(s), FlowPoint::chartPrompt);
    EXPECT_EQ(st.results.referenceRow, 5);
    EXPECT_EQ(hp.sound.beepCount(), c.beeps);
    hp.sound.signals.clear();
  }
}

TEST_F(Sweep, DownwardSweepStillOffersItsPoints) {
  typeSweep("14", "-.05");
  type("13.5\r");
  EXPECT_EQ(runSweep(s), FlowPoint::chartPrompt);
  EXPECT_EQ(cols(21, 3, 9), " 13.050");
  EXPECT_EQ(st.results.referenceRow, 11);
  EXPECT_EQ(hp.sound.beepCount(), 1);
}

TEST_F(Sweep, RepeatRunsAgainWithoutAsking) {
  typeSweep("14", ".05");
  type("14.15\r");
  runSweep(s);
  std::vector<std::string> before;
  for (int r = 1; r <= 24; ++r) before.push_back(rowText(r));
  hp.screen.clear();  // the chart's options screen stood here
  ui::BOR(hp.screen, st.colors);
  hp.keyboard.idle(20);
  type("14.15\r");
  EXPECT_EQ(runSweepRepeat(s), FlowPoint::chartPrompt);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(rowText(r), before[r - 1]) << r;
}

}  // namespace
}  // namespace lobecad::studies
