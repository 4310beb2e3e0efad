/*
 * Exercises the directory listing GD5 and the directory change CD7 with scripted keys. Both
 * receive drive and tail by reference and update them, and together these must spell the session's
 * currentDirectory. The platform's file system keeps a current directory of its own, so several
 * tests compare all of them after a change or a failure. The listing mode decides whether GD5
 * merely names the directory, lists its design files, or lets the user pick one, and from the
 * picker Ctrl+Z leads on to a directory change.
 */
#include "files/directory_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "file_fixture.h"
#include "platform/keyboard.h"
#include "support/raises.h"

namespace lobecad::files {
namespace {

using filetest::FileSession;

constexpr const char* esc = "\x1b";
constexpr const char* ctrlZ = "\x1a";

// The root's tail already ends in a backslash, so no second one may be put before the name;
// "\WORK" still needs it.
TEST(FilePath, OneBackslashInARootDirectory) {
  EXPECT_EQ(filePath("C:", "\\WORK", "TEST.INP"), "C:\\WORK\\TEST.INP");
  EXPECT_EQ(filePath("A:", "\\", "TEST.INP"), "A:\\TEST.INP");
}

TEST(DirectoryListing, DirModeNamesTheCurrentDirectoryAndShowsNothingOfIt) {
  FileSession f;
  // Cleared, and with drive and tail left empty, so that the values checked below can only come
  // from the call.
  f.state.files.currentDirectory.clear();
  auto s = f.session;
  std::string tail;
  std::string drive;
  GD5(s, ListingMode::currentDirectory, tail, drive);
  EXPECT_EQ(drive, "C:");
  EXPECT_EQ(tail, "\\WORK");
  EXPECT_EQ(f.state.files.currentDirectory, "C:\\WORK");
}

TEST(DirectoryListing, SaveModeListsTheDesignFilesAndAcceptsAnEmptyDirectory) {
  FileSession f("EMPTY");
  auto s = f.session;
  std::string tail;
  std::string drive = "C:";
  // An empty directory is a normal result here, since a first file may be about to be saved into
  // it. In pick mode the same directory raises fileNotFound.
  GD5(s, ListingMode::files, tail, drive);
  EXPECT_TRUE(f.state.files.fileList.empty());
  EXPECT_EQ(tail, "\\EMPTY");

  testsupport::writeFileBytes(f.folder("EMPTY") / "beam.inp", "x");
  testsupport::writeFileBytes(f.folder("EMPTY") / "NOTES.TXT", "x");
  // The second call must read the directory afresh. It leaves out NOTES.TXT and gives beam.inp in
  // upper case, with the name padded to eight characters.
  const DialogEnd end = GD5(s, ListingMode::files, tail, drive);
  EXPECT_EQ(f.state.files.fileList, std::vector<std::string>{"BEAM    .INP"});
  EXPECT_EQ(end, DialogEnd::done);
}

TEST(FilePicker, SevenFilesShowSixAtATimeAndThePickNamesTheFile) {
  FileSession f;
  for (const char* n : {"A", "B", "C", "D", "E", "F", "G"})
    testsupport::writeFileBytes(f.folder("WORK") / (std::string(n) + ".INP"), "x");
  // The bar starts on A, so two steps down reach C.
  f.keys().pressExtended(platform::keys::down);
  f.keys().pressExtended(platform::keys::down);
  f.keys().type("\r");
  auto s = f.session;
  std::string tail;
  std::string drive = "C:";
  const DialogEnd end = GD5(s, ListingMode::pick, tail, drive);

  EXPECT_EQ(f.row(1).substr(2, 20), "Select from  7 files");
  const std::string prompt = "Select Desired file, or <CTRL> <Z> to Change Drive/Directory ";
  EXPECT_EQ(f.row(4).substr(2, prompt.size()), prompt);
  const std::string screen = f.hp.screenText();
  EXPECT_NE(screen.find("   FILES   "), std::string::npos);
  // The window shows A to F and has not scrolled, so G stays out of sight although the count says
  // seven.
  EXPECT_NE(screen.find("F       .INP"), std::string::npos);
  EXPECT_EQ(screen.find("G       .INP"), std::string::npos);
  // The list holds "C" padded to eight characters before .INP; the padding has to go before the
  // name is used as a path.
  EXPECT_EQ(f.state.files.fileName, "C.INP");
  EXPECT_EQ(f.state.files.fullPath, "C:\\WORK\\C.INP");
  EXPECT_EQ(end, DialogEnd::done);
}

TEST(FilePicker, AFileInTheRootGetsOneBackslash) {
  FileSession f("");
  testsupport::writeFileBytes(f.folder("") / "TEST.INP", "x");
  f.keys().type("\r");
  auto s = f.session;
  std::string tail;
  std::string drive = "C:";
  GD5(s, ListingMode::pick, tail, drive);
  EXPECT_EQ(f.state.files.fileName, "TEST.INP");
  EXPECT_EQ(f.state.files.fullPath, "C:\\TEST.INP");
}

TEST(FilePicker, AnEmptyDirectoryIsFileNotFound) {
  FileSession f("EMPTY");
  auto s = f.session;
  std::string tail;
  std::string drive = "C:";
  EXPECT_RAISES(GD5(s, ListingMode::pick, tail, drive), core::errc::fileNotFound);
}

TEST(FilePicker, CtrlZToAnotherDirectoryListsItAgain) {
  FileSession f;
  testsupport::writeFileBytes(f.folder("WORK") / "TEST.INP", "x");
  testsupport::writeFileBytes(f.folder("OTHER") / "ZED.INP", "x");
  // Three inputs in turn: Ctrl+Z leaves the list, the path answers the directory prompt, and the
  // last Enter picks from the new list. ZED.INP can be picked only if the list was read again.
  f.keys().type(ctrlZ);
  f.keys().type("\\other\r");
  f.keys().type("\r");
  auto s = f.session;
  std::string tail;
  std::string drive = "C:";
  GD5(s, ListingMode::pick, tail, drive);
  EXPECT_EQ(f.state.files.fileName, "ZED.INP");
  EXPECT_EQ(f.state.files.fullPath, "C:\\OTHER\\ZED.INP");
  EXPECT_EQ(f.state.files.currentDirectory, "C:\\OTHER");
  EXPECT_EQ(f.row(1).substr(2, 20), "Select from  1 files");
  // The platform's own directory has to follow the session's, or a relative access would still go
  // to WORK.
  EXPECT_EQ(f.hp.files.currentDirectory(), "C:\\OTHER");
}

TEST(FilePicker, CtrlZThenEscapeAbandonsTheLoadInTheListedDirectory) {
  FileSession f;
  testsupport::writeFileBytes(f.folder("WORK") / "TEST.INP", "x");
  // A name from an earlier load, so the test can tell whether giving up clears it.
  f.state.files.fileName = "OLD.INP";
  f.state.files.fullPath = "C:\\WORK\\OLD.INP";
  f.keys().type(ctrlZ);
  // One Escape ends both the directory prompt and the picker; it does not lead back to the list.
  f.keys().type(esc);
  auto s = f.session;
  std::string tail;
  std::string drive = "C:";
  const DialogEnd end = GD5(s, ListingMode::pick, tail, drive);
  EXPECT_EQ(end, DialogEnd::givenUp);
  // The old name is dropped, while the directory stays as it was on both sides.
  EXPECT_EQ(f.state.files.fileName, "");
  EXPECT_EQ(f.state.files.fullPath, "");
  EXPECT_EQ(f.state.files.currentDirectory, "C:\\WORK");
  EXPECT_EQ(f.hp.files.currentDirectory(), "C:\\WORK");
}

TEST(FilePicker, EscapeGivesUp) {
  FileSession f;
  testsupport::writeFileBytes(f.folder("WORK") / "TEST.INP", "x");
  f.keys().type(esc);
  auto s = f.session;
  std::string tail;
  std::string drive = "C:";
  const DialogEnd end = GD5(s, ListingMode::pick, tail, drive);
  EXPECT_EQ(end, DialogEnd::givenUp);
  EXPECT_EQ(f.state.files.fileName, "");
}

// One line typed into CD7 and what it must leave behind. Where errorCode is not 0 the call throws
// and returns nothing, so end is not compared and its value in the table has no meaning.
struct DirectoryCase {
  const char* name;
  std::string keys;
  DialogEnd end;          // how CD7 ended
  std::string directory;  // currentDirectory afterwards
  int beeps;
  int errorCode;  // 0: none
};

class DirectoryChange : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryChange, ClassifiesTheEntry) {
  const DirectoryCase& c = GetParam();
  FileSession f;
  // WORK\OLD is needed by the case that enters a path with a trailing backslash.
  std::filesystem::create_directories(f.folder("WORK") / "OLD");
  f.keys().type(c.keys);
  auto s = f.session;
  std::string drive = "C:";
  std::string tail = "\\WORK";
  // Declared outside the lambda so that the result survives it; it keeps this value when CD7
  // throws.
  DialogEnd end = DialogEnd::done;
  const int code = testsupport::raisedCode([&] { end = CD7(s, drive, tail); });
  EXPECT_EQ(code, c.errorCode);
  if (code == 0) {
    EXPECT_EQ(end, c.end);
  }
  // These checks run after an error too: a failed change must leave the session, the platform and
  // the caller's drive and tail at the old directory together.
  EXPECT_EQ(f.state.files.currentDirectory, c.directory);
  EXPECT_EQ(f.hp.files.currentDirectory(), c.directory);
  EXPECT_EQ(drive + tail, c.directory);
  EXPECT_EQ(f.beeps(), c.beeps);
}

// The entry's form decides. "A:" alone means that drive's root, which is not ready as the fixture
// has just C:. "\OTHER" is taken on the current drive. "WORK", with neither colon nor backslash,
// costs a beep and a second prompt, which "\OTHER" then answers. "C:WORK" has the colon but no
// backslash and is accepted without changing anything.
INSTANTIATE_TEST_SUITE_P(
    Files, DirectoryChange,
    testing::Values(
        DirectoryCase{"DriveAloneIsItsRootAndNotReady", "A:\r", DialogEnd::done, "C:\\WORK", 0,
                      core::errc::diskNotReady},
        DirectoryCase{"FullSpecificationOnAnotherDrive", "a:\\work\r", DialogEnd::done, "C:\\WORK", 0,
                      core::errc::diskNotReady},
        DirectoryCase{"FullSpecification", "c:\\other\r", DialogEnd::done, "C:\\OTHER", 0, 0},
        DirectoryCase{"TrailingBackslashIsTidied", "C:\\WORK\\OLD\\\r", DialogEnd::done, "C:\\WORK\\OLD", 0, 0},
        DirectoryCase{"PathOnTheCurrentDrive", "\\OTHER\r", DialogEnd::done, "C:\\OTHER", 0, 0},
        DirectoryCase{"Root", "\\\r", DialogEnd::done, "C:\\", 0, 0},
        DirectoryCase{"NoColonNoBackslashBeepsAndAsksAgain", "WORK\r\\OTHER\r", DialogEnd::done, "C:\\OTHER", 1, 0},
        DirectoryCase{"DriveWithoutBackslashChangesNothing", "C:WORK\r", DialogEnd::done, "C:\\WORK", 0, 0},
        DirectoryCase{"MissingDirectoryIsPathNotFound", "\\NOPE\r", DialogEnd::done, "C:\\WORK", 0,
                      core::errc::pathNotFound},
        DirectoryCase{"EnterKeepsTheDirectory", "\r", DialogEnd::done, "C:\\WORK", 0, 0},
        DirectoryCase{"EscapeKeepsTheDirectory", "\x1b", DialogEnd::givenUp, "C:\\WORK", 0, 0}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

// Folder names that are not ASCII are typed back as the title bar shows them:
// code-page characters, and "?" for one the code page lacks.
TEST(DirectoryChange, ANameThatIsNotAsciiIsTypedAsShown) {
  // The typed form has to find the real folder. In the first case the plain n is shown as N while
  // the accented letters keep their case; in the second, two characters become two question marks.
  const struct {
    const char* folder;  // UTF-8, below WORK
    const char* typed;   // code page 437
    const char* shown;
  } cases[] = {
      {"\u00fcn\u00ef", "\\WORK\\\x81N\x8B\r", "C:\\WORK\\\x81N\x8B"},
      {"\u65e5\u672c", "C:\\WORK\\??\r", "C:\\WORK\\??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    FileSession f;
    std::filesystem::create_directories(f.folder("WORK") / c.folder);
    f.keys().type(c.typed);
    auto s = f.session;
    std::string drive = "C:";
    std::string tail = "\\WORK";
    EXPECT_EQ(CD7(s, drive, tail), DialogEnd::done);
    EXPECT_EQ(f.state.files.currentDirectory, c.shown);
    EXPECT_EQ(f.beeps(), 0);
  }
}

TEST(DirectoryChange, ClearsRowsThreeToTwentyFourAfterAChange) {
  FileSession f;
  // Leaves text in the area that the change has to wipe.
  f.hp.screen.locate(10, 5);
  f.hp.screen.print("old text");
  f.keys().type("\\OTHER\r");
  auto s = f.session;
  std::string drive = "C:";
  std::string tail = "\\WORK";
  EXPECT_EQ(CD7(s, drive, tail), DialogEnd::done);
  // The comparison starts at index 1 and takes 78 characters, so the row's first column is left
  // out.
  for (int r = 3; r <= 24; ++r) EXPECT_EQ(f.row(r).substr(1, 78), std::string(78, ' ')) << r;
}

}  // namespace
}  // namespace lobecad::files
