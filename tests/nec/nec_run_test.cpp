/*
 * Takes a deck through nec2c and back into the engine's figures: runNec2c returns the text the
 * program wrote, readNecOutput splits it into one result for each frequency, and necPattern joins
 * a result's two patterns into the E and H planes. The point count passed to necPattern has to be
 * that of the deck, since it is checked against the rows read. Parsing is tested on a fixed text
 * and the runner's failures on small shell scripts. The tests that need the real program skip
 * themselves where it is not installed, and one of them compares its figures with the engine's own
 * analysis.
 */
#include "nec/nec_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/analysis.h"
#include "engine/pattern.h"
#include "nec/nec_deck.h"
#include "nec/nec_output.h"
#include "nec_support.h"
#include "platform/test_folder.h"

namespace lobecad::nec {
namespace {

using test::failsWith;
using test::loadExample;

// The shell only looks the name up and does not start the program; status 0 means it was found.
bool nec2cInstalled() { return ::system("command -v nec2c >/dev/null 2>&1") == 0; }

// A stand-in for nec2c: a shell script that behaves as the test needs.
Nec2cProgram fakeNec2c(const platform::test::Folder& folder, const std::string& body) {
  // The file name is fixed, so a second call with the same folder replaces the script that an
  // earlier Nec2cProgram points to. Run each one before making the next, and keep the folder alive
  // until then.
  const std::string path = (folder.path() / "fake-nec2c").string();
  // The stream is a temporary, closed at the end of this statement. The script is therefore
  // complete on disk, and no longer open for writing, before it is made executable and run.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
  Nec2cProgram program;
  program.name = path;
  return program;
}

// The lines nec2c prints for one frequency, cut down to what is read.
const char* const necOutput = R"(
                               --------- FREQUENCY --------
                                FREQUENCY : 1.4175E+01 MHz
                                WAVELENGTH: 2.1150E+01 Mtr

                        --------- ANTENNA INPUT PARAMETERS ---------
  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)        ADMITTANCE (MHOS)     POWER
  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY    REAL       IMAGINARY   (WATTS)
    2    32  1.0000E+00  0.0000E+00  5.3012E-02 -2.1903E-02  1.6113E+01  6.6573E+00  5.3012E-02 -2.1903E-02  2.6506E-02

                             ---------- RADIATION PATTERNS -----------

 ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----   ---- E(THETA) ----    ----- E(PHI) ------
  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   MAGNITUDE    PHASE    MAGNITUDE     PHASE
 DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            VOLTS/M   DEGREES     VOLTS/M   DEGREES
   90.00      0.00   -999.99     8.47     8.47      0.0000    -90.00 LINEAR  3.4809E-22     41.00  3.3413E+00   -139.00
   90.00     90.00   -999.99  -999.99  -999.99      0.0000      0.00         2.9502E-12     -3.28  2.9502E-12     -3.28
   90.00    180.00   -999.99    -5.46    -5.46      0.0000    -90.00 LINEAR  3.5003E-23    -39.45  6.7197E-01    140.55



  DATA CARD No:   4 RP   0     3     1  1000  0.00000E+00  0.00000E+00  9.00000E+01  0.00000E+00  0.00000E+00  0.00000E+00

                             ---------- RADIATION PATTERNS -----------
  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   MAGNITUDE    PHASE    MAGNITUDE     PHASE
    0.00      0.00   -999.99    -4.95    -4.95      0.0000    -90.00 LINEAR  0.0000E+00      0.00  7.1271E-01    179.07
   90.00      0.00   -999.99     8.47     8.47      0.0000    -90.00 LINEAR  0.0000E+00      0.00  3.3413E+00   -139.00
  270.00      0.00   -999.99    -5.46    -5.46      0.0000     90.00 LINEAR  0.0000E+00      0.00  6.7197E-01    -39.45
)";

