// Every way a command fails: one line on standard error, the documented exit
// code, and no output file touched.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_runner.h"
#include "support/unprivileged.h"

namespace lobecad::cli::testing {
namespace {

const std::string goodDesign = " 2\r\nM\r\n10.7\r\n10\r\n0\r\n4\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n";

// The reflector is 10 m long: a whole wavelength at 29.873729 MHz.
const std::string wholeWave = " 2\r\nM\r\n10\r\n9.5\r\n0\r\n4\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n";

// One command that must fail, with the file it reads and what it must answer.
struct FailureCase {
  // Shown in the trace, so that a failed check tells which row it belongs to.
  const char* name;
  // The words after the program name; file names are relative to the test's directory, where the
  // command runs.
  std::vector<std::string> args;
  // Rows that leave this empty run with no IN.INP at all: they name another file, or fail before a
  // design is needed.
  std::string design;  // written as IN.INP when not empty
  // The rows fall into four groups: 1 for a command line that cannot be carried out, 2 for a
  // design file that cannot be read or makes no sense, 3 for an analysis that fails at the
  // frequency asked for, 4 for an output that cannot be written.
  int exitCode;
  // Written without its newline. When it is empty, the wording is left open and only the single
  // line and its "lobecad: " prefix are checked.
  std::string line;  // the whole line on standard error
};

class Failures : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no test sees another's files; the rows of
  // one table do share it.
  headless::TempDirectory dir;
};

// Some rows sit on a limit worked out from their numbers. Tubes at 5 and 5.0001 ft are 0.0012 in
// apart, far less than two radii of 0.4375 in. A diameter of 100 in passes a tenth of 17 ft, which
// is 20.4 in. At 1e6 MHz the wavelength is 0.0002987 m, so 10.7 m is about 35820 wavelengths.
// Starting at 1 MHz with a step of -.25, point 5 is 1 - 4 x 0.25 = 0.
TEST_F(Failures, EachFailureIsOneLineAndItsExitCode) {
  // A sweep without --points has 20 points, so 14 MHz with a step of .05 ends at 14 + 19 x .05 =
  // 14.95. A centre of 15 therefore lies outside, while 14.125 lies inside but between 14.10 and
  // 14.15. Adding 1e308 to 1e308 passes the largest double, about 1.8e308, so point 2 already
  // fails. The control bytes of the design must come back as visible \x1b and \x07, so that a
  // terminal shows them instead of obeying them.
  const std::vector<FailureCase> cases{
      {"missing file", {"analyse", "NONE.INP", "-f", "14"}, "", 2, "lobecad: NONE.INP: file not found (error 53)"},
      {"missing folder",
       {"analyse", "no/where.INP", "-f", "14"},
       "",
       2,
       "lobecad: no/where.INP: path not found (error 76)"},
      {"a folder", {"analyse", ".", "-f", "14"}, "", 2, "lobecad: .: is a folder, not a design file (error 64)"},
      {"count",
       {"analyse", "IN.INP", "-f", "14"},
       " 25\r\nM\r\n",
       2,
       "lobecad: IN.INP: element count \"25\" is not 2 to 20 (error 59)"},
      {"control bytes",
       {"analyse", "IN.INP", "-f", "14"},
       "\x1b]0;T\x07\r\nM\r\n",
       2,
       "lobecad: IN.INP: element count \"\\x1b]0;T\\x07\" is not 2 to 20 (error 59)"},
      {"short",
       {"analyse", "IN.INP", "-f", "14"},
       " 2\r\nM\r\n10.7\r\n",
       2,
       "lobecad: IN.INP: the design file ends early (error 62)"},
      {"unit",
       {"sweep", "IN.INP", "--start", "14", "--step", "1"},
       " 2\r\nQ\r\n10.7\r\n10\r\n0\r\n4\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: unknown unit code \"Q\" (E, M, I or C) (error 59)"},
      {"zero cell",
       {"analyse", "IN.INP", "-f", "14"},
       " 2\r\nM\r\n10.7\r\n10\r\n0\r\n4\r\n2.54\r\n0\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: line 8: element 2 (driven) has a diameter of zero (error 59)"},
      {"same place",
       {"analyse", "IN.INP", "-f", "14"},
       " 3\r\nM\r\n10.7\r\n10\r\n9.5\r\n0\r\n4\r\n4\r\n2.54\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: element 2 (driven) and element 3 (director 1) stand at the same place, 4 m from the reflector "
       "(error 59)"},
      {"tubes overlap",
       {"analyse", "IN.INP", "-f", "28"},
       " 3\r\nE\r\n17.5\r\n17\r\n16\r\n0\r\n5\r\n5.0001\r\n.875\r\n.875\r\n.875\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: element 2 (driven) and element 3 (director 1) are 0.0001 ft apart, less than their tubes' radii "
       "together (0.875 in): the tubes overlap (error 59)"},
      {"overlap in compare",
       {"compare", "IN.INP", "-f", "28", "--format", "csv"},
       " 3\r\nE\r\n17.5\r\n17\r\n16\r\n0\r\n5\r\n5.0001\r\n.875\r\n.875\r\n.875\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       ""},
      {"tube too thick",
       {"analyse", "IN.INP", "-f", "28"},
       " 3\r\nE\r\n17.5\r\n17\r\n16\r\n0\r\n5\r\n10\r\n.875\r\n100\r\n.875\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: element 2 (driven) is too thick for the method: its diameter, 100 in, must stay below a tenth "
       "of its length, 17 ft (error 59)"},
      {"infinite cell",
       {"analyse", "IN.INP", "-f", "14"},
       " 2\r\nM\r\n10.7\r\ninf\r\n0\r\n4\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: line 4: the length of element 2 (driven), \"inf\", is not a number (it reads as 0) (error 59)"},
      {"nan cell",
       {"analyse", "IN.INP", "-f", "14"},
       " 2\r\nM\r\n10.7\r\n10\r\n0\r\nnan\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: line 6: the spacing of element 2 (driven), \"nan\", is not a number (it reads as 0) (error 59)"},
      {"hexadecimal cell",
       {"analyse", "IN.INP", "-f", "14"},
       " 2\r\nM\r\n10.7\r\n10\r\n0\r\n4\r\n0x23\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: line 7: the diameter of element 1 (reflector), \"0x23\", is not a number (it reads as 0) "
       "(error 59)"},
      {"length past the double range",
       {"analyse", "IN.INP", "-f", "14"},
       " 2\r\nM\r\n1e400\r\n10\r\n0\r\n4\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: line 3: the length of element 1 (reflector), \"1e400\", is too large a number (error 59)"},
      {"negative length",
       {"analyse", "IN.INP", "-f", "14"},
       " 2\r\nM\r\n-10.7\r\n10\r\n0\r\n4\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: line 3: element 1 (reflector) has a negative length, \"-10.7\" (error 59)"},
      {"trailing text under --strict",
       {"analyse", "IN.INP", "-f", "14", "--strict"},
       " 2\r\nM\r\n10.7\r\n10\r\n0\r\n4.1.2\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n",
       2,
       "lobecad: IN.INP: line 6: the spacing of element 2 (driven), \"4.1.2\", has text after its number (--strict; it "
       "would read as 4.1) (error 59)"},
      {"element far too long",
       {"analyse", "IN.INP", "-f", "1e6"},
       goodDesign,
       3,
       "lobecad: IN.INP: at 1000000.000 MHz: element 1 (reflector), 10.7 m long, is 3.582e+04 wavelengths, more than "
       "the method's 100 (a wavelength is 0.0002987 m)"},
      {"element far too short",
       {"analyse", "IN.INP", "-f", "1e-3"},
       goodDesign,
       3,
       "lobecad: IN.INP: at 0.001 MHz: element 1 (reflector), 10.7 m long, is 3.582e-05 of a wavelength, too short for "
       "the method (a wavelength is 2.987e+05 m)"},
      {"whole wavelength in the induced-EMF model",
       {"analyse", "IN.INP", "-f", "29.873729", "--model", "emf"},
       wholeWave,
       3,
       "lobecad: IN.INP: at 29.874 MHz: element 1 (reflector), 10 m long, is a whole wavelength, where the induced-EMF "
       "method divides by zero (--model mom analyses it) (error 11)"},
      {"whole wavelength in tolerance's induced-EMF model",
       {"tolerance", "IN.INP", "--band", "29.873729:29.873729", "--runs", "10", "--model", "emf"},
       wholeWave,
       3,
       ""},
      {"element far too long in tolerance",
       {"tolerance", "IN.INP", "--band", "1e6:1e6", "--runs", "10"},
       goodDesign,
       3,
       ""},
      {"whole wavelength where compare runs both models", {"compare", "IN.INP", "-f", "29.873729"}, wholeWave, 3, ""},
      {"line impedance past the double range",
       {"analyse", "IN.INP", "-f", "14", "--z0", "1e300", "--model", "emf"},
       goodDesign,
       1,
       "lobecad: --z0: the VSWR of 47.8478+j5.10637 ohms against 1e+300 ohms overflows"},
      {"denormal line impedance",
       {"analyse", "IN.INP", "-f", "14", "--z0", "1e-310"},
       goodDesign,
       1,
       "lobecad: analyse: --z0: \"1e-310\" is too small a line impedance; see lobecad analyse --help"},
      {"step that overflows",
       {"sweep", "IN.INP", "--start", "1e308", "--step", "1e308", "--points", "3"},
       goodDesign,
       1,
       "lobecad: --step: point 2 overflows: 1e+308 + 1 x 1e+308 MHz is past every number"},
      {"no subcommand",
       {"--frequency", "14"},
       "",
       1,
       "lobecad: usage: name a subcommand: new, analyse, sweep, chart, plot, report, pattern, export, import, convert, "
       "cut, compare, stack, optimize, tolerance, completion; see lobecad --help"},
      {"unknown subcommand",
       {"analyse2", "IN.INP"},
       "",
       1,
       "lobecad: usage: unknown subcommand \"analyse2\" (did you mean analyse?); see lobecad --help"},
      {"unknown option",
       {"sweep", "IN.INP", "--start", "14", "--step", "1", "--centr", "14"},
       goodDesign,
       1,
       "lobecad: sweep: unknown option --centr (did you mean --centre?); see lobecad sweep --help"},
      {"option twice",
       {"analyze", "IN.INP", "-f", "14", "-f", "15"},
       goodDesign,
       1,
       "lobecad: analyse: --frequency is given 2 times; give it once; see lobecad analyse --help"},
      {"one argument too many",
       {"analyse", "IN.INP", "B.INP", "-f", "14"},
       goodDesign,
       1,
       "lobecad: analyse: \"B.INP\" is one argument too many; see lobecad analyse --help"},
      {"points not a number",
       {"sweep", "IN.INP", "--start", "14", "--step", "1", "--points", "abc"},
       goodDesign,
       1,
       "lobecad: sweep: --points: \"abc\" is not a whole number; see lobecad sweep --help"},
      {"format against the extension",
       {"analyse", "IN.INP", "-f", "14", "-o", "out.json", "--format", "csv"},
       goodDesign,
       1,
       "lobecad: --format: csv does not match the output file out.json, which its extension makes json"},
      {"required option",
       {"analyse", "IN.INP"},
       goodDesign,
       1,
       "lobecad: analyse: --frequency is required; see lobecad analyse --help"},
      {"not a number",
       {"analyse", "IN.INP", "-f", "14.1x"},
       goodDesign,
       1,
       "lobecad: analyse: --frequency: \"14.1x\" is not a number; see lobecad analyse --help"},
      {"frequency past the double range",
       {"analyse", "IN.INP", "-f", "1e400"},
       goodDesign,
       1,
       "lobecad: analyse: --frequency: \"1e400\" is too large a number; see lobecad analyse --help"},
      {"step past the double range",
       {"sweep", "IN.INP", "--start", "14", "--step", "-1e400"},
       goodDesign,
       1,
       "lobecad: sweep: --step: \"-1e400\" is too large a number; see lobecad sweep --help"},
      {"zero frequency",
       {"analyse", "IN.INP", "-f", "0"},
       goodDesign,
       1,
       "lobecad: analyse: --frequency: a frequency must be above 0, not 0; see lobecad analyse --help"},
      {"bad format",
       {"analyse", "IN.INP", "-f", "14", "--format", "xml"},
       goodDesign,
       1,
       "lobecad: analyse: --format: \"xml\" is not one of text, csv, json; see lobecad analyse --help"},
      {"points", {"sweep", "IN.INP", "--start", "14", "--step", "1", "--points", "10001"}, goodDesign, 1, ""},
      {"centre outside",
       {"sweep", "IN.INP", "--start", "14", "--step", ".05", "--centre", "15"},
       goodDesign,
       1,
       "lobecad: --centre: 15.000 MHz lies outside the sweep, 14.000 to 14.950 MHz"},
      {"centre between",
       {"sweep", "IN.INP", "--start", "14", "--step", ".05", "--centre", "14.125"},
       goodDesign,
       1,
       "lobecad: --centre: 14.125 MHz is between the swept points of 14.000 to 14.950 MHz"},
      {"down to zero",
       {"sweep", "IN.INP", "--start", "1", "--step", "-.25"},
       goodDesign,
       1,
       "lobecad: --step: point 5 falls to 0.000 MHz; frequencies must stay above 0"},
      {"output folder missing",
       {"analyse", "IN.INP", "-f", "14", "-o", "no/out.txt"},
       goodDesign,
       4,
       "lobecad: no/out.txt: No such file or directory (error 76)"},
      {"output below a file",
       {"analyse", "IN.INP", "-f", "14", "-o", "IN.INP/out.txt"},
       goodDesign,
       4,
       "lobecad: IN.INP/out.txt: Not a directory (error 76)"},
      // Found before the design is read, so before any long run.
      {"optimize into a missing folder",
       {"optimize", "NONE.INP", "--band", "14:14.3", "-o", "no/NEW.INP"},
       "",
       4,
       "lobecad: no/NEW.INP: No such file or directory (error 76)"},
      {"picture into a missing folder",
       {"chart", "NONE.INP", "--start", "14", "--step", "1", "-o", "no/c.png"},
       "",
       4,
       "lobecad: no/c.png: No such file or directory (error 76)"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The design of the row before must not stay, or a row without one would find a file. Removing
    // a file that is not there is no error.
    std::filesystem::remove(dir.path() / "IN.INP");
    // Written as bytes, so the CR LF endings and control characters reach the program unchanged.
    if (!c.design.empty()) testsupport::writeFileBytes(dir.path() / "IN.INP", c.design);
    const ProgramRun run = runLobecad(c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    // A command that fails must not have printed part of a table first, since a script reading its
    // output would take that for a result.
    EXPECT_EQ(run.out, "");
    // The count is asserted, so a second line or a silent failure stops the test here and prints
    // what standard error held.
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    if (!c.line.empty()) {
      // The newline is part of the comparison: the message has to be a finished line.
      EXPECT_EQ(run.err, c.line + "\n");
    }
    // rfind with position 0 can match only at the very start. This also holds the rows without a
    // full line to the common form.
    EXPECT_EQ(run.err.rfind("lobecad: ", 0), 0u) << run.err;
  }
}

// The induced-EMF model's feed current vanishes on a whole-wave element; the
// method of moments computes one, so its commands go on.
TEST_F(Failures, AWholeWaveElementIsAnalysedByTheMethodOfMoments) {
  // The messages above put the wavelength at 298.73729 / MHz metres, so 29.873729 MHz gives
  // exactly the reflector's 10 m.
  testsupport::writeFileBytes(dir.path() / "IN.INP", wholeWave);
  // None of these names a model, so they run the default one. The band of tolerance has equal
  // ends, which keeps each of its runs on the critical frequency, and the sweep begins on it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"analyse", "IN.INP", "-f", "29.873729", "--format", "json"},
        std::vector<std::string>{"sweep", "IN.INP", "--start", "29.873729", "--step", "0.1", "--points", "2",
                                 "--format", "csv"},
        std::vector<std::string>{"pattern", "IN.INP", "-f", "29.873729", "--format", "csv"},
        std::vector<std::string>{"tolerance", "IN.INP", "--band", "29.873729:29.873729", "--runs", "10", "--format",
                                 "csv"}}) {
    const ProgramRun run = runLobecad(args, dir.path());
    // The subcommand goes into the message, because this loop sets no trace.
    EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
    // Success has to be silent too: a warning about the critical length would show up here.
    EXPECT_EQ(run.err, "") << args[0];
    EXPECT_NE(run.out, "") << args[0];
  }
  // Only the first of the two points, 29.873729 and 29.973729 MHz, is a whole wave, yet that one
  // point fails the whole sweep.
  const ProgramRun emf = runLobecad(
      {"sweep", "IN.INP", "--start", "29.873729", "--step", "0.1", "--points", "2", "--model", "emf"}, dir.path());
  EXPECT_EQ(emf.exitCode, 3) << emf.err;
}

TEST_F(Failures, AnExistingOutputIsKeptUnlessForced) {
  testsupport::writeFileBytes(dir.path() / "IN.INP", goodDesign);
  // The content is recognisable and is no table, so any write over it shows.
  testsupport::writeFileBytes(dir.path() / "out.csv", "keep me\n");
  // Both runs share these arguments, so --force is the only difference between them.
  const std::vector<std::string> args{"sweep", "IN.INP",   "--start", "14", "--step",
                                      ".1",    "--format", "csv",     "-o", "out.csv"};
  const ProgramRun refused = runLobecad(args, dir.path());
  // Refusing to overwrite counts as a matter of the command line, code 1, not as a failed write,
  // code 4.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "lobecad: out.csv: exists already; --force writes over it\n");
  // The message alone would not prove that the file was left alone, so its bytes are read back.
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "out.csv"), "keep me\n");

