// The real program in tmux against what a hostile tester does to it: signals,
// a file-size limit, named pipes, a terminal that goes away, one too small.
// Each road ends with the program usable, or ended with the terminal as it was
// and the typed design kept.
#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include <gmock/gmock.h>

#include "tmux_run.h"

namespace lobecad::terminal::test {
namespace {

const fs::path examples = fs::path(LOBECAD_SOURCE_DIR) / "examples";

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool finished(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// A 3-element design typed but never saved.
void typeUnsavedDesign(TmuxRun& t) { ASSERT_TRUE(t.play(newThreeElementDesign)); }

const std::string unsavedDesignStart = " 3\r\nE\r\n17.5\r\n16.8\r\n15.9\r\n0\r\n6\r\n12\r\n";

TEST(TerminalFaults, EndedBySignalsTheDesignIsRescuedIntoTheNextFreeFile) {
  REQUIRE_TMUX();
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TmuxRun t;
    { std::ofstream(t.dir() / "RESCUE1.INP") << "someone else's"; }
    t.start();
    ASSERT_NO_FATAL_FAILURE(typeUnsavedDesign(t));
    ASSERT_EQ(kill(t.programPid(), sig), 0);
    ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
    EXPECT_EQ(t.exitStatus(), std::to_string(128 + sig));
    t.expectTerminalRestored();
    EXPECT_EQ(testsupport::fileBytes(t.dir() / "RESCUE1.INP"), "someone else's");
    EXPECT_EQ(testsupport::fileBytes(t.dir() / "RESCUE2.INP").substr(0, unsavedDesignStart.size()), unsavedDesignStart);
    EXPECT_NE(testsupport::fileBytes(t.dir() / "stderr.txt").find("RESCUE2.INP"), std::string::npos);
  }
}

// A hang-up often comes twice, from the kernel and again from the shell that
// forwards it to its jobs; the second must not cut the rescue short.
TEST(TerminalFaults, ASignalThatComesTwiceStillRescuesTheDesign) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_NO_FATAL_FAILURE(typeUnsavedDesign(t));
  // Two of one kind would merge while pending; two kinds arrive as two.
  ASSERT_EQ(kill(t.programPid(), SIGHUP), 0);
  ASSERT_EQ(kill(t.programPid(), SIGTERM), 0);
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  EXPECT_THAT(t.exitStatus(), testing::AnyOf(std::to_string(128 + SIGHUP), std::to_string(128 + SIGTERM)));
  t.expectTerminalRestored();
  EXPECT_EQ(testsupport::fileBytes(t.dir() / "RESCUE1.INP").substr(0, unsavedDesignStart.size()), unsavedDesignStart);
}

// The everyday way to lose a terminal: the window of an interactive shell that
// runs the program in the foreground is closed.
TEST(TerminalFaults, TheWindowOfAnInteractiveShellClosedRescuesTheDesign) {
  REQUIRE_TMUX();
  TmuxRun t;
  ASSERT_EQ(t.run("new-session -d -s other 'sleep 600'"), 0);
  ASSERT_EQ(t.run("new-session -d -s run -x 80 -y 25 " +
                  shellQuote("cd " + shellQuote(t.dir().string()) + " && exec bash --norc --noprofile -i")),
            0);
  // A command typed there runs in the foreground of the shell's terminal.
  t.type(shellQuote(LOBECAD_BINARY) + " 2>stderr.txt");
  t.keys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(typeUnsavedDesign(t));
  ASSERT_EQ(t.run("kill-session -t run"), 0);
  EXPECT_TRUE(t.waitUntil([&] { return fs::exists(t.dir() / "RESCUE1.INP"); }))
      << testsupport::fileBytes(t.dir() / "stderr.txt");
  EXPECT_EQ(testsupport::fileBytes(t.dir() / "RESCUE1.INP").substr(0, unsavedDesignStart.size()), unsavedDesignStart);
}

TEST(TerminalFaults, ADesignAsSavedNeedsNoRescue) {
  REQUIRE_TMUX();
  TmuxRun t;
  fs::copy_file(examples / "3EL20M.INP", t.dir() / "3EL20M.INP");
  t.start();
  ASSERT_TRUE(t.play({
      {"", "Program Options"},
      {"U", "3EL20M  .INP"},
      {"<Enter>", "Director  1"},
  }));
  ASSERT_EQ(kill(t.programPid(), SIGTERM), 0);
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  t.expectTerminalRestored();
  EXPECT_FALSE(fs::exists(t.dir() / "RESCUE1.INP"));
  EXPECT_EQ(testsupport::fileBytes(t.dir() / "stderr.txt"), "");
}

// Started in a session of its own, the program gets no hang-up when its pane
// closes: the end of its input must end it, rescue included.
TEST(TerminalFaults, APaneClosedUnderAProgramOfAnotherSessionEndsIt) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start("setsid");
  ASSERT_NO_FATAL_FAILURE(typeUnsavedDesign(t));
  const int pid = t.programPid();
  // Another session keeps the server alive.
  ASSERT_EQ(t.run("new-session -d -s other 'sleep 600'"), 0);
  ASSERT_EQ(t.run("kill-session -t run"), 0);
  EXPECT_TRUE(t.waitUntil([&] { return finished(pid); })) << "still running, polling a terminal that is gone";
  if (!finished(pid)) kill(pid, SIGKILL);
  EXPECT_EQ(testsupport::fileBytes(t.dir() / "RESCUE1.INP").substr(0, unsavedDesignStart.size()), unsavedDesignStart);
}