TEST(NecOutput, ReadsImpedanceAndPatterns) {
  const std::vector<NecFrequencyResult> results = readNecOutput(necOutput);
  ASSERT_EQ(results.size(), 1u);
  const NecFrequencyResult& r = results[0];
  // Exact comparison is meant: 1.4175E+01 and 14.175 are the same decimal number and must be read
  // as the same double.
  EXPECT_EQ(r.frequencyMhz, 14.175);
  EXPECT_EQ(r.feedResistance, 16.113);
  EXPECT_EQ(r.feedReactance, 6.6573);
  ASSERT_EQ(r.patterns.size(), 2u);
  ASSERT_EQ(r.patterns[0].size(), 3u);
  EXPECT_EQ(r.patterns[0][1].phiDeg, 90);
  EXPECT_EQ(r.patterns[0][1].gainDbi, -999.99);  // no SENSE column in a null
  EXPECT_EQ(r.patterns[1][2].thetaDeg, 270);

  // The H-plane angle is theta less 90 degrees, taken round the circle: theta 90 becomes 0, theta
  // 270 becomes 180 and theta 0 becomes 270. The E plane uses phi as it is.
  const engine::SampledPattern planes = necPattern(r, 3);
  EXPECT_NEAR(planes.gainDbi(engine::PatternPlane::e, 0), 8.47, 1e-7);
  EXPECT_NEAR(planes.gainDbi(engine::PatternPlane::h, 180), -5.46, 1e-7);  // theta 270
  EXPECT_NEAR(planes.gainDbi(engine::PatternPlane::h, 270), -4.95, 1e-7);  // theta 0
  // The -999.99 printed for a null has to become a gain of exactly 0. Converted as ordinary
  // decibels it would be about 1e-100, which a double can still hold.
  EXPECT_EQ(planes.gain(engine::PatternPlane::e, 90), 0);
  EXPECT_TRUE(failsWith([&] { necPattern(r, 361); }, NecFailure::unreadableRun,
                        "nec2c printed 3 pattern points where the deck asks for 361"));
}

TEST(NecOutput, RefusesOutputItCannotRead) {
  const std::string noImpedance = "  FREQUENCY : 1.4175E+01 MHz\n  RADIATION PATTERNS\n";
  // The first frequency is complete and the second has no impedance, so a reader that looked for
  // an impedance just once in the whole text would miss it.
  const std::string secondWithout = std::string(necOutput) + noImpedance;
  EXPECT_TRUE(failsWith([] { readNecOutput("ERROR: something\n"); }, NecFailure::unreadableRun, "no frequency"));
  EXPECT_TRUE(failsWith([&] { readNecOutput(noImpedance); }, NecFailure::unreadableRun,
                        "nec2c printed no feed impedance at 14.175 MHz"));
  EXPECT_TRUE(failsWith([&] { readNecOutput(secondWithout); }, NecFailure::unreadableRun, "no feed impedance"));
  EXPECT_TRUE(failsWith([] { readNecOutput("FREQUENCY : many MHz\n"); }, NecFailure::unreadableRun,
                        "a frequency that is not a number"));
  const std::string full = necOutput;
  // Cutting before the DATA CARD line leaves a readable result with one pattern. Reading succeeds,
  // and it is necPattern that has to ask for the second plane.
  const NecFrequencyResult onePattern = readNecOutput(full.substr(0, full.find("  DATA CARD")))[0];
  EXPECT_TRUE(failsWith([&] { necPattern(onePattern, 3); }, NecFailure::unreadableRun, "1 radiation patterns"));
  // As many rows as asked for, but all at one angle: a plain message, not the engine's.
  NecFrequencyResult oneAngle = readNecOutput(necOutput)[0];
  // The row count stays at 3, so the count check passes and the check on the angles is the one
  // reached.
  for (NecPatternPoint& point : oneAngle.patterns[0]) point.phiDeg = 90;
  EXPECT_TRUE(failsWith([&] { necPattern(oneAngle, 3); }, NecFailure::unreadableRun,
                        "nec2c printed a radiation pattern with fewer than two different angles"));
}