  auto forced = args;
  forced.push_back("--force");
  const ProgramRun written = runLobecad(forced, dir.path());
  EXPECT_EQ(written.exitCode, 0) << written.err;
  // With -o the table goes to the file only.
  EXPECT_EQ(written.out, "");
  const std::string csv = testsupport::fileBytes(dir.path() / "out.csv");
  // One heading line and the 20 points of a sweep without --points, 14.0 to 15.9 MHz.
  EXPECT_EQ(linesOf(csv).size(), 21u);
  // The file must hold the same bytes as standard output gives for the same sweep, so writing
  // through -o changes nothing in the table.
  EXPECT_EQ(csv, runLobecad({"sweep", "IN.INP", "--start", "14", "--step", ".1", "--format", "csv"}, dir.path()).out);
  // Nothing is left beside it.
  int files = 0;
  // The bool counts as 0 or 1, so this adds up the regular files.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  // The two are IN.INP and out.csv; a temporary file left from the writing would make three.
  EXPECT_EQ(files, 2);
}

TEST_F(Failures, APipeOrDeviceIsWrittenIntoNotReplaced) {
  testsupport::writeFileBytes(dir.path() / "IN.INP", goodDesign);
  const auto pipe = dir.path() / "pipe";
  // Asserted, because without the pipe the command would simply create an ordinary file of that
  // name.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Taken from standard output first, as the text the pipe has to deliver.
  const std::string expected = runLobecad({"analyse", "IN.INP", "-f", "14"}, dir.path()).out;
  // Both ways matter: without --force the pipe must not be refused as an existing file, and with
  // it the pipe must not be replaced by a regular file.
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "forced" : "not forced");
    // A reader already there: the table fits in the pipe's buffer.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::vector<std::string> args{"analyse", "IN.INP", "-f", "14", "-o", "pipe"};
    if (force) args.push_back("--force");
    const ProgramRun run = runLobecad(args, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The read comes after the program has ended, so all its bytes are waiting and one call
    // collects them. A table longer than 4096 bytes would be cut here and fail the comparison.
    std::string got(4096, '\0');
    const ssize_t n = read(reader, got.data(), got.size());
    // Closed on each pass, so that after the loop the pipe has no reader left, which the last run
    // depends on.
    close(reader);
    // read gives -1 on an error; turned into an unsigned size that would be enormous, so anything
    // not above 0 becomes an empty string and fails the comparison.
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(got, expected);
    struct stat info {};
    ASSERT_EQ(stat(pipe.c_str(), &info), 0);
    // The path is looked up again after the run: writing a new file and renaming it into place
    // would have left a regular file here.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
  // Nobody reading: one line at once, not a wait.
  const ProgramRun unread = runLobecad({"analyse", "IN.INP", "-f", "14", "-o", "pipe"}, dir.path());
  // Code 4, as for other outputs that cannot be written. Opening a pipe for writing normally
  // blocks until someone reads, so a program that did so would hang here.
  EXPECT_EQ(unread.exitCode, 4);
  EXPECT_EQ(unread.err, "lobecad: pipe: a pipe that no program reads\n");
}