TEST(TerminalFaults, BrokenPipeAndFileSizeSignalsDoNotEndTheProgram) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  ASSERT_EQ(kill(t.programPid(), SIGPIPE), 0);
  ASSERT_EQ(kill(t.programPid(), SIGXFSZ), 0);
  ASSERT_NO_FATAL_FAILURE(typeUnsavedDesign(t));
  ASSERT_NO_FATAL_FAILURE(t.quitFromMainMenu());
  EXPECT_EQ(t.exitStatus(), "0");
  t.expectTerminalRestored();
}

TEST(TerminalFaults, OtherCatchableSignalsGiveTheTerminalBack) {
  REQUIRE_TMUX();
  for (int sig : {SIGUSR1, SIGUSR2, SIGPWR, SIGRTMIN + 2, SIGSYS}) {
    SCOPED_TRACE(sig);
    TmuxRun t;
    t.start();
    ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
    ASSERT_TRUE(t.waitUntil([&] { return t.programPid() > 0; }));
    ASSERT_EQ(kill(t.programPid(), sig), 0);
    ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
    EXPECT_EQ(t.exitStatus(), std::to_string(128 + sig));
    t.expectTerminalRestored();
  }
}

TEST(TerminalFaults, ASaveUnderAFileSizeLimitIsDiskFullAndTheProgramGoesOn) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start("prlimit --fsize=0");
  ASSERT_NO_FATAL_FAILURE(typeUnsavedDesign(t));
  ASSERT_TRUE(t.play({
      {"S", "Hit <RET> for current drive"},
      {"<Enter>", "Filename? [.INP]"},
      {"test<Enter>", " Something is screwed up!  61 "},
  }));
  EXPECT_FALSE(t.ended());
  // Killed now, the design cannot be written either: it goes to standard error.
  ASSERT_EQ(kill(t.programPid(), SIGTERM), 0);
  ASSERT_TRUE(t.waitUntil([&] { return t.ended(); })) << t.screen();
  t.expectTerminalRestored();
  for (const auto& e : fs::directory_iterator(t.dir())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name.ends_with(".txt") || name == "run.sh" || name == "lobecad.pid") << name << " left behind";
  }
  std::string said;
  t.waitUntil(
      [&] { return (said = testsupport::fileBytes(t.dir() / "stderr.txt")).find("BEAMDAT") != std::string::npos; });
  EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
  EXPECT_NE(said.find(unsavedDesignStart), std::string::npos) << said;
}

TEST(TerminalFaults, NamedPipesAreRefusedWithoutWaiting) {
  REQUIRE_TMUX();
  TmuxRun t;
  ASSERT_EQ(mkfifo((t.dir() / "KOLRZ.SCR").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((t.dir() / "PIPE.INP").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((t.dir() / "LOBECAD.PRN").c_str(), 0600), 0);
  fs::copy_file(examples / "3EL20M.INP", t.dir() / "3EL20M.INP");
  t.start();
  ASSERT_TRUE(t.play({
      // The configuration: the built-in colours and the notice.
      {"", "KOLRZ.SCR not used"},
      {"", "Program Options"},
      // A design file: the handler's message.
      {"U", "PIPE    .INP"},
      {"<Down><Enter>", " Path/File access error  75 "},
      // The printer: a printer error, and the options menu again.
      {"", "3EL20M  .INP"},
      {"<Enter>", "Director  1"},
      {"<Escape>", "Select Option"},
      {"G", "Starting Frequency"},
      {"13.9<Enter>", ""},
      {".05<Enter>", "Center VSWR Frequency"},
      {"14.2<Enter>", "Plot SMITH Chart"},
      {"N", "Hard copy"},
      {"H", "Enter Header:"},
      {"<Enter>", " Device unavailable  68 "},
      {"", "Select Option"},
  }));
  ASSERT_NO_FATAL_FAILURE(t.quitFromMainMenu());
  t.expectTerminalRestored();
}

TEST(TerminalFaults, TheTooSmallNoticeIsReadableInFull) {
  REQUIRE_TMUX();
  TmuxRun t;
  t.start();
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  for (auto [cols, rows] : {std::pair{60, 20}, {20, 5}}) {
    t.run("resize-window -t run -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    ASSERT_TRUE(t.waitFor(size)) << t.screen();
    std::string words;
    for (char c : t.screen()) words += c == '\n' ? ' ' : c;
    for (const char* part : {"LOBECAD", "needs a", "terminal of at least", "80 x 25;", "this one is"})
      EXPECT_NE(words.find(part), std::string::npos) << part << " in\n" << t.screen();
  }
  t.run("resize-window -t run -x 80 -y 25");
  ASSERT_TRUE(t.waitFor("Program Options")) << t.screen();
  t.quitFromStartMenu();
  t.expectTerminalRestored();
}

}  // namespace
}  // namespace lobecad::terminal::test
