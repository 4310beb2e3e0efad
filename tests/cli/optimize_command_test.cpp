// The optimize subcommand: its refusals, a run that writes a design the
// screens' reader loads back to the table's numbers, and Ctrl-C.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "cli/command_line.h"
#include "core/text_number.h"
#include "formats/design_file.h"
#include "headless/headless_platform.h"
#include "support/file_bytes.h"

namespace lobecad::cli {
namespace {

// The exit code starts at -1, so a result that was never filled in matches none of the codes the
// tests expect.
struct CommandRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the command inside the test process with string streams in place of the terminal, so the
// exit code and both outputs can be checked without a shell. A PATH set by the test therefore
// reaches the command too.
CommandRun runOptimize(std::vector<std::string> args) {
  args.insert(args.begin(), {"lobecad", "optimize"});
  std::vector<const char*> argv;
  // The pointers borrow the text held in args, so the program and subcommand names have to be
  // inserted first and args must stay unchanged until runCommandLine returns.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  CommandRun r;
  r.exitCode = runCommandLine(static_cast<int>(argv.size()), argv.data(), Streams{in, out, err});
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::string example(const std::string& name) { return std::string(LOBECAD_SOURCE_DIR) + "/examples/" + name; }

// GoogleTest builds a new fixture for each test, so each one works in its own temporary directory.
// output() merely names a path in it and creates nothing, which lets a test take the file's
// existence as a sign that the command wrote it.
class OptimizeCommand : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
  std::string output() const { return (dir.path() / "NEW.INP").string(); }
};

TEST_F(OptimizeCommand, RefusesBadOptionsWithOneLineAndExitCodeOne) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of the one error line
  };
  const std::string design = example("5EL6M.INP");
  // Each case has one fault and is otherwise complete, so the expected message can't come from
  // another option. Two cases are about the range of a double, which ends near 1.8e308: 1e400
  // doesn't fit at all, while the weights 1e308 and 1e308 fit singly but their sum, 2e308,
  // doesn't.
  const std::vector<Case> cases{
      {{design, "-o", output()}, "--band is required"},
      {{design, "--band", "51:50", "-o", output()}, "low to high"},
      {{design, "--band", "50-51", "-o", output()}, "LOW:HIGH"},
      {{design, "--band", "50:1e400", "-o", output()}, "--band 50:1e400: too large a number"},
      {{design, "--band", "50:51"}, "--output is required"},
      {{design, "--band", "50:51", "-o", "-"}, "-o wants a file"},
      {{design, "--band", "50:51", "--goal", "gain=-1", "-o", output()}, "NAME=WEIGHT"},
      {{design, "--band", "50:51", "--goal", "speed=1", "-o", output()}, "unknown goal \"speed\""},
      {{design, "--band", "50:51", "--vary", "lengths:9", "-o", output()}, "not within 1 to 5"},
      {{design, "--band", "50:51", "--swr-max", "0.5", "-o", output()}, "at least 1"},
      {{design, "--band", "50:51", "--method", "newton", "-o", output()},
       "--method: \"newton\" is not one of subplex, bobyqa"},
      {{design, "--band", "50:51", "--max-time", "-1", "-o", output()}, "--max-time: must be 0 or more, not -1"},
      {{design, "--band", "50:51", "--min-spacing", "-5", "-o", output()}, "--min-spacing: must be 0 or more"},
      {{design, "--band", "50:51", "--max-boom", "-5", "-o", output()}, "--max-boom: must be 0 or more"},
      {{design, "--band", "50:51", "--seed", "-1", "-o", output()}, "--seed: a whole number 0 or more"},
      {{design, "--band", "50:51", "--goal", "gain=1e308,fb=1e308", "-o", output()}, "weights this large overflow"},
  };
  for (const Case& c : cases) {
    const CommandRun r = runOptimize(c.args);
    // The trace comes after the run because it shows the error text itself, which tells a reader
    // which case failed.
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.exitCode, 1);
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(r.err.rfind("lobecad: optimize: ", 0), 0u);
    EXPECT_NE(r.err.find(c.message), std::string::npos);
    // The first newline must also be the last character, which means exactly one line. Empty text
    // would pass here, since size() - 1 wraps round to npos, so the prefix check above is what
    // rules it out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    // A refusal must come before anything is written. The cases share one output path, so a file
    // left by one of them would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists(output()));
  }
}