TEST_F(Failures, AnOutputThatCannotBeWrittenLeavesNothing) {
  testsupport::writeFileBytes(dir.path() / "IN.INP", goodDesign);
  std::filesystem::create_directory(dir.path() / "locked");
  testsupport::giveToNobody(dir.path());
  // Mode 0555 lets everyone list and enter the folder but create nothing in it.
  chmod((dir.path() / "locked").c_str(), 0555);
  // Root may write whatever the mode says, so the command has to run as an ordinary user for the
  // folder to refuse it. If the switch fails, the process leaves with a code of its own instead of
  // running with the wrong rights.
  const ProgramRun run = runLobecad({"analyse", "IN.INP", "-f", "14", "-o", "locked/out.txt"}, dir.path(), {}, {}, [] {
    if (!testsupport::becomeNobody()) _exit(testsupport::cannotSwitch);
  });
  // Write permission comes back before the skip below can return, so that anything left in the
  // folder can be deleted.
  chmod((dir.path() / "locked").c_str(), 0755);
  // Without the switch the run proves nothing about permissions, so the test is skipped and not
  // failed.
  if (run.exitCode == testsupport::cannotSwitch) GTEST_SKIP() << "cannot switch to an ordinary user";
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.err, "lobecad: locked/out.txt: Permission denied (error 70)\n");
  // Neither the output nor a temporary file beside it may appear.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "locked"));
}

}  // namespace
}  // namespace lobecad::cli::testing