TEST(Nec2cRun, FailuresOfTheProgram) {
  const platform::test::Folder folder;
  Nec2cProgram missing;
  missing.name = "lobecad-no-such-nec2c";
  EXPECT_TRUE(failsWith([&] { runNec2c("EN\n", missing); }, NecFailure::missingNec2c, "sudo apt-get install nec2c"));
  // The script writes to stderr and leaves with 255; the message has to carry both the status and
  // that text.
  EXPECT_TRUE(failsWith([&] { runNec2c("EN\n", fakeNec2c(folder, "echo 'GEOMETRY DATA ERROR' >&2; exit 255")); },
                        NecFailure::nec2cFailed, "nec2c failed (exit status 255): GEOMETRY DATA ERROR"));
  // In the shell $$ is the script's own process number, so it dies by a signal and has no exit
  // status to report.
  EXPECT_TRUE(failsWith([&] { runNec2c("EN\n", fakeNec2c(folder, "kill -9 $$")); }, NecFailure::nec2cFailed,
                        "ended by signal 9"));
  // Status 0 is not enough for success: without an output file the run still fails, and as
  // unreadable output, not as a failed program.
  EXPECT_TRUE(failsWith([&] { runNec2c("EN\n", fakeNec2c(folder, "exit 0")); }, NecFailure::unreadableRun,
                        "nec2c wrote no output"));
  // The script would sleep for 30 s; the limit of 1 s has to end the wait long before that.
  Nec2cProgram slow = fakeNec2c(folder, "sleep 30");
  slow.timeoutSeconds = 1;
  EXPECT_TRUE(failsWith([&] { runNec2c("EN\n", slow); }, NecFailure::nec2cFailed, "did not finish within 1 s"));

  // It runs in a folder of its own, given the deck, with the arguments nec2c
  // takes, and the folder is gone afterwards.
  const std::string echoed =
      runNec2c("CM the deck\nEN\n", fakeNec2c(folder,
                                              "[ \"$1 $2 $3 $4\" = '-i yagi.nec -o yagi.out' ] || exit 9\n"
                                              "{ pwd; cat yagi.nec; } > yagi.out"));
  // The script leaves with 9 if its arguments differ, which would make runNec2c throw. Otherwise
  // it writes its working folder on the first line and the deck after it, so the returned text
  // shows where it ran and what it was given.
  EXPECT_NE(echoed.find("CM the deck"), std::string::npos) << echoed;
  const std::string tempFolder = echoed.substr(0, echoed.find('\n'));
  EXPECT_NE(tempFolder.find("lobecad-nec-"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(tempFolder));
}

TEST(Nec2cRun, ExampleAgainstNec2c) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  const test::Example example = loadExample("3EL20M.INP");
  DeckRequest request;
  request.frequencies.startMhz = 14.175;
  // A design deep in folders: its comment is longer than nec2c reads on one card.
  std::string folder;
  // Eight times 32 characters make a path of 256 before the file name is added.
  for (int i = 0; i < 8; ++i) folder += "/antennas_for_the_contest_season";
  request.comments = {"LOBECAD: " + folder + "/3EL20M.INP: 3 element Yagi"};
  const Deck deck = writeDeck(example.geometry, example.count(), request);
  const std::vector<NecFrequencyResult> results = readNecOutput(runNec2c(deck.text));
  ASSERT_EQ(results.size(), 1u);
  const NecFrequencyResult& nec = results[0];
  EXPECT_EQ(nec.frequencyMhz, 14.175);
  // The same patternFigures is used for both methods, so a difference below comes from the
  // patterns and not from how the figures are taken.
  const engine::PatternFigures figures = engine::patternFigures(necPattern(nec, deck.patternPoints));

  // Both methods on the same wires: the same beam within the gaps the two
  // methods are known to leave on a short beam.
  const engine::Analysis ours = engine::analyseDesign(example.geometry, example.count(), 14.175);
  // FarField gets the analysis along with the geometry, so the frequency here must be the one that
  // was analysed.
  const engine::PatternFigures lobecad =
      engine::patternFigures(engine::FarField(example.geometry, example.count(), 14.175, ours));
  EXPECT_NEAR(figures.forwardGainDbi, lobecad.forwardGainDbi, 0.5);
  EXPECT_NEAR(nec.feedResistance, ours.feedResistance, 5);
  EXPECT_GT(figures.frontToBackDb, 5);
  // The beamwidths are optional; this stops the test before the lines below dereference an empty
  // one.
  ASSERT_TRUE(figures.eBeamwidthDeg && figures.hBeamwidthDeg);
  EXPECT_NEAR(*figures.eBeamwidthDeg, *lobecad.eBeamwidthDeg, 5);
  EXPECT_NEAR(*figures.hBeamwidthDeg, *lobecad.hBeamwidthDeg, 10);
}

}  // namespace
}  // namespace lobecad::nec

namespace lobecad::nec {
namespace {

TEST(Nec2cRun, ABandDeckGivesBothPlanesAtEveryFrequency) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  const test::Example example = loadExample("3EL20M.INP");
  DeckRequest request;
  // Start, step and count: 14, 14.175 and 14.35 MHz.
  request.frequencies = {14.0, 0.175, 3};
  request.patternStepDeg = 5;
  // 201 segments are shorter than 8 radii of the inch tubing: the extended kernel.
  request.segments = 201;
  const Deck deck = writeDeck(example.geometry, example.count(), request);
  // Without this check a change of the example or of the kernel rule could leave the test passing
  // on the ordinary kernel.
  ASSERT_TRUE(deck.extendedKernel);
  const std::vector<NecFrequencyResult> results = readNecOutput(runNec2c(deck.text));
  ASSERT_EQ(results.size(), 3u);
  double lastGain = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(results[k].frequencyMhz, 14.0 + 0.175 * static_cast<double>(k), 1e-9);
    ASSERT_EQ(results[k].patterns.size(), 2u);
    // patternPoints counts the rows of one pattern at one frequency, so the same number serves for
    // each of the three results.
    const engine::PatternFigures f = engine::patternFigures(necPattern(results[k], deck.patternPoints));
    // Each frequency its own figures, the H-plane too.
    EXPECT_NE(f.forwardGainDbi, lastGain);
    EXPECT_TRUE(f.hBeamwidthDeg.has_value());
    lastGain = f.forwardGainDbi;
  }
}

}  // namespace
}  // namespace lobecad::nec