TEST_F(OptimizeCommand, WritesADesignThatReadsBackAsTheTableSaysAndNeverOverwrites) {
  const CommandRun r = runOptimize({example("5EL6M.INP"), "--band", "50:50.5", "--points", "3", "--max-evals", "3000",
                                    "--format", "json", "-o", output()});
  // An assertion rather than an expectation: after a failed run there may be no JSON to parse, and
  // the parser would throw instead of showing the error text.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["command"], "optimize");
  EXPECT_GT(doc["after"]["band"]["min_gain_dbi"].get<double>(), doc["before"]["band"]["min_gain_dbi"].get<double>());
  EXPECT_LE(doc["after"]["band"]["max_vswr"].get<double>(), 1.5);
  EXPECT_EQ(doc["after"]["edges_and_centre"].size(), 3u);
  // False means that the search replaced the start, so the list of changes below has something to
  // compare.
  EXPECT_EQ(doc["design_kept"], false);

  engine::DesignTable loaded;
  formats::readDesignFile(testsupport::fileBytes(output()), loaded);
  ASSERT_TRUE(loaded.applyUnitCode());
  EXPECT_EQ(loaded.elementCount, 5);
  // Without this, an empty list would let the loop pass with nothing compared.
  ASSERT_FALSE(doc["changes"].empty());
  for (const auto& change : doc["changes"]) {
    // Whatever isn't a length is looked up as a spacing, so a change in a third kind of dimension
    // would be compared with the wrong column.
    const engine::DesignColumn column =
        change["dimension"] == "length" ? engine::DesignColumn::length : engine::DesignColumn::spacing;
    const std::string& text = loaded.text(change["element"].get<int>(), column);
    EXPECT_EQ(text, change["after_text"]);
    // Compared exactly, with no tolerance: the number reported has to be the one that the written
    // digits read back to, not the optimizer's value before it was rounded to text.
    EXPECT_EQ(core::textToNumber(text), change["after"].get<double>());
  }

  // The bytes are kept so that the second run, which names the same file without --force, can be
  // shown to leave it as it was and not just to report an error.
  const std::string before = testsupport::fileBytes(output());
  const CommandRun again = runOptimize({example("5EL6M.INP"), "--band", "50:50.5", "-o", output()});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
  EXPECT_EQ(testsupport::fileBytes(output()), before);
}

