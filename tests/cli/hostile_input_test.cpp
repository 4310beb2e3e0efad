// The command line as a hostile user, a full disk or a supervisor meets it:
// names and bytes that are escape sequences, outputs that are links, sockets,
// closed or full, limits and stop signals in the middle of the work. Each ends
// with one clear line or the right result, nothing left behind, nothing lost.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli_runner.h"
#include "formats/design_file.h"
#include "program_launch.h"

namespace lobecad::cli::testing {
namespace {

namespace fs = std::filesystem;

const std::string goodDesign = " 2\r\nM\r\n10.7\r\n10\r\n0\r\n4\r\n2.54\r\n2.54\r\nBEAMDAT FILE\r\n01-01-1990\r\n";

// Any byte a terminal could take for a control: C0 but the line end, DEL,
// and (the names here being ASCII otherwise) every byte past ASCII.
std::string rawControls(const std::string& text) {
  std::string found;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\n') || byte >= 0x7f) found += "\\x" + std::to_string(byte) + " ";
  }
  return found;
}

std::vector<std::string> temporariesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos) names.push_back(name);
  }
  return names;
}

class HostileInput : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
  fs::path at(const std::string& name) const { return dir.path() / name; }
  void put(const std::string& name, const std::string& bytes) const { testsupport::writeFileBytes(at(name), bytes); }
  ProgramRun run(const std::vector<std::string>& args, const std::string& input = {},
                 const std::vector<std::string>& environment = {}) const {
    return runLobecad(args, dir.path(), input, environment);
  }
};

// ---- nothing raw reaches a terminal ----

TEST_F(HostileInput, FileNamesAndBytesAreEscapedInEveryHeader) {
  // A title-setting sequence, a UTF-8 CSI (U+009B) and a bare 8-bit one.
  const std::string name = std::string("\x1b]0;T\x07") + "\xc2\x9b" + "31m" + "\x9b" + "2J.INP";
  const std::string shown = "\\x1b]0;T\\x07\\xc2\\x9b31m\\x9b2J.INP";
  fs::copy_file(example("3EL20M.INP"), at(name));
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases{
      {"analyse", {"analyse", name, "-f", "14.2"}},
      {"analyse json", {"analyse", name, "-f", "14.2", "--format", "json"}},
      {"pattern", {"pattern", name, "-f", "14.2"}},
      {"report", {"report", name, "--start", "14", "--step", "0.1", "--points", "3", "--centre", "14.1"}},
      {"export", {"export", name, "--nec", "-f", "14.2"}},
      {"optimize", {"optimize", name, "--band", "14:14.3", "--max-evals", "20", "-o", "OUT.INP", "--force"}},
      {"compare", {"compare", name, "-f", "14.2"}},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run(c.args);
    if (r.exitCode == 5) continue;  // compare without nec2c
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    EXPECT_EQ(rawControls(r.out), "") << c.what;
    EXPECT_EQ(rawControls(r.err), "") << c.what;
    const bool json = c.args.back() == "json";
    // The report upper-cases the name as the screens do, before it is escaped.
    const std::string expected = json                    ? "\\u001b]0;T\\u0007\\u009b31m"
                                 : c.args[0] == "report" ? "\\x1b]0;T\\x07\\xc2\\x9b31M\\x9b2J.INP"
                                                         : shown;
    EXPECT_NE(r.out.find(expected), std::string::npos) << c.what << ":\n" << r.out;
  }
}

