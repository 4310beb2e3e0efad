// The host-file layer both fronts share: reads that never wait, writes that
// leave no temporary file even when a stop signal comes in the middle, and
// temporary folders that always go.
#include "platform/host_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/file_bytes.h"
#include "test_folder.h"

namespace lobecad::platform {
namespace {

namespace fs = std::filesystem;
using test::Folder;

// Looks for the name prefix of temporary files, in this folder only and not below it.
bool holdsTemporary(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".lobecad-")) return true;
  return false;
}

// Turns the expected failure into its step. A call that does not fail has already marked the test
// as failed, so the value returned then only completes the function.
HostStep stepOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const HostFileError& e) {
    return e.step();
  }
  ADD_FAILURE() << "no failure";
  return HostStep::open;
}

TEST(HostFile, ReadsRefuseWhatIsNotAFileWithoutWaiting) {
  const Folder folder;
  const fs::path file = folder.path() / "A.INP";
  const fs::path pipe = folder.path() / "PIPE";
  testsupport::writeFileBytes(file, "12345");
  // Opening a named pipe for reading normally blocks until a writer comes, and none does here, so
  // a read that waited would hang the test.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The limit is inclusive: 5 bytes pass with a limit of 5 and are too large with 4.
  EXPECT_EQ(readWholeFile(file, 5), "12345");
  EXPECT_EQ(stepOf([&] { readWholeFile(file, 4); }), HostStep::tooLarge);
  EXPECT_EQ(stepOf([&] { readWholeFile(folder.path(), 4); }), HostStep::isDirectory);
  EXPECT_EQ(stepOf([&] { readWholeFile(pipe, 4); }), HostStep::notRegular);
  EXPECT_EQ(stepOf([&] { readWholeFile(folder.path() / "NONE", 4); }), HostStep::open);
  // Asked for, a pipe is read to its end, and past the limit is still too large.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "stream", 6), 6);
  // The reader sees the end of the stream only when the last write end is closed; left open, the
  // read below would wait for more.
  close(fds[1]);
  const std::string named = "/dev/fd/" + std::to_string(fds[0]);
  EXPECT_EQ(namedDescriptor(named), fds[0]);
  EXPECT_EQ(readWholeFile(named, 100, NonRegular::read), "stream");
  close(fds[0]);
  EXPECT_EQ(namedDescriptor("/dev/stdout"), 1);
  // A descriptor needs a number after /dev/fd/, and /dev/null is a device that names no open
  // descriptor.
  EXPECT_EQ(namedDescriptor("/dev/fd/x"), std::nullopt);
  EXPECT_EQ(namedDescriptor("/dev/null"), std::nullopt);
}

// A stop signal while a large file is being written: the temporary file goes
// and the process ends by the signal, the target never half there.
TEST(HostFile, AStopSignalDuringAWriteRemovesTheTemporaryFile) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const Folder folder;
    bool caught = false;
    // The child may finish before the signal reaches it, so a missed attempt is repeated up to
    // five times.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      const pid_t child = fork();
      if (child == 0) {
        // Set up in the child only, so the test process keeps its own signal handling.
        removeTemporariesOnSignals();
        // 96 MiB makes the write last long enough for the parent to see the temporary file and
        // send the signal.
        const std::string bytes(std::size_t{96} << 20, 'x');
        writeFileAtomically(folder.path() / "BIG", bytes, Replace::yes);
        _exit(0);
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      int status = 0;
      // Polling ends when the temporary file appears, when the child has ended, or after 20
      // seconds, so the test cannot wait here for ever.
      while (!holdsTemporary(folder.path()) && waitpid(child, &status, WNOHANG) == 0 &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      kill(child, sig);
      waitpid(child, &status, 0);
      // A normal exit means the write was complete and says nothing about cleaning up, so only an
      // end by signal is judged.
      if (WIFSIGNALED(status)) {
        caught = true;
        // After its cleaning up the process must still die by the signal it got, so that its
        // parent sees the true cause.
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_FALSE(holdsTemporary(folder.path())) << "signal " << sig;
        EXPECT_FALSE(fs::exists(folder.path() / "BIG"));
      }
      // Clears a finished file before the next attempt; removing a name that is not there is no
      // error.
      fs::remove(folder.path() / "BIG");
    }
    if (!caught) GTEST_SKIP() << "every write was done before the signal came";
  }
}

TEST(HostFile, NoReplaceRefusesAnExistingNameAndLeavesNothing) {
  const Folder folder;
  const fs::path target = folder.path() / "A.TXT";
  writeFileAtomically(target, "first", Replace::no);
  // The failure has to be reported as an existing name, with the first content intact and no
  // temporary file left.
  EXPECT_EQ(stepOf([&] { writeFileAtomically(target, "second", Replace::no); }), HostStep::exists);
  EXPECT_EQ(testsupport::fileBytes(target), "first");
  EXPECT_FALSE(holdsTemporary(folder.path()));
}

TEST(HostFile, TemporaryFoldersGoEvenWhenShutAndSayWhyTheyCannotBeMade) {
  fs::path made;
  {
    const TemporaryFolder folder("lobecad-test");
    made = folder.path();
    fs::create_directories(made / "sub");
    testsupport::writeFileBytes(made / "sub" / "f", "x");
    // With no permissions an ordinary user can neither list the folder nor delete what is in it,
    // so the destructor has to open it first.
    fs::permissions(made / "sub", fs::perms::none);
  }
  EXPECT_FALSE(fs::exists(made));

  const char* old = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", "/nonexistent-lobecad-tmp", 1);
  try {
    const TemporaryFolder folder;
    ADD_FAILURE() << "made " << folder.path();
  } catch (const HostFileError& e) {
    EXPECT_EQ(e.step(), HostStep::makeFolder);
    // The message has to name the folder tried, the variable it came from and the system's own
    // reason.
    EXPECT_STREQ(e.what(),
                 "cannot make a temporary folder in /nonexistent-lobecad-tmp (TMPDIR): No such file or directory");
  }
  // A variable that was not set is removed again, as leaving it empty would be a different state
  // for later tests.
  if (old) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace lobecad::platform