TEST_F(OptimizeCommand, TheMethodIsTheOneNamedInAnyCase) {
  // The old output is removed first because a run without --force refuses an existing file. The
  // checks inside are EXPECT because ASSERT returns no value and wouldn't compile in a lambda that
  // returns a double.
  const auto objective = [&](const std::string& method) {
    std::filesystem::remove(output());
    const CommandRun r = runOptimize({example("3EL20M.INP"), "--band", "14:14.35", "--max-evals", "400", "--method",
                                      method, "--format", "json", "-o", output()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out)["after"]["objective"].get<double>();
  };
  const double bobyqa = objective("bobyqa");
  // Exact equality also needs the search to repeat itself, which is why the budget is 400
  // evaluations. The unequal result from subplex below shows that the name really selects the
  // method and isn't just accepted.
  EXPECT_EQ(objective("BOBYQA"), bobyqa);
  EXPECT_NE(objective("subplex"), bobyqa);
}

TEST_F(OptimizeCommand, TheTextTableShowsBeforeAndAfterAndEveryChange) {
  const CommandRun r = runOptimize(
      {example("3EL20M.INP"), "--band", "14:14.35", "--vary", "lengths", "--max-evals", "2000", "-o", output()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // No --points is given, so the 5 in this heading is the default. The newline in front ties the
  // match to the start of a line.
  EXPECT_NE(r.out.find("\nBand 14 to 14.35 MHz, 5 points, VSWR against 50 ohms\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("BEFORE"), std::string::npos);
  EXPECT_NE(r.out.find("Worst of band"), std::string::npos);
  EXPECT_NE(r.out.find("Length 1"), std::string::npos);
  // With --vary lengths the spacings stay fixed, so no row may name one.
  EXPECT_EQ(r.out.find("Spacing"), std::string::npos);
}

// Runs the built binary as a separate process, so that the interrupt reaches it and not the test
// program.
TEST_F(OptimizeCommand, CtrlCStopsWithTheBestDesignWrittenAndExitCodeSix) {
  // The real program, interrupted a second into a run that would take half a minute.
  const std::string command = "timeout -s INT --preserve-status 1 '" + std::string(LOBECAD_BINARY) + "' optimize '" +
                              example("16EL2M.INP") + "' --band 144:146 --global --max-time 30 --format csv -o '" +
                              output() + "' > '" + (dir.path() / "table.csv").string() + "' 2> '" +
                              (dir.path() / "err").string() + "'";
  // timeout sends SIGINT after 1 second, and --preserve-status hands on the program's own exit
  // status in place of timeout's 124. A program that died of the signal would show as 128 + 2 =
  // 130, so the 6 expected below means that it caught the signal and ended by itself.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 6) << testsupport::fileBytes(dir.path() / "err");
  EXPECT_NE(testsupport::fileBytes(dir.path() / "err").find("stopped by the user"), std::string::npos);
  // The interrupted run must still leave a complete design and a table with its header, not
  // half-written files.
  engine::DesignTable loaded;
  formats::readDesignFile(testsupport::fileBytes(output()), loaded);
  EXPECT_EQ(loaded.elementCount, 16);
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "table.csv").rfind("quantity,frequency_mhz,element,before,after\n", 0),
            0u);
}

}  // namespace
}  // namespace lobecad::cli

namespace lobecad::cli {
namespace {

// Asks the shell, which searches the PATH in force at the time of the call. The tests that need
// the real nec2c call this first and skip without it.
bool nec2cInstalled() { return std::system("command -v nec2c >/dev/null 2>&1") == 0; }

// PATH for the program while a test needs another one.
class ScopedPath {
 public:
  // getenv returns null for an unset variable, and a std::string can't be built from null, so that
  // case is stored as empty text. The copy is made in the initializer, before setenv, which may
  // invalidate the pointer that getenv gave.
  explicit ScopedPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", path.c_str(), 1);
  }
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
  // later tests in this process get the old PATH back.
  ~ScopedPath() { ::setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

TEST_F(OptimizeCommand, ASearchThatFindsNothingBetterKeepsTheStartAndSaysSo) {
  // One evaluation is the start itself: nothing better can come of it.
  const CommandRun r =
      runOptimize({example("5EL6M.INP"), "--band", "50:50.5", "--max-evals", "1", "--format", "json", "-o", output()});
  // Keeping the start counts as success without --verify. The notice goes to the error stream, so
  // the JSON on standard output still parses.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["model"], "mom");
  EXPECT_EQ(doc["design_kept"], true);
  EXPECT_TRUE(doc["changes"].empty());
  EXPECT_EQ(doc["after"]["objective"], doc["before"]["objective"]);
  EXPECT_EQ(r.err, "lobecad: optimize: nothing better than the start was found in the model on the goals asked; " +
                       output() + " holds the start's design\n");
  engine::DesignTable start, written;
  formats::readDesignFile(testsupport::fileBytes(example("5EL6M.INP")), start);
  formats::readDesignFile(testsupport::fileBytes(output()), written);
  for (int e = 1; e <= 5; ++e) {
    // Cells are compared as text, not as numbers, so a kept design has to hold the same digits as
    // the start, with no reformatting. Elements are numbered from 1.
    for (const engine::DesignColumn column : engine::designColumns)
      EXPECT_EQ(written.text(e, column), start.text(e, column));
  }
}

TEST_F(OptimizeCommand, TheModelIsTheOneAskedFor) {
  // Runs the same problem with the extra options appended, after clearing the output that the call
  // before it left. With no extra options, it shows the default model.
  const auto run = [&](const std::vector<std::string>& more) {
    std::filesystem::remove(output());
    std::vector<std::string> args{
        example("3EL20M.INP"), "--band", "14:14.35", "--max-evals", "300", "--format", "json", "-o", output()};
    args.insert(args.end(), more.begin(), more.end());
    const CommandRun r = runOptimize(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out);
  };
  const auto mom = run({});
  const auto emf = run({"--model", "emf"});
  EXPECT_EQ(mom["model"], "mom");
  EXPECT_EQ(emf["model"], "emf");
  // Both runs begin from the same design, so a different gain before any change can come only from
  // the model.
  EXPECT_NE(mom["before"]["band"]["min_gain_dbi"], emf["before"]["band"]["min_gain_dbi"]);
  // Parts that weren't asked for are present as null. The documents are const, and operator[] on a
  // const JSON object requires the key to exist.
  EXPECT_TRUE(mom["verify"].is_null());
  EXPECT_TRUE(mom["robust"].is_null());
}

TEST_F(OptimizeCommand, VerifyPrintsNec2sTablesAndItsVerdictIsTheExitCode) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  const CommandRun r = runOptimize({example("5EL6M.INP"), "--band", "50:50.5", "--points", "3", "--max-evals", "2000",
                                    "--verify", "--format", "json", "-o", output()});
  // The exit code isn't asserted first, because 0 and 7 are both valid ends here. It is checked
  // below against the verdict.
  const auto doc = nlohmann::json::parse(r.out);
  const auto& v = doc["verify"];
  ASSERT_TRUE(v.is_object()) << r.out;
  ASSERT_EQ(v["before"]["points"].size(), 3u);
  ASSERT_EQ(v["after"]["points"].size(), 3u);
  // Three points from 50 to 50.5 are 0.25 apart: 50, 50.25 and 50.5. Index 1 is the middle one,
  // and 50.25 has an exact binary form, so plain equality works.
  EXPECT_EQ(v["before"]["points"][1]["frequency_mhz"].get<double>(), 50.25);
  EXPECT_EQ(v["nec2_segments"]["driven_element"], 41);
  // The comparison is strict, so a result that NEC-2 rates equal to the start isn't confirmed and
  // ends with 7. The design file stays in either case.
  const bool better = v["after"]["objective"].get<double>() > v["before"]["objective"].get<double>();
  EXPECT_EQ(v["confirmed"], better);
  EXPECT_EQ(r.exitCode, better ? 0 : 7) << r.err;
  EXPECT_TRUE(std::filesystem::exists(output()));

  // Kept: nothing for NEC-2 to confirm.
  std::filesystem::remove(output());
  // One evaluation leaves the start in place. That alone exits with 0, but with --verify it gives
  // 7, because no better design exists to confirm.
  const CommandRun kept = runOptimize(
      {example("5EL6M.INP"), "--band", "50:50.5", "--points", "3", "--max-evals", "1", "--verify", "-o", output()});
  EXPECT_EQ(kept.exitCode, 7);
  EXPECT_NE(kept.out.find("NEC-2 at the band's points (nec2c, 41 segments on the driven element):"), std::string::npos)
      << kept.out;
  EXPECT_NE(kept.out.find("NEC-2 has no other design to judge: the start was kept."), std::string::npos) << kept.out;
  EXPECT_NE(kept.err.find("lobecad: --verify: the start was kept, so NEC-2 has no better design to confirm\n"),
            std::string::npos)
      << kept.err;
}

TEST_F(OptimizeCommand, VerifyOfARobustRunJudgesTheDesignsAsDrawn) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  const CommandRun r = runOptimize({example("5EL6M.INP"), "--band", "50:50.5", "--points", "3", "--max-evals", "300",
                                    "--robust", "worst", "--robust-runs", "3", "--verify", "-o", output()});
  EXPECT_NE(r.out.find("NEC-2 judges the two designs as drawn; the model alone judges their builds.\n"),
            std::string::npos)
      << r.out;
  // The text output has no field for the verdict, so it is read from its sentence. Either verdict
  // is accepted, as long as the exit code agrees with it.
  const bool confirmed = r.out.find("NEC-2 confirms the result is better") != std::string::npos;
  EXPECT_EQ(r.exitCode, confirmed ? 0 : 7) << r.err;
  EXPECT_TRUE(std::filesystem::exists(output()));
}

TEST_F(OptimizeCommand, TheLongBeamsResultIsConfirmedByNec2) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  // The 16-element beam whose directors the screens' model lengthens past
  // NEC-2's cliff; a budget of evaluations, not of time, so that it repeats.
  const CommandRun r = runOptimize({example("16EL2M.INP"), "--band", "144:146", "--max-time", "0", "--max-evals",
                                    "3000", "--verify", "--format", "json", "-o", output()});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const auto doc = nlohmann::json::parse(r.out);
  const auto& v = doc["verify"];
  // Both figures are NEC-2's own, so the gain of more than 0.5 dB doesn't rest on the model that
  // guided the search.
  EXPECT_GT(v["after"]["band"]["min_gain_dbi"].get<double>(), v["before"]["band"]["min_gain_dbi"].get<double>() + 0.5);
  EXPECT_LE(v["after"]["band"]["max_vswr"].get<double>(), 1.5);
  EXPECT_EQ(v["confirmed"], true);
  // The model and NEC-2 agree on the result to a tenth of a dB.
  EXPECT_NEAR(doc["after"]["band"]["min_gain_dbi"].get<double>(), v["after"]["band"]["min_gain_dbi"].get<double>(),
              0.1);
}

TEST_F(OptimizeCommand, VerifyWithoutNec2cSaysSoAndTheDesignIsStillWritten) {
  const std::vector<std::string> args{
      example("3EL20M.INP"), "--band", "14:14.35", "--max-evals", "50", "--verify", "-o", output()};
  {
    // The directory named here is never created, so no program can be found through PATH. The
    // enclosing block ends this setting before the second half makes its own.
    const ScopedPath empty((dir.path() / "nothing").string());
    const CommandRun r = runOptimize(args);
    // A missing nec2c has its own exit code, 5, apart from the 4 below for one that runs but gives
    // unusable output. No table is printed, yet the design has already been written.
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "lobecad: --verify: nec2c is not installed; install the Debian package with: sudo apt-get "
              "install nec2c; " +
                  output() + " is written but not verified\n");
    EXPECT_TRUE(std::filesystem::exists(output()));
  }
  // The arguments are used again without --force, so the file from the first half would otherwise
  // stop the run before it reached nec2c.
  std::filesystem::remove(output());
  std::filesystem::create_directory(dir.path() / "bin");
  const auto fake = dir.path() / "bin" / "nec2c";
  testsupport::writeFileBytes(fake, "#!/bin/sh\necho 'something else entirely' > yagi.out\n");
  ::chmod(fake.c_str(), 0755);
  const ScopedPath fakeOnly((dir.path() / "bin").string());
  const CommandRun odd = runOptimize(args);
  EXPECT_EQ(odd.exitCode, 4);
  EXPECT_EQ(odd.err, "lobecad: nec2c: nec2c printed no frequency\n");
  // The two negatives mean that the message must be found. --force rules out a refusal over an
  // output that already exists, leaving --segments without --verify as the reason.
  EXPECT_FALSE(runOptimize({example("3EL20M.INP"), "--band", "14:14.35", "--segments", "21", "-o", output(), "--force"})
                   .err.find("--segments goes with --verify") == std::string::npos);
}

}  // namespace
}  // namespace lobecad::cli

