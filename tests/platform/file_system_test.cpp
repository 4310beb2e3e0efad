/*
 * Runs drive-letter paths against a temporary folder tree on the host and compares both the
 * resulting files and the error codes. The fixture builds a small tree with mixed-case names, and
 * a FileSystem made from it resolves names without regard to case, lists designs and saves
 * atomically. Failures are turned into plain numbers so that tables can hold them beside
 * successes. Refused writes need an ordinary user, so that test drops root rights for its
 * duration. The printer, which appends lines to a host file, is checked last.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/runtime_error.h"
#include "platform/file_printer.h"
#include "test_folder.h"
#include "support/raises.h"
#include "support/file_bytes.h"

namespace lobecad::platform {
namespace {

namespace fs = std::filesystem;

using test::Folder;

// Missing parent folders are made first. The unnamed stream closes at the end of its statement, so
// the bytes can be read back on return.
void put(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Lets a table state the expected error as a number; 0 stands for an action that raises nothing.
int errorOf(const std::function<void()>& action) { return testsupport::raisedCode(action); }

// Permission checks do not apply to root, so a test that needs them runs as
// an ordinary user for its duration, owning the folder it works in.
class Unprivileged {
 public:
  // Ownership changes while the process is still root, then the group, then the user: once the
  // user id is dropped, the right to change the others is gone. A process that is not root needs
  // no switch and does not count as failed.
  explicit Unprivileged(const fs::path& folder) {
    if (::geteuid() != 0) return;
    // lchown changes a symbolic link itself, not the file it points to.
    for (auto& e : fs::recursive_directory_iterator(folder)) (void)::lchown(e.path().c_str(), user, user);
    if (::chown(folder.c_str(), user, user) != 0 || ::setegid(user) != 0 || ::seteuid(user) != 0) failed_ = true;
    switched_ = !failed_;
  }
  ~Unprivileged() {
    // Only the effective ids were changed, so root can be taken back; the user comes first because
    // restoring the group needs its rights.
    if (switched_) {
      (void)::seteuid(0);
      (void)::setegid(0);
    }
  }
  bool failed() const { return failed_; }

 private:
  static constexpr uid_t user = 65534;
  bool switched_ = false;
  bool failed_ = false;
};

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixed-case host names make the upper-case paths in the tests depend on a lookup that
    // ignores case.
    fs::create_directories(root() / "home" / "Ham" / "yagi");
    put(root() / "home" / "Ham" / "test.inp", "ham\r\n");
    put(root() / "home" / "notes.txt", "x");
  }
  const fs::path& root() const { return folder_.path(); }
  // Gives a separate object per call, so a change of directory in one does not carry over to the
  // next.
  FileSystem at(const fs::path& start) { return FileSystem(root(), start); }

  Folder folder_;
};

TEST_F(FileSystemTest, CurrentDirectoryIsDriveCAndTheUpperCasedTail) {
  EXPECT_EQ(at(root()).currentDirectory(), "C:\\");
  EXPECT_EQ(at(root() / "home" / "Ham").currentDirectory(), "C:\\HOME\\HAM");
  // A start outside the root cannot be named; the root is taken instead.
  EXPECT_EQ(at(root().parent_path()).currentDirectory(), "C:\\");
}

TEST_F(FileSystemTest, NamesThatAreNotAsciiAreShownInTheCodePageAndFoundAgain) {
  const fs::path umlauts = root() / "home" / "\u00fcn\u00ef";
  const fs::path kanji = root() / "\u65e5\u672c";
  put(umlauts / "beam.inp", "beam\r\n");
  put(kanji / "x.inp", "x\r\n");
  // Only the ASCII letter is upper-cased: n becomes N, while the codes for the accented small
  // letters stay as they are.
  EXPECT_EQ(at(umlauts).currentDirectory(), "C:\\HOME\\\x81N\x8B");
  EXPECT_EQ(at(kanji).currentDirectory(), "C:\\??");
  // What the title bar shows leads back to the folder, for a change of
  // directory, a listing and a load.
  FileSystem files = at(root());
  files.changeDirectory("C:\\HOME\\\x81N\x8B");
  EXPECT_EQ(files.currentDirectory(), "C:\\HOME\\\x81N\x8B");
  EXPECT_EQ(files.listDesignFiles("C:\\HOME\\\x81N\x8B"), std::vector<std::string>{"BEAM    .INP"});
  EXPECT_EQ(files.readFile("C:\\HOME\\\x81N\x8B\\BEAM.INP"), "beam\r\n");
  // Each question mark stands for a character without a code, so the shown name still finds the
  // folder. The leading backslash starts from the root, wherever the current directory is.
  EXPECT_EQ(files.readFile("\\??\\X.INP"), "x\r\n");
}

TEST_F(FileSystemTest, ChangeDirectoryResolvesCaseAndStaysBelowTheRoot) {
  struct Case {
    const char* entry;
    const char* result;  // current directory afterwards
    int error;
  };
  // Steps above the root stay at the root: from HOME\HAM the first two of four ".." reach it, the
  // others change nothing, and HOME is then entered from there. Another drive letter is a drive
  // that is not ready, while a digit is a bad name. A slash is refused although the host would
  // take it as a separator.
  const Case cases[] = {
      {"C:\\HOME\\HAM\\YAGI", "C:\\HOME\\HAM\\YAGI", 0},
      {"c:\\home\\ham", "C:\\HOME\\HAM", 0},
      {"\\HOME", "C:\\HOME", 0},
      {"YAGI", "C:\\HOME\\HAM\\YAGI", 0},
      {"C:\\", "C:\\", 0},
      {"..\\..", "C:\\", 0},
      {"..\\..\\..\\..\\HOME", "C:\\HOME", 0},
      {"C:\\..\\..", "C:\\", 0},
      {"C:\\HOME\\\\HAM\\.\\", "C:\\HOME\\HAM", 0},
      {"A:\\", "C:\\HOME\\HAM", core::errc::diskNotReady},
      {"d:", "C:\\HOME\\HAM", core::errc::diskNotReady},
      {"C:\\NOPE", "C:\\HOME\\HAM", core::errc::pathNotFound},
      {"C:\\HOME\\NOTES.TXT", "C:\\HOME\\HAM", core::errc::pathNotFound},
      {"C:\\HOME\\HAM/YAGI", "C:\\HOME\\HAM", core::errc::badFileName},
      {"1:\\", "C:\\HOME\\HAM", core::errc::badFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Starting afresh in HOME\HAM for each case shows that a refused change leaves the current
    // directory alone.
    FileSystem files = at(root() / "home" / "Ham");
    EXPECT_EQ(errorOf([&] { files.changeDirectory(c.entry); }), c.error);
    EXPECT_EQ(files.currentDirectory(), c.result);
  }
}

TEST_F(FileSystemTest, AnExactNameWinsOverOneThatDiffersInCase) {
  fs::create_directories(root() / "Data");
  fs::create_directories(root() / "DATA");
  FileSystem files = at(root());
  // X.INP does not exist, so hostPath must be able to name a file still to be created.
  EXPECT_EQ(files.hostPath("C:\\Data\\X.INP"), root() / "Data" / "X.INP");
  EXPECT_EQ(files.hostPath("C:\\DATA\\X.INP"), root() / "DATA" / "X.INP");
  // A new name keeps the case it was given.
  EXPECT_EQ(files.hostPath("\\HOME\\HAM\\NEW.INP"), root() / "home" / "Ham" / "NEW.INP");
  EXPECT_EQ(files.hostPath("\\HOME\\HAM\\TEST.INP"), root() / "home" / "Ham" / "test.inp");
}

TEST_F(FileSystemTest, ReadFileFindsNamesInAnyCaseAndMapsFailures) {
  FileSystem files = at(root() / "home");
  EXPECT_EQ(files.readFile("C:\\HOME\\HAM\\TEST.INP"), "ham\r\n");
  EXPECT_EQ(files.readFile("ham\\Test.Inp"), "ham\r\n");
  struct Case {
    const char* path;
    int error;
  };
  // A missing last part is a file not found, a missing folder before it a path not found, and a
  // folder read as a file an access error.
  const Case cases[] = {
      {"HAM\\MISSING.INP", core::errc::fileNotFound}, {"C:\\NOWHERE\\TEST.INP", core::errc::pathNotFound},
      {"C:\\HOME\\HAM", core::errc::pathFileAccess},  {"B:\\TEST.INP", core::errc::diskNotReady},
      {"HAM\\A/B.INP", core::errc::badFileName},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf([&] { files.readFile(c.path); }), c.error) << c.path;
  // The file holds 5 bytes, one more than the limit passed here, and is refused rather than cut
  // short.
  EXPECT_EQ(errorOf([&] { files.readFile("HAM\\TEST.INP", 4); }), core::errc::deviceIoError);
}

TEST_F(FileSystemTest, DesignFileListing) {
  const fs::path dir = root() / "list";
  // Only names with a base of one to eight characters and the .inp ending are wanted; nine
  // letters, a blank, a second dot or an empty base rule a file out. Beam.Inp and beam.INP come
  // out as one entry.
  for (const char* name : {"yagi.inp", "Beam.Inp", "ABCDEFGH.INP", "ABCDEFGHI.INP", "two words.inp", "a.b.inp", ".inp",
                           "notes.txt", "beam.INP", "x.inpx"})
    put(dir / name, "1");
  // The name fits, but a folder is not a design file.
  fs::create_directories(dir / "folder.inp");
  const std::vector<std::string> want = {"ABCDEFGH.INP", "BEAM    .INP", "YAGI    .INP"};
  EXPECT_EQ(at(root()).listDesignFiles("C:\\LIST"), want);
  // A folder without designs gives an empty list, unlike a folder that does not exist.
  EXPECT_TRUE(at(root()).listDesignFiles("C:\\HOME").empty());
  EXPECT_EQ(errorOf([&] { at(root()).listDesignFiles("C:\\NONE"); }), core::errc::pathNotFound);
}

TEST_F(FileSystemTest, ListingHoldsEveryNameSortedByName) {
  // Files are made in descending order, so a listing in order of creation would fail.
  for (int i = 104; i >= 1; --i) {
    char name[16];
    // The zero padding makes order by name equal order by number; F001 has four characters and is
    // listed with four blanks after it.
    std::snprintf(name, sizeof name, "F%03d.INP", i);
    put(root() / "many" / name, "1");
  }
  const std::vector<std::string> list = at(root()).listDesignFiles("\\MANY");
  ASSERT_EQ(list.size(), 104u);
  EXPECT_EQ(list.front(), "F001    .INP");
  EXPECT_EQ(list.back(), "F104    .INP");
}

TEST_F(FileSystemTest, AtomicWriteCreatesAndReplacesWithoutLeftovers) {
  FileSystem files = at(root() / "home" / "Ham");
  files.writeFileAtomically("NEW.INP", "one\r\n");
  EXPECT_EQ(testsupport::fileBytes(root() / "home" / "Ham" / "NEW.INP"), "one\r\n");
  files.writeFileAtomically("C:\\HOME\\HAM\\TEST.INP", "two\r\n");
  EXPECT_EQ(testsupport::fileBytes(root() / "home" / "Ham" / "test.inp"), "two\r\n");
  // On a host that ignores case, TEST.INP exists as another name for test.inp; only a second,
  // separate file counts as a failure.
  EXPECT_FALSE(fs::exists(root() / "home" / "Ham" / "TEST.INP") &&
               !fs::equivalent(root() / "home" / "Ham" / "TEST.INP", root() / "home" / "Ham" / "test.inp"));
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(root() / "home" / "Ham")) ++entries;
  EXPECT_EQ(entries, 3);  // yagi, test.inp, NEW.INP

  EXPECT_EQ(errorOf([&] { files.writeFileAtomically("\\NOWHERE\\X.INP", "x"); }), core::errc::pathNotFound);
  // YAGI resolves to the existing folder and cannot be replaced by a file, whereas the bare root
  // below has no file name at all.
  EXPECT_EQ(errorOf([&] { files.writeFileAtomically("YAGI", "x"); }), core::errc::pathFileAccess);
  EXPECT_EQ(errorOf([&] { files.writeFileAtomically("C:\\", "x"); }), core::errc::badFileName);
}

TEST_F(FileSystemTest, RefusedWritesLeaveTheOldFileAsItWas) {
  const fs::path ham = root() / "home" / "Ham";
  put(ham / "locked" / "OLD.INP", "old");
  put(ham / "LOCKED.INP", "kept");
  put(root() / "hidden" / "A.INP", "1");
  // Has to come after the files are made, so that they change owner too, and before the
  // permissions are set, which the new owner then does.
  Unprivileged user(root());
  if (user.failed()) GTEST_SKIP() << "cannot switch to an ordinary user";
  FileSystem files = at(ham);
  // Without write permission on the folder no new entry can be made in it, so the save has no
  // place for a temporary file.
  fs::permissions(ham / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Renaming over a file needs rights on its folder only, and this folder is writable. The refusal
  // must therefore come from looking at the target's own permission.
  fs::permissions(ham / "LOCKED.INP", fs::perms::owner_read);
  // Write and execute without read lets the folder be entered but not listed.
  fs::permissions(root() / "hidden", fs::perms::owner_write | fs::perms::owner_exec);

  EXPECT_EQ(errorOf([&] { files.writeFileAtomically("LOCKED\\OLD.INP", "new"); }), core::errc::permissionDenied);
  EXPECT_EQ(testsupport::fileBytes(ham / "locked" / "OLD.INP"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(ham / "locked"), fs::directory_iterator()), 1);
  EXPECT_EQ(errorOf([&] { files.writeFileAtomically("LOCKED.INP", "new"); }), core::errc::permissionDenied);
  EXPECT_EQ(testsupport::fileBytes(ham / "LOCKED.INP"), "kept");
  EXPECT_EQ(errorOf([&] { files.listDesignFiles("C:\\HIDDEN"); }), core::errc::pathFileAccess);
}

TEST(FileErrorCode, HostErrorsMapToTheProgramsCodes) {
  struct Case {
    int errnoValue;
    FileOperation op;
    int code;
  };
  // The operation decides where the host error alone is ambiguous: ENOENT is a missing file on a
  // read but a missing path while resolving, and EACCES differs between writing and listing.
  const Case cases[] = {
      {ENOENT, FileOperation::read, core::errc::fileNotFound},
      {ENOENT, FileOperation::resolve, core::errc::pathNotFound},
      {ENOTDIR, FileOperation::read, core::errc::pathNotFound},
      {EACCES, FileOperation::write, core::errc::permissionDenied},
      {EROFS, FileOperation::write, core::errc::permissionDenied},
      {EACCES, FileOperation::list, core::errc::pathFileAccess},
      {ENOSPC, FileOperation::write, core::errc::diskFull},
      {EDQUOT, FileOperation::write, core::errc::diskFull},
      {EIO, FileOperation::read, core::errc::deviceIoError},
      {ENAMETOOLONG, FileOperation::write, core::errc::badFileName},
      {EISDIR, FileOperation::read, core::errc::pathFileAccess},
      {EMFILE, FileOperation::read, core::errc::deviceIoError},
  };
  for (const Case& c : cases) EXPECT_EQ(fileErrorCode(c.errnoValue, c.op), c.code) << c.errnoValue;
}

TEST(FilePrinter, AppendsLinesWithCarriageReturnAndLineFeed) {
  Folder folder;
  const fs::path file = folder.path() / "LOBECAD.PRN";
  // Earlier content shows that the printer appends instead of truncating.
  put(file, "earlier\r\n");
  FilePrinter printer(file);
  printer.printLine("LOBECAD");
  printer.printLine("");
  EXPECT_EQ(testsupport::fileBytes(file), "earlier\r\nLOBECAD\r\n\r\n");
}

TEST(FilePrinter, AFileThatCannotBeWrittenIsAnError) {
  Folder folder;
  // Construction and printing are both inside the action, so the error may come from either.
  EXPECT_EQ(errorOf([&] { FilePrinter(folder.path() / "no" / "LOBECAD.PRN").printLine("x"); }),
            core::errc::deviceFault);
}

}  // namespace
}  // namespace lobecad::platform
