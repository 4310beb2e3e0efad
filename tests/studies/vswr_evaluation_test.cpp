/*
 * Checks how evaluateVswr turns the impedances in a result table into matched impedances and VSWR
 * values, and what it prints. Each test fills rows of the shared program state, names one of them
 * as the reference, then reads the results from the returned reference, the table rows and the
 * screen. The expected values come from one hand-worked reference, 30 - j20 ohms at 14 MHz.
 */
#include "studies/vswr_evaluation.h"

#include <complex>

#include "core/runtime_error.h"
#include "study_fixture.h"
#include "support/raises.h"

namespace lobecad::studies {
namespace {

class VswrEvaluation : public testing::StudyTest {
 protected:
  // Row k at the reference frequency with the impedance whose parallel with the
  // shunt j65 is the pure resistance 43.33 x vswr: its VSWR is that value.
  void setRowForVswr(int k, double vswr) {
    // For the reference 30 - j20, the squared magnitude 900 + 400 = 1300 gives 1300 / 30 = 43.33
    // ohms and a shunt of 1300 / 20 = 65 ohms. The rows built here therefore have the named VSWR
    // only against that reference.
    const double rn = 1300.0 / 30.0;
    const std::complex<double> shunt(0, 65);
    const std::complex<double> zm(rn * vswr, 0);
    // Solves zm = z * shunt / (z + shunt) for z, so adding the shunt again yields zm.
    const std::complex<double> z = zm * shunt / (shunt - zm);
    auto& row = table().row(k);
    row.frequency = 14;
    row.feedResistance = z.real();
    row.feedReactance = z.imag();
  }
  engine::ResultTable& table() { return st.results.table; }
  void setReference(double r, double x) {
    auto& row = table().row(1);
    row.frequency = 14;
    row.feedResistance = r;
    row.feedReactance = x;
  }
};

TEST_F(VswrEvaluation, CapacitiveReferenceGetsAnInductiveShunt) {
  setReference(30, -20);
  setRowForVswr(2, 150.4);
  setRowForVswr(3, 2.346);
  // All 20 rows are evaluated, so the remaining ones need a usable frequency and impedance too.
  for (int k = 4; k <= 20; ++k) setRowForVswr(k, 1.5);
  const engine::VswrReference ref = evaluateVswr(hp.screen, table(), 20, 1, st.colors, 22);
  EXPECT_NEAR(ref.normalizedResistance, 43.333333333333336, 1e-12);
  EXPECT_NEAR(ref.shuntReactance, 65, 1e-12);
  EXPECT_EQ(cols(22, 3, 68), "The Normalized Radiation Resistance at  14.000 mHz is =  43.3 Ohms");
  EXPECT_EQ(cols(1, 69, 72), "VSWR");
  EXPECT_EQ(hp.screen.attrAt(1, 69), ui::attributeByte(st.colors.bg, st.colors.fg));
  EXPECT_EQ(cols(2, 68, 72), " 1.00");
  // The column is five characters wide: 150.4 keeps one decimal, while 2.346 is rounded to two.
  EXPECT_EQ(cols(3, 68, 72), "150.4");
  EXPECT_EQ(cols(4, 68, 72), " 2.35");
  EXPECT_NEAR(table().row(3).vswr, 2.346, 1e-9);
  EXPECT_NEAR(table().row(2).matchedResistance, 43.333333333333336 * 150.4, 1e-6);
  EXPECT_NEAR(table().row(2).matchedReactance, 0, 1e-6);
}

TEST_F(VswrEvaluation, ShuntScalesWithFrequencyBySignOfTheReference) {
  // A lone shunt j65 at 14 MHz is j65 x 14/fk (capacitive reference) or
  // j65 x fk/14 (inductive reference, shunt -j65) at the row's frequency.
  struct Case {
    double x0;
    double expectedShunt;
  };
  // Doubling the frequency to 28 halves the inductive shunt to 32.5 ohms and doubles the other to
  // -130 ohms.
  for (const Case c : {Case{-20, 65 * 14 / 28.0}, Case{20, -65 * 28 / 14.0}}) {
    setReference(30, c.x0);
    auto& row = table().row(2);
    row.frequency = 28;
    row.feedResistance = 1e9;  // an open circuit leaves the shunt alone
    row.feedReactance = 0;
    table().row(3) = row;
    evaluateVswr(hp.screen, table(), 3, 1, st.colors, 22);
    EXPECT_NEAR(row.matchedReactance, c.expectedShunt, 1e-6) << c.x0;
  }
}

TEST_F(VswrEvaluation, ThreeRowsPrintNothing) {
  setReference(30, -20);
  setRowForVswr(2, 2);
  setRowForVswr(3, 3);
  const std::string before = headless::screenDump(hp.screen);
  evaluateVswr(hp.screen, table(), 3, 2, st.colors, 22);
  EXPECT_EQ(headless::screenDump(hp.screen), before);
  EXPECT_EQ(table().row(2).vswr, 1);
  EXPECT_NEAR(table().row(3).vswr, 1.5, 1e-9);  // 3 against a 2:1 reference
}

TEST_F(VswrEvaluation, AFailingRowLeavesTheColumnShownUpToIt) {
  setReference(30, -20);
  for (int k = 2; k <= 20; ++k) setRowForVswr(k, 2);
  // Table row k is printed on screen row k + 1, so rows 1 to 4 fill screen rows 2 to 5 and row 6
  // stays blank.
  table().row(5).frequency = 0;  // the shunt cannot be scaled to it
  EXPECT_THROW(evaluateVswr(hp.screen, table(), 20, 1, st.colors, 22), core::RuntimeError);
  EXPECT_EQ(cols(22, 3, 40), "The Normalized Radiation Resistance at");
  EXPECT_EQ(headless::regionDump(hp.screen, 1, 68, 6, 72),
            " VSWR\n"
            " 1.00\n"
            " 2.00\n"
            " 2.00\n"
            " 2.00\n"
            "     \n");
}

TEST_F(VswrEvaluation, UnusableReferenceIsDivisionByZero) {
  // Zero reactance leaves no finite shunt, and zero resistance no finite normalized resistance.
  for (const auto& [r, x] : {std::pair{30.0, 0.0}, std::pair{0.0, -20.0}}) {
    setReference(r, x);
    SCOPED_TRACE(std::to_string(r) + " " + std::to_string(x));
    EXPECT_RAISES(evaluateVswr(hp.screen, table(), 3, 1, st.colors, 22), core::errc::divisionByZero, 600, 699);
  }
}

}  // namespace
}  // namespace lobecad::studies
