// A save killed at any moment leaves the previous file or the new one, whole;
// the temporary files such kills leave behind go with the next save.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "test_folder.h"
#include "support/file_bytes.h"

namespace lobecad::platform {
namespace {

namespace fs = std::filesystem;

using test::Folder;

// A set makes comparisons independent of the order in which the directory is read, which is
// unspecified.
std::set<std::string> names(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// Several megabytes that differ from each other all the way through.
std::string bigContent(char seed, std::size_t size) {
  // The i / 4096 term shifts the pattern by one letter per 4096 bytes, so neighbouring blocks
  // differ. Seeds 'a' (97) and 'q' (113) are 16 apart, not a multiple of 26, so the two contents
  // differ at each position: the first bytes are 'T' and 'J'.
  std::string s(size, ' ');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('A' + (seed + i * 7 + i / 4096) % 26);
  return s;
}

// A process id that no process holds: a child that has ended and been reaped.
pid_t deadPid() {
  const pid_t pid = fork();
  // _exit skips the exit handlers and stream buffers inherited from the test process, which would
  // otherwise run or be flushed twice.
  if (pid == 0) _exit(0);
  // Until it is reaped, an ended child still holds its process id and would look alive.
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(AtomicSave, AKillInTheMiddleLeavesTheOldFileOrTheNewOneWhole) {
  Folder folder;
  const fs::path target = folder.path() / "BIG.INP";
  const std::string old = " 3\r\nE\r\n17.5\r\n";
  const std::string first = bigContent('a', 4u << 20);
  const std::string second = bigContent('q', (5u << 20) + 123);
  testsupport::writeFileBytes(target, old);

  std::mt19937 random(20261222);
  // A delay near zero can kill the child before its first save is done, which is why the old
  // content stays acceptable.
  std::uniform_int_distribution<int> delayMicros(0, 30000);
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        FileSystem files(folder.path(), folder.path());
        // Saving without end keeps the child busy whenever the kill comes; only an exception leads
        // out of the loop.
        for (;;) {
          files.writeFileAtomically("C:\\BIG.INP", first);
          files.writeFileAtomically("C:\\BIG.INP", second);
        }
      } catch (...) {
      }
      // Reached only after an exception. The normal exit makes the WIFSIGNALED check in the parent
      // fail.
      _exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Once the child is reaped nothing writes to the folder any more, so the target can be read at
    // rest.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

    const std::string now = testsupport::fileBytes(target);
    // Comparing inside ASSERT_TRUE keeps megabytes of content out of a failure message.
    ASSERT_TRUE(now == old || now == first || now == second)
        << "round " << round << ": " << now.size() << " bytes, neither the old file nor a new one";
  }

  FileSystem files(folder.path(), folder.path());
  // One undisturbed save has to clear whatever the killed writers of up to 40 rounds left.
  files.writeFileAtomically("C:\\BIG.INP", old);
  EXPECT_EQ(testsupport::fileBytes(target), old);
  EXPECT_EQ(names(folder.path()), std::set<std::string>{"BIG.INP"});
}

TEST(AtomicSave, RemovesOnlyTheTemporaryFilesOfWritersThatAreGone) {
  Folder folder;
  const std::string dead = std::to_string(deadPid());
  const std::string live = std::to_string(getpid());
  struct Entry {
    std::string name;
    enum { file, folder, link } kind;
    bool removed;
  };
  // Only a regular file named .lobecad-, digits, a hyphen, digits and .tmp goes, and only if the
  // process is gone. Near misses stay: a longer ending, no leading dot, a missing number, a letter
  // before the id, or a folder or link under a fitting name.
  const Entry entries[] = {
      {".lobecad-" + dead + "-1.tmp", Entry::file, true},    {".lobecad-" + dead + "-27.tmp", Entry::file, true},
      {".lobecad-" + live + "-1.tmp", Entry::file, false},  // a save still running
      {".lobecad-" + dead + "-2.tmp", Entry::folder, false}, {".lobecad-" + dead + "-3.tmp", Entry::link, false},
      {".lobecad-" + dead + "-1.tmpx", Entry::file, false},  {"lobecad-" + dead + "-1.tmp", Entry::file, false},
      {".lobecad-" + dead + ".tmp", Entry::file, false},     {".lobecad--1.tmp", Entry::file, false},
      {".lobecad-x" + dead + "-1.tmp", Entry::file, false},  {"TEST.INP", Entry::file, false},
  };
  // Target of the symbolic link below; its bytes show at the end that the link was not followed.
  testsupport::writeFileBytes(folder.path() / "elsewhere", "kept");
  for (const Entry& e : entries) {
    const fs::path p = folder.path() / e.name;
    if (e.kind == Entry::file) testsupport::writeFileBytes(p, "partial");
    if (e.kind == Entry::folder) fs::create_directory(p);
    if (e.kind == Entry::link) fs::create_symlink(folder.path() / "elsewhere", p);
  }

  FileSystem files(folder.path(), folder.path());
  files.writeFileAtomically("C:\\NEW.INP", "new\r\n");

  const std::set<std::string> left = names(folder.path());
  // Comparing absence with the flag checks both directions, leftovers that should be gone and
  // files that should remain.
  for (const Entry& e : entries) EXPECT_EQ(left.count(e.name) == 0, e.removed) << e.name;
  EXPECT_EQ(left.count("NEW.INP"), 1u);
  EXPECT_EQ(testsupport::fileBytes(folder.path() / "elsewhere"), "kept");
}

}  // namespace
}  // namespace lobecad::platform