namespace lobecad::cli {
namespace {

TEST_F(OptimizeCommand, RobustRefusesWhatDoesNotRead) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of the one error line
  };
  // The length case works out as follows: the shortest element is 2588 mm, a tenth of it is 258.8
  // mm, and 1 m is well above that. The last two cases give options that have a meaning only
  // together with --robust, and are refused without it.
  const std::vector<Case> cases{
      {{"--robust", "best"}, "--robust: wants worst or pN, the Nth percentile from p0 to p50"},
      {{"--robust", "p60"}, "not \"p60\""},
      {{"--robust", "p"}, "not \"p\""},
      {{"--robust", "worst", "--length", "1m"}, "--length: 1m is not below a tenth of the shortest element, 2588 mm"},
      {{"--robust", "worst", "--spacing", "3 furlongs"}, "--spacing: unknown unit"},
      {{"--robust", "p5", "--robust-runs", "0"}, "--robust-runs"},
      {{"--robust", "p5", "--distribution", "cauchy"}, "--distribution"},
      {{"--length", "2mm"}, "--robust"},
      {{"--robust-runs", "5"}, "--robust"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{example("5EL6M.INP"), "--band", "50:50.5", "-o", output()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandRun r = runOptimize(args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.exitCode, 1);
    // The prefix is shorter than in the other table of refusals, since some of these messages name
    // the option straight after the program.
    EXPECT_EQ(r.err.rfind("lobecad: ", 0), 0u);
    EXPECT_NE(r.err.find(c.message), std::string::npos);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    EXPECT_FALSE(std::filesystem::exists(output()));
  }
}

// The builds are tolerance's: with the gain alone as the goal, the robust
// figure of the written design is the lowest of its gain and of the lowest
// gains that lobecad tolerance finds for its first builds with the same seed.
TEST_F(OptimizeCommand, RobustJudgesByTheBuildsThatToleranceDraws) {
  for (const char* model : {"mom", "emf"}) {
    SCOPED_TRACE(model);
    std::filesystem::remove(output());
    // With the weights of fb and swr at 0, the objective comes down to the lowest gain in the
    // band, the same quantity that tolerance reports for each build. Other weights would leave
    // nothing to compare directly.
    const CommandRun r = runOptimize({example("5EL6M.INP"),
                                      "--band",
                                      "50:50.5",
                                      "--points",
                                      "3",
                                      "--goal",
                                      "gain=1,fb=0,swr=0",
                                      "--robust",
                                      "worst",
                                      "--robust-runs",
                                      "6",
                                      "--length",
                                      "20mm",
                                      "--seed",
                                      "4",
                                      "--max-evals",
                                      "300",
                                      "--model",
                                      model,
                                      "--format",
                                      "json",
                                      "-o",
                                      output()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    const auto& robust = doc["robust"];
    ASSERT_TRUE(robust.is_object()) << r.out;
    EXPECT_EQ(robust["statistic"], "worst");
    EXPECT_EQ(robust["percent"], 0);
    EXPECT_EQ(robust["builds"], 6);
    // The distribution and the position tolerance of 3 mm weren't given, so these lines check the
    // defaults.
    EXPECT_EQ(robust["distribution"], "uniform");
    EXPECT_EQ(robust["tolerances_mm"]["length"], 20);
    EXPECT_EQ(robust["tolerances_mm"]["position"], 3);
    EXPECT_EQ(robust["seed"], 4);
    EXPECT_EQ(doc["design_kept"], false);
    EXPECT_GT(robust["objective_after"].get<double>(), robust["objective_before"].get<double>());
    // The worst build is below the design itself.
    EXPECT_LT(robust["objective_after"].get<double>(), doc["after"]["objective"].get<double>());

    // Points, length tolerance, number of builds, seed and model repeat those of the optimize run.
    // If one of them differed, tolerance would draw or judge other builds and the figures would no
    // longer match.
    std::vector<std::string> args{"lobecad", "tolerance", output(), "--band",   "50:50.5", "--points",
                                  "3",       "--length",  "20mm",   "--runs",   "6",       "--seed",
                                  "4",       "--model",   model,    "--format", "json"};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(runCommandLine(static_cast<int>(argv.size()), argv.data(), Streams{in, out, err}), 0) << err.str();
    const auto tolerance = nlohmann::json::parse(out.str());
    // The search starts from the design's own gain, because the robust figure covers the design as
    // well as its builds: seven values here, one plus six.
    double worst = tolerance["design_figures"]["min_gain_dbi"].get<double>();
    for (const auto& build : tolerance["builds"]) worst = std::min(worst, build["min_gain_dbi"].get<double>());
    EXPECT_DOUBLE_EQ(robust["objective_after"].get<double>(), worst);
  }
}

TEST_F(OptimizeCommand, RobustTextAndCsvNameTheFigureAndTheErrors) {
  const std::vector<std::string> args{
      example("3EL20M.INP"), "--band", "14:14.35",    "--robust", "p10", "--robust-runs", "5",
      "--distribution",      "normal", "--max-evals", "100",      "-o",  output()};
  const CommandRun text = runOptimize(args);
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // Only the percentile, the number of builds and the distribution were given. The tolerances of
  // 2, 3 and 0.1 mm and the seed 1 are defaults, and for normal errors the tolerances are named as
  // standard deviations.
  EXPECT_NE(
      text.out.find(", the figure maximized: p10 of the objectives\nof the design and 5 builds with normal "
                    "errors, standard deviation 2 mm in\nlength, 3 mm in position, 0.1 mm in diameter, seed 1.\n"),
      std::string::npos)
      << text.out;
  // The second run uses the same output path without --force, so the first file has to go.
  std::filesystem::remove(output());
  std::vector<std::string> csv = args;
  csv.insert(csv.end(), {"--format", "csv"});
  const CommandRun table = runOptimize(csv);
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // The columns are quantity, frequency_mhz, element, before and after. The robust figure belongs
  // to no single frequency or element, so those two fields are empty and the third comma leads to
  // the value before.
  EXPECT_NE(table.out.find("\nrobust_objective,,,"), std::string::npos) << table.out;
}

}  // namespace
}  // namespace lobecad::cli
