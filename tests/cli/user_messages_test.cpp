// What a user reads besides the results: warnings for design files that read
// otherwise than they look, the format an output file's name asks for, the
// spellings accepted, and numeric failures named by their cause.
#include "cli/command_error.h"
#include "cli/usage_messages.h"
#include "cli_runner.h"

namespace lobecad::cli::testing {
namespace {

const std::string design(const std::string& driverSpacing) {
  return " 2\r\nM\r\n10.7\r\n10\r\n0\r\n" + driverSpacing + "\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n";
}

class UserMessages : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
};

TEST_F(UserMessages, ANumberWithTextAfterItIsReadAsTheScreensReadItWithAWarning) {
  struct Case {
    const char* cell;
    const char* read;
  };
  for (const Case c : {Case{"4ft", "4"}, Case{"4.1.2", "4.1"}, Case{"4.5 m", "4.5"}}) {
    SCOPED_TRACE(c.cell);
    testsupport::writeFileBytes(dir.path() / "IN.INP", design(c.cell));
    testsupport::writeFileBytes(dir.path() / "PLAIN.INP", design(c.read));
    const ProgramRun run = runLobecad({"analyse", "IN.INP", "-f", "14", "--format", "csv"}, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, std::string("lobecad: IN.INP: warning: line 6: the spacing of element 2 (driven), \"") + c.cell +
                           "\", is read as " + c.read + "\n");
    // The same figures as the number alone.
    EXPECT_EQ(run.out, runLobecad({"analyse", "PLAIN.INP", "-f", "14", "--format", "csv"}, dir.path()).out);
    const ProgramRun quiet = runLobecad({"analyse", "IN.INP", "-f", "14", "--quiet"}, dir.path());
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(runLobecad({"analyse", "IN.INP", "-f", "14", "--strict"}, dir.path()).exitCode, 2);
  }
}

TEST_F(UserMessages, TheElementCountWithTextAfterItIsSaidToo) {
  testsupport::writeFileBytes(dir.path() / "IN.INP", " 2 elements" + design("4").substr(2));
  const ProgramRun run = runLobecad({"analyse", "IN.INP", "-f", "14"}, dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "lobecad: IN.INP: warning: line 1: the element count, \"2 elements\", is read as 2\n");
  EXPECT_EQ(runLobecad({"analyse", "IN.INP", "-f", "14", "--strict"}, dir.path()).exitCode, 2);
}

TEST_F(UserMessages, TheOutputFilesExtensionChoosesTheFormat) {
  testsupport::writeFileBytes(dir.path() / "IN.INP", design("4"));
  const std::vector<std::string> base{"sweep", "IN.INP", "--start", "14", "--step", ".1", "--points", "3"};
  const auto written = [&](const std::string& name, std::vector<std::string> extra) {
    auto args = base;
    args.insert(args.end(), {"-o", name});
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramRun run = runLobecad(args, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return testsupport::fileBytes(dir.path() / name);
  };
  const auto printed = [&](const std::string& format) {
    auto args = base;
    args.insert(args.end(), {"--format", format});
    return runLobecad(args, dir.path()).out;
  };
  EXPECT_EQ(written("a.csv", {}), printed("csv"));
  EXPECT_EQ(written("a.JSON", {}), printed("json"));
  EXPECT_EQ(written("a.txt", {}), printed("text"));
  EXPECT_EQ(written("a.dat", {"--format", "csv"}), printed("csv"));
  EXPECT_EQ(written("b.csv", {"--format", "csv"}), printed("csv"));
}

TEST_F(UserMessages, USSpellingsAreAccepted) {
  testsupport::writeFileBytes(dir.path() / "IN.INP", design("4"));
  const ProgramRun british =
      runLobecad({"sweep", "IN.INP", "--start", "14", "--step", ".1", "--centre", "14.5"}, dir.path());
  const ProgramRun american =
      runLobecad({"sweep", "IN.INP", "--start", "14", "--step", ".1", "--center", "14.5"}, dir.path());
  EXPECT_EQ(british.exitCode, 0) << british.err;
  EXPECT_EQ(american.out, british.out);
  const ProgramRun analyze = runLobecad({"analyze", "IN.INP", "-f", "14"}, dir.path());
  EXPECT_EQ(analyze.exitCode, 0) << analyze.err;
  EXPECT_EQ(analyze.out, runLobecad({"analyse", "IN.INP", "-f", "14"}, dir.path()).out);
}

TEST(NumericFailure, NamesTheCauseAndKeepsTheErrorNumberWithoutTheSite) {
  struct Case {
    int code;
    int site;
    const char* line;
  };
  const Case cases[] = {
      {11, 115,
       "lobecad: X: the analysis divided by zero: two elements stand at the same place or too close together "
       "(error 11)"},
      {6, 105,
       "lobecad: X: the analysis overflowed: a dimension or the frequency is far beyond what the method "
       "computes (error 6)"},
      {5, 134,
       "lobecad: X: the analysis took the logarithm or square root of a bad argument: the elements give no "
       "radiated power that can be computed (error 5)"},
      {11, 999, "lobecad: X: the analysis divided by zero (error 11)"},
  };
  for (const Case& c : cases) {
    try {
      raiseNumericFailure("X", c.code, c.site);
    } catch (const CommandError& e) {
      EXPECT_EQ(errorLine(e), c.line);
      EXPECT_EQ(e.exitCode(), ExitCode::numeric);
    }
  }
}

TEST(ClosestName, GuessesSlipsAndBegunNamesOnly) {
  const std::vector<std::string> names{"--centre", "--frequency", "--format", "--force", "-o"};
  EXPECT_EQ(closestName("--center", names), "--centre");
  EXPECT_EQ(closestName("--freq", names), "--frequency");
  EXPECT_EQ(closestName("--fromat", names), "--format");
  EXPECT_EQ(closestName("--zzz", names), "");
  EXPECT_EQ(closestName("-x", names), "");
}

}  // namespace
}  // namespace lobecad::cli::testing
