// compare's nec2c run when nec2c (or a wrapper in its place) misbehaves: it
// hangs, leaves children, writes without end, is stopped by the user, or
// there is no folder to run it in. Each ends with one line, and nothing it
// started and no folder of its is left.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli_runner.h"
#include "program_launch.h"

namespace lobecad::cli::testing {
namespace {

namespace fs = std::filesystem;

class Nec2cRun : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
  fs::path at(const std::string& name) const { return dir.path() / name; }

  void SetUp() override {
    fs::create_directories(at("bin"));
    fs::create_directories(at("tmp"));
  }
  // A program called nec2c, first on PATH: body is its shell script.
  void fakeNec2c(const std::string& body) const {
    testsupport::writeFileBytes(at("bin/nec2c"), "#!/bin/sh\n" + body + "\n");
    fs::permissions(at("bin/nec2c"), fs::perms::owner_all);
  }
  std::vector<std::string> environment(const std::string& tmpdir = {}) const {
    return {"PATH=" + at("bin").string() + ":/usr/bin:/bin", "TMPDIR=" + (tmpdir.empty() ? at("tmp").string() : tmpdir),
            "CHILD_PID=" + at("child.pid").string()};
  }
  // compare of an example design, standard error to ERR; the wait status.
  Launched startCompare(const std::vector<std::string>& extra = {}, const std::string& tmpdir = {},
                        const std::function<void()>& setUp = {}) const {
    std::vector<std::string> args{"compare", example("3EL20M.INP"), "-f", "14.2"};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string err = at("ERR").string();
    return launchLobecad(
        args, dir.path().string(),
        [err, setUp] {
          dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
          if (setUp) setUp();
        },
        environment(tmpdir));
  }
  std::string err() const { return testsupport::fileBytes(at("ERR")); }
  pid_t childPid() const {
    const std::string text = testsupport::fileBytes(at("child.pid"));
    return text.empty() ? -1 : std::stoi(text);
  }
  bool tmpIsEmpty() const { return fs::is_empty(at("tmp")); }
};

// A wrapper script whose own child would outlive it: the timeout and a stop
// end the whole group.
TEST_F(Nec2cRun, TheTimeoutAndAStopEndNec2csWholeGroup) {
  fakeNec2c("sleep 300 &\necho $! > \"$CHILD_PID\"\nwait");
  {
    const int status = finish(startCompare({"--timeout", "1"}));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_EQ(err(), "lobecad: nec2c: nec2c did not finish within 1 s\n");
    ASSERT_GT(childPid(), 0);
    EXPECT_TRUE(waitUntil(
        getpid(), [&] { return processGone(childPid()); }, 5))
        << "the wrapper's child is left";
    EXPECT_TRUE(tmpIsEmpty());
  }
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    fs::remove(at("child.pid"));
    const Launched p = startCompare();
    ASSERT_TRUE(waitUntil(p.pid, [&] { return childPid() > 0; })) << err();
    kill(p.pid, sig);
    const int status = finish(p);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ": " << err();
    EXPECT_TRUE(waitUntil(
        getpid(), [&] { return processGone(childPid()); }, 5))
        << "signal " << sig;
    EXPECT_TRUE(tmpIsEmpty()) << "signal " << sig;
  }
}

TEST_F(Nec2cRun, EachWayTheRunFailsIsOnePlainLine) {
  struct Case {
    const char* what;
    std::string script;
    std::function<void()> setUp;
    std::string tmpdir;
    std::string line;
  };
  const std::vector<Case> cases{
      {"output past the size limit",
       "head -c 67108865 /dev/zero > \"$4\"",
       {},
       {},
       "lobecad: nec2c: nec2c's output is larger than 64 MiB, past the size limit\n"},
      {"output past the file-size limit",
       "exec head -c 4000000 /dev/zero > \"$4\"",
       [] {
         const rlimit limit{1 << 20, 1 << 20};
         setrlimit(RLIMIT_FSIZE, &limit);
       },
       {},
       "lobecad: nec2c: nec2c's output went past the file-size limit (ulimit -f)\n"},
      {"no temporary folder",
       "exit 0",
       {},
       "/nonexistent-lobecad-tmp",
       "lobecad: nec2c: cannot make a temporary folder in /nonexistent-lobecad-tmp (TMPDIR): No such file or "
       "directory\n"},
  };
  for (const Case& c : cases) {
    fakeNec2c(c.script);
    const int status = finish(startCompare({}, c.tmpdir, c.setUp));
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 4) << c.what;
    EXPECT_EQ(err(), c.line) << c.what;
    EXPECT_TRUE(tmpIsEmpty()) << c.what;
  }
}

TEST_F(Nec2cRun, TheTimeoutIsInTheHelpAndChecked) {
  const ProgramRun help = runLobecad({"compare", "--help"}, dir.path());
  EXPECT_NE(help.out.find("--timeout SECONDS"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("How long nec2c may run"), std::string::npos);
  const ProgramRun zero = runLobecad({"compare", example("3EL20M.INP"), "-f", "14", "--timeout", "0"}, dir.path());
  EXPECT_EQ(zero.exitCode, 1) << zero.err;
}

}  // namespace
}  // namespace lobecad::cli::testing