TEST_F(HostileInput, AnErrorMessageGoesOnPastANul) {
  put("IN.INP", std::string("\0\x9b\r\nM\r\n", 6));
  const ProgramRun r = run({"analyse", "IN.INP", "-f", "14"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "lobecad: IN.INP: element count \"\\x00\\x9b\" is not 2 to 20 (error 59)\n");
}

// ---- outputs ----

TEST_F(HostileInput, AnEmptyOutputNameIsAUsageError) {
  put("IN.INP", goodDesign);
  for (const char* command : {"analyse", "report", "pattern"}) {
    std::vector<std::string> args{command, "IN.INP", "-f", "14", "-o", ""};
    if (std::string(command) == "report")
      args = {command, "IN.INP", "--start", "14", "--step", "1", "--centre", "14", "-o", ""};
    const ProgramRun r = run(args);
    EXPECT_EQ(r.exitCode, 1) << command << ": " << r.err;
    EXPECT_NE(r.err.find("an empty file name"), std::string::npos) << r.err;
  }
}

TEST_F(HostileInput, ForceKeepsTheModeAndOwnerOfTheFileItReplaces) {
  put("IN.INP", goodDesign);
  put("OUT.TXT", "old\n");
  ASSERT_EQ(chmod(at("OUT.TXT").c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(at("OUT.TXT").c_str(), 4321, 4322), 0);
  }
  const ProgramRun r = run({"analyse", "IN.INP", "-f", "14", "-o", "OUT.TXT", "--force"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct stat info {};
  ASSERT_EQ(stat(at("OUT.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
  EXPECT_NE(testsupport::fileBytes(at("OUT.TXT")).find("FREQ"), std::string::npos);
}

TEST_F(HostileInput, ALinkToAFileStaysALinkAndALinkToADeviceIsWrittenThrough) {
  put("IN.INP", goodDesign);
  put("REAL.TXT", "old\n");
  fs::create_symlink("REAL.TXT", at("LINK.TXT"));
  fs::create_symlink("NEW.TXT", at("DANGLING.TXT"));
  fs::create_symlink("/dev/null", at("NULL.TXT"));
  EXPECT_EQ(run({"analyse", "IN.INP", "-f", "14", "-o", "LINK.TXT"}).exitCode, 1);  // the file it names exists
  EXPECT_EQ(run({"analyse", "IN.INP", "-f", "14", "-o", "LINK.TXT", "--force"}).exitCode, 0);
  EXPECT_EQ(run({"analyse", "IN.INP", "-f", "14", "-o", "DANGLING.TXT"}).exitCode, 0);
  EXPECT_EQ(run({"analyse", "IN.INP", "-f", "14", "-o", "NULL.TXT", "--force"}).exitCode, 0);
  for (const char* link : {"LINK.TXT", "DANGLING.TXT", "NULL.TXT"}) EXPECT_TRUE(fs::is_symlink(at(link))) << link;
  EXPECT_NE(testsupport::fileBytes(at("REAL.TXT")).find("FREQ"), std::string::npos);
  EXPECT_NE(testsupport::fileBytes(at("NEW.TXT")).find("FREQ"), std::string::npos);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>{});
}

// -o /dev/stdout, /dev/fd/1: the descriptor as the caller set it up.
TEST_F(HostileInput, NamedStandardOutputIsTheDescriptorWhateverItIs) {
  put("IN.INP", goodDesign);
  const std::string dirPath = dir.path().string();
  {  // a socket, as a supervisor or an editor's job runner hands over
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    const Launched p = launchLobecad({"analyse", "IN.INP", "-f", "14", "-o", "/dev/stdout"}, dirPath, [&] {
      dup2(sockets[0], 1);
      close(sockets[1]);
    });
    close(sockets[0]);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(sockets[1], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    close(sockets[1]);
    const int status = finish(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(got.find("FREQ (MHz)"), std::string::npos);
  }
  {  // a file the shell opened: written at its place, not refused as an existing file
    const std::string out = (dir.path() / "SHELL.TXT").string();
    const Launched p = launchLobecad({"analyse", "IN.INP", "-f", "14", "-o", "/dev/stdout"}, dirPath, [&] {
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
    });
    const int status = finish(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(testsupport::fileBytes(out).find("FREQ (MHz)"), std::string::npos);
  }
  {  // closed: an error, and no file put in the descriptor's place
    const std::string err = (dir.path() / "ERR").string();
    const Launched p = launchLobecad({"analyse", "IN.INP", "-f", "14", "-o", "/dev/fd/1"}, dirPath, [&] {
      const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      close(fd);
      close(1);
    });
    const int status = finish(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_EQ(testsupport::fileBytes(err), "lobecad: /dev/fd/1: standard output is closed (error 57)\n");
  }
}

// A disk that is full or a file-size limit: "no space" (61) as the screens
// say it, and no temporary file left.
TEST_F(HostileInput, AFullStandardOutputAndAFileSizeLimitAreNoSpace) {
  put("IN.INP", goodDesign);
  const std::string dirPath = dir.path().string();
  const std::string err = (dir.path() / "ERR").string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::function<void()> setUp;
    std::string line;
  };
  const auto errToFile = [err] {
    const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
  };
  const std::vector<Case> cases{
      {"full standard output",
       {"sweep", "IN.INP", "--start", "14", "--step", "0.01", "--points", "50"},
       [errToFile] {
         errToFile();
         const int fd = open("/dev/full", O_WRONLY);
         dup2(fd, 1);
       },
       "lobecad: standard output: No space left on device (error 61)\n"},
      {"file-size limit",
       {"sweep", "IN.INP", "--start", "14", "--step", "0.01", "--points", "500", "-o", "BIG.CSV"},
       [errToFile] {
         errToFile();
         const rlimit limit{4096, 4096};
         setrlimit(RLIMIT_FSIZE, &limit);
       },
       "lobecad: BIG.CSV: File too large (error 61)\n"},
  };
  for (const Case& c : cases) {
    const int status = finish(launchLobecad(c.args, dirPath, c.setUp));
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 4) << c.what;
    EXPECT_EQ(testsupport::fileBytes(err), c.line) << c.what;
  }
  EXPECT_FALSE(fs::exists(at("BIG.CSV")));
  EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>{});
}

// What a run killed with kill -9 left goes at the next run's start, by the
// one naming rule of the screens' saves; a live writer's file stays.
TEST_F(HostileInput, StaleTemporariesOfKilledRunsAreSweptAtStart) {
  put("IN.INP", goodDesign);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = ".lobecad-" + std::to_string(gone) + "-1.tmp";
  const std::string live = ".lobecad-" + std::to_string(getpid()) + "-1.tmp";
  put(stale, "half a table");
  put(live, "being written");
  const ProgramRun r = run({"analyse", "IN.INP", "-f", "14", "-o", "OUT.TXT"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(at(stale)));
  EXPECT_TRUE(fs::exists(at(live)));
}

// ---- work is never thrown away ----

class OptimizeStops : public HostileInput {
 protected:
  // optimize of a 16-element design for as long as 30 s, with something done
  // to it once it is at work; the wait status.
  int optimizeWith(const std::function<void(pid_t)>& meanwhile, const std::string& output = "OUT.INP") {
    const std::string out = at("TABLE").string();
    const std::string err = at("ERR").string();
    const Launched p = launchLobecad(
        {"optimize", example("16EL2M.INP"), "--band", "144:146", "--global", "--max-time", "30", "-o", output},
        dir.path().string(), [out, err] {
          dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
          dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        });
    // At work once it listens for SIGTERM, and a moment longer.
    EXPECT_TRUE(waitUntil(p.pid, [&] { return catchesSignal(p.pid, SIGTERM); }));
    usleep(300000);
    meanwhile(p.pid);
    return finish(p);
  }
  std::string err() const { return testsupport::fileBytes(at("ERR")); }
};

TEST_F(OptimizeStops, TermAndHupKeepTheBestDesignAsCtrlCDoes) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    fs::remove(at("OUT.INP"));
    const int status = optimizeWith([sig](pid_t pid) { kill(pid, sig); });
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig;
    EXPECT_EQ(WEXITSTATUS(status), 6) << err();
    EXPECT_NE(err().find(std::string("stopped by ") + (sig == SIGTERM ? "SIGTERM" : "SIGHUP") +
                         "; the best design so far is in OUT.INP"),
              std::string::npos)
        << err();
    engine::DesignTable loaded;
    formats::readDesignFile(testsupport::fileBytes(at("OUT.INP")), loaded);
    EXPECT_EQ(loaded.elementCount, 16);
  }
}

TEST_F(OptimizeStops, ADesignThatCannotBeWrittenGoesToStandardError) {
  struct Case {
    const char* what;
    std::string output;
    std::function<void()> meanwhile;
    int exitCode;
  };
  fs::create_directory(at("SUB"));
  const std::vector<Case> cases{
      {"folder removed", "SUB/OUT.INP", [&] { fs::remove(at("SUB")); }, 4},
      {"another run first", "RACE.INP", [&] { put("RACE.INP", "the other run's design"); }, 1},
  };
  for (const Case& c : cases) {
    const int status = optimizeWith(
        [&](pid_t pid) {
          c.meanwhile();
          kill(pid, SIGTERM);
        },
        c.output);
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.what << ": " << err();
    const std::string e = err();
    // The table, the reason, and the file's text, which reads back as the design.
    EXPECT_NE(e.find("BEFORE"), std::string::npos) << c.what;
    const auto intro = e.find(c.output + ": the optimized design could not be written; its file follows");
    ASSERT_NE(intro, std::string::npos) << c.what << ": " << e;
    const auto start = e.find('\n', intro) + 1;
    const auto end = e.rfind("lobecad: ");
    ASSERT_GT(end, start);
    engine::DesignTable rescued;
    formats::readDesignFile(e.substr(start, end - start), rescued);
    EXPECT_EQ(rescued.elementCount, 16) << c.what;
  }
  EXPECT_EQ(testsupport::fileBytes(at("RACE.INP")), "the other run's design");
}

// ---- inputs that are not regular files ----

TEST_F(HostileInput, APipeGivenAsAnInputIsRefusedAtOnceUnlessAskedFor) {
  put("IN.INP", goodDesign);
  ASSERT_EQ(mkfifo(at("PIPE.INP").c_str(), 0644), 0);
  const std::string dirPath = dir.path().string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"analyse", "PIPE.INP", "-f", "14"}, {"import", "PIPE.INP", "-o", "X.INP"}}) {
    const std::string err = at("ERR").string();
    const int status = finish(
        launchLobecad(args, dirPath, [err] { dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2); }), 10);
    ASSERT_NE(status, -1) << args[0] << " waited on the pipe";
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(testsupport::fileBytes(err),
              "lobecad: PIPE.INP: is not a regular file (a pipe, device or socket); - "
              "reads standard input (error 75)\n");
  }
  // What the user handed over as a stream is read: /dev/stdin and a shell's <(...).
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], goodDesign.data(), goodDesign.size()), static_cast<ssize_t>(goodDesign.size()));
  close(fds[1]);
  const std::string viaFd = "/dev/fd/" + std::to_string(fds[0]);
  const std::string out = at("OUT").string();
  const int status = finish(launchLobecad({"analyse", viaFd, "-f", "14"}, dirPath,
                                          [out] { dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1); }));
  close(fds[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(testsupport::fileBytes(out).find("2 element Yagi"), std::string::npos);
  const ProgramRun fromStdin = run({"analyse", "/dev/stdin", "-f", "14"}, goodDesign);
  EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
}

}  // namespace
}  // namespace lobecad::cli::testing
