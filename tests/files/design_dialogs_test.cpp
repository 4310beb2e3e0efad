/*
 * Runs the save dialog SF6 and the load dialog LF5 against real files in a temporary drive C:. A
 * test lays out files, queues its keystrokes, runs the dialog once and then looks at the bytes on
 * disk, the session's file names, the screen rows and the beep count. Keys have to be queued
 * before the call, since the dialog reads them while it runs. An Enter at the first prompt accepts
 * the current directory, so most save scripts begin with one before the file name.
 */
#include "files/design_dialogs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <set>
#include <string>

#include "core/runtime_error.h"
#include "formats/design_file.h"
#include "file_fixture.h"

namespace lobecad::files {
namespace {

using filetest::FileSession;
using filetest::namesIn;

constexpr const char* esc = "\x1b";
constexpr const char* ctrlZ = "\x1a";

// The cells are laid out by column, then by element, in the order of designColumns. Elements count
// from 1, the array from 0: cells[0][2], "16", goes to element 3 in the first column.
engine::DesignTable threeElements() {
  engine::DesignTable d;
  d.elementCount = 3;
  d.unitCode = "E";
  const char* cells[3][3] = {{"17.5", "17", "16"}, {"0", "5", "10.5"}, {".875", ".875", ".875"}};
  for (std::size_t c = 0; c < 3; ++c)
    for (int e = 1; e <= 3; ++e) d.text(e, engine::designColumns.at(c)) = cells[c][e - 1];
  return d;
}

// Holds the bytes the dialog should write, made from the same design and the fixture's clock,
// because the file ends in a date. A test that changes the design afterwards would have to build
// expected again.
struct SaveSession : FileSession {
  SaveSession() {
    state.design = threeElements();
    expected = formats::writeDesignFile(state.design, clock.now());
  }
  // A design that was loaded from C:\WORK\<name>.
  void current(const std::string& name) {
    state.files.fileName = name;
    state.files.fullPath = "C:\\WORK\\" + name;
  }
  // The outcome shows in state and on disk. ended stays empty when SF6 throws, which tells an
  // error from either way of finishing.
  void save() {
    auto s = session;
    ended = SF6(s);
  }
  std::string expected;
  std::optional<DialogEnd> ended;
};

TEST(SaveDialog, NewDesignIntoAnEmptyDirectory) {
  SaveSession f;
  // The first Enter takes C:\WORK, then the name is typed in lower case and without extension, and
  // arrives on disk as NEW.INP.
  f.keys().type("\rnew\r");
  f.save();
  EXPECT_EQ(testsupport::fileBytes(f.folder("WORK") / "NEW.INP"), f.expected);
  EXPECT_EQ(f.state.files.fileName, "NEW.INP");
  EXPECT_EQ(f.state.files.fullPath, "C:\\WORK\\NEW.INP");
  EXPECT_EQ(f.state.files.currentDirectory, "C:\\WORK");
  EXPECT_EQ(f.ended, DialogEnd::done);
  EXPECT_EQ(f.beeps(), 0);
  EXPECT_EQ(f.row(1).substr(2, 10), " Save File");
  const std::string prompt = "Hit <RET> for current drive\\dir, or <CTRL> <Z> for new path ";
  EXPECT_EQ(f.row(3).substr(2, prompt.size()), prompt);
  EXPECT_EQ(f.row(6).substr(2, 17), "Filename? [.INP] ");
}

TEST(SaveDialog, TheCurrentFileIsRewrittenWithoutAsking) {
  // A bare Enter takes the offered name, and "test" spells out the same file in lower case.
  // Neither may lead to the question.
  for (const char* typed : {"\r", "test\r"}) {
    SaveSession f;
    testsupport::writeFileBytes(f.folder("WORK") / "TEST.INP", "old");
    f.current("TEST.INP");
    f.keys().type(std::string("\r") + typed);
    f.save();
    EXPECT_EQ(testsupport::fileBytes(f.folder("WORK") / "TEST.INP"), f.expected) << typed;
    EXPECT_EQ(f.beeps(), 0) << typed;
    EXPECT_EQ(f.row(6).substr(2, 38), "Filename [.INP], or <RET> for TEST.INP");
    EXPECT_EQ(f.row(20).find("Overwrite"), std::string::npos);
  }
}

TEST(SaveDialog, AnotherExistingNameAsksAndYesOverwrites) {
  SaveSession f;
  testsupport::writeFileBytes(f.folder("WORK") / "TEST.INP", "test");
  testsupport::writeFileBytes(f.folder("WORK") / "OTHER.INP", "other");
  f.current("TEST.INP");
  // The y needs no Enter after it.
  f.keys().type("\rother\ry");
  f.save();
  EXPECT_EQ(f.row(20).substr(21, 36), " File exists. . . Overwrite (Y/N) ? ");
  EXPECT_EQ(f.hp.screen.attrAt(20, 22), ui::attributeByte(1, 14));
  EXPECT_EQ(testsupport::fileBytes(f.folder("WORK") / "OTHER.INP"), f.expected);
  // The file that was current before keeps its contents; the session moves on to OTHER.INP.
  EXPECT_EQ(testsupport::fileBytes(f.folder("WORK") / "TEST.INP"), "test");
  EXPECT_EQ(f.state.files.fileName, "OTHER.INP");
  EXPECT_EQ(f.beeps(), 1);
}

TEST(SaveDialog, NoAtTheOverwriteQuestionAsksForTheNameAgain) {
  SaveSession f;
  testsupport::writeFileBytes(f.folder("WORK") / "OTHER.INP", "other");
  // The drive prefix is dropped before the check for an existing file, so "a:other" still meets
  // OTHER.INP in WORK and the n protects it.
  f.keys().type("\ra:other\rn");
  f.keys().type(std::string(esc) + esc);  // name prompt, then the directory prompt
  f.save();
  EXPECT_EQ(f.ended, DialogEnd::givenUp);
  EXPECT_EQ(testsupport::fileBytes(f.folder("WORK") / "OTHER.INP"), "other");
  EXPECT_EQ(f.state.files.fileName, "");
  EXPECT_EQ(f.beeps(), 1);
}

TEST(SaveDialog, ADrivePrefixIsDroppedFromTheName) {
  SaveSession f;
  f.keys().type("\ra:new\r");
  f.save();
  EXPECT_EQ(testsupport::fileBytes(f.folder("WORK") / "NEW.INP"), f.expected);
  EXPECT_EQ(f.state.files.fullPath, "C:\\WORK\\NEW.INP");
}

TEST(SaveDialog, EnterWithNoNameAtAllBeepsAndAsksAgain) {
  SaveSession f;
  // With no current file there is no name for the second Enter to take, so it beeps, and x answers
  // the repeated prompt.
  f.keys().type("\r\rx\r");
  f.save();
  EXPECT_EQ(f.beeps(), 1);
  EXPECT_EQ(namesIn(f.folder("WORK")), std::set<std::string>{"X.INP"});
}

TEST(SaveDialog, NamesThatWouldLeadElsewhereAreRefused) {
  // Each entry holds a path, has nothing left as a name, or carries an extension other than .INP.
  // It must cost one beep and leave the prompt open for "good".
  for (const char* bad : {"..", ".", "\\x", "/x", "..\\x", "a:", ":", ".inp", "a:b:c", "c:\\x", "ab.c"}) {
    SaveSession f;
    f.keys().type(std::string("\r") + bad + "\rgood\r");
    f.save();
    EXPECT_EQ(f.beeps(), 1) << bad;
    EXPECT_EQ(namesIn(f.folder("WORK")), std::set<std::string>{"GOOD.INP"}) << bad;
    // "..\x" from WORK would land in the root, so the root is checked too: it may hold nothing but
    // the fixture's three folders.
    EXPECT_EQ(namesIn(f.folder("")), (std::set<std::string>{"EMPTY", "OTHER", "WORK"})) << bad;
  }
}

TEST(SaveDialog, EscapeAtTheDirectoryPromptWritesNothing) {
  SaveSession f;
  f.keys().type(esc);
  f.save();
  EXPECT_EQ(f.ended, DialogEnd::givenUp);
  EXPECT_TRUE(namesIn(f.folder("WORK")).empty());
}

TEST(SaveDialog, CtrlZSavesIntoTheNewDirectory) {
  SaveSession f;
  f.keys().type(ctrlZ);
  // Once the new directory is entered the name prompt follows directly; no further Enter is needed
  // to confirm it.
  f.keys().type("\\other\rnew\r");
  f.save();
  EXPECT_EQ(testsupport::fileBytes(f.folder("OTHER") / "NEW.INP"), f.expected);
  EXPECT_EQ(f.state.files.fullPath, "C:\\OTHER\\NEW.INP");
  EXPECT_EQ(f.state.files.currentDirectory, "C:\\OTHER");
}

TEST(SaveDialog, TheCurrentNameInAnotherDirectoryIsAnotherFileAndAsks) {
  SaveSession f;
  testsupport::writeFileBytes(f.folder("OTHER") / "TEST.INP", "someone else's");
  f.current("TEST.INP");
  f.keys().type(ctrlZ);
  // The first Enter ends the path, the second takes the offered TEST.INP, and n declines. Being
  // the current file depends on the directory as well as the name, otherwise a stranger's file
  // would be replaced unasked.
  f.keys().type("\\OTHER\r\rn");
  f.keys().type(std::string(esc) + esc);
  f.save();
  EXPECT_EQ(f.beeps(), 1);
  EXPECT_EQ(testsupport::fileBytes(f.folder("OTHER") / "TEST.INP"), "someone else's");
}

TEST(SaveDialog, TheLastOfAHundredAndFourFilesIsProtectedToo) {
  SaveSession f;
  // Names run from F101 to F204, so the file typed below is the last one in the list.
  for (int i = 1; i <= 104; ++i)
    testsupport::writeFileBytes(f.folder("WORK") / ("F" + std::to_string(100 + i) + ".INP"), "kept");
  f.keys().type("\rf204\rn");
  f.keys().type(std::string(esc) + esc);
  f.save();
  EXPECT_EQ(f.state.files.fileList.size(), 104u);
  EXPECT_EQ(f.beeps(), 1);
  EXPECT_EQ(testsupport::fileBytes(f.folder("WORK") / "F204.INP"), "kept");
}

TEST(SaveDialog, ANameHeldByAFolderFailsAndLeavesTheFolder) {
  SaveSession f;
  std::filesystem::create_directory(f.folder("WORK") / "NEW.INP");
  // The y is there for an overwrite question; agreeing to it must not remove the folder.
  f.keys().type("\rnew\ry");
  EXPECT_THROW(f.save(), core::RuntimeError);
  EXPECT_TRUE(std::filesystem::is_directory(f.folder("WORK") / "NEW.INP"));
  EXPECT_EQ(namesIn(f.folder("WORK")), std::set<std::string>{"NEW.INP"});
}

// Writes fail past a file size limit whoever runs the test, root included.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, because SIGXFSZ by default ends the process;
  // ignored, it lets the write fail with an error. Just the soft limit is lowered, which an
  // ordinary user may raise again up to the hard one.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Both settings belong to the whole process, so they have to be put back before other tests
  // write files.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(SaveDialog, AFailedWriteRaisesTheErrorAndKeepsTheOldFile) {
  SaveSession f;
  const std::string old = " 2\r\nM\r\n1\r\n";
  testsupport::writeFileBytes(f.folder("WORK") / "TEST.INP", old);
  f.current("TEST.INP");
  f.keys().type("\r\r");
  int code = 0;
  {
    // The design needs more than 16 bytes: its first four lines alone take 17. The block lifts the
    // limit before the checks run.
    FileSizeLimit limit(16);
    try {
      f.save();
    } catch (const core::RuntimeError& e) {
      code = e.code();
    }
  }
  EXPECT_NE(code, 0);
  EXPECT_EQ(testsupport::fileBytes(f.folder("WORK") / "TEST.INP"), old);
  // No partial or temporary file may remain beside the old one.
  EXPECT_EQ(namesIn(f.folder("WORK")), std::set<std::string>{"TEST.INP"});
}

// Surrounding blanks and a drive prefix are removed and a missing .INP is added. Whatever cannot
// be reduced to a plain name gives nullopt rather than a repaired guess: "X.INPZ" is not cut to
// "X.INP".
TEST(TypedFileName, IsReducedToAPlainDesignFileName) {
  EXPECT_EQ(reducedFileName("TEST"), "TEST.INP");
  EXPECT_EQ(reducedFileName("TEST.INP"), "TEST.INP");
  EXPECT_EQ(reducedFileName("A:NEW"), "NEW.INP");
  EXPECT_EQ(reducedFileName("  AB  "), "AB.INP");
  EXPECT_EQ(reducedFileName("X.INPZ"), std::nullopt);
  EXPECT_EQ(reducedFileName("AB.C"), std::nullopt);
  EXPECT_EQ(reducedFileName("A:"), std::nullopt);
  EXPECT_EQ(reducedFileName("..\\X"), std::nullopt);
}

struct LoadSession : FileSession {
  // Writes the file as the program would, so the reader meets its own format.
  std::string put(const std::string& name, const engine::DesignTable& d) {
    const std::string bytes = formats::writeDesignFile(d, clock.now());
    testsupport::writeFileBytes(folder("WORK") / name, bytes);
    return bytes;
  }
  void load() {
    auto s = session;
    ended = LF5(s);
  }
  std::optional<DialogEnd> ended;
};

TEST(LoadDialog, PicksAndReadsTheFile) {
  LoadSession f;
  f.put("TEST.INP", threeElements());
  f.keys().type("\r");
  f.load();
  EXPECT_EQ(f.state.design.elementCount, 3);
  EXPECT_EQ(f.state.design.unitCode, "E");
  EXPECT_TRUE(f.state.design.sameCells(threeElements()));
  EXPECT_EQ(f.state.files.fileName, "TEST.INP");
  EXPECT_EQ(f.state.files.fullPath, "C:\\WORK\\TEST.INP");
  EXPECT_EQ(f.row(1).substr(2, 13), " Loading File");
}

TEST(LoadDialog, EscapeReadsNothing) {
  LoadSession f;
  f.put("TEST.INP", threeElements());
  f.keys().type(esc);
  f.load();
  EXPECT_EQ(f.ended, DialogEnd::givenUp);
  EXPECT_EQ(f.state.design.elementCount, 0);
}

TEST(LoadDialog, ARefusedOrShortFileChangesNeitherDesignNorFileName) {
  // The first file claims 99 elements and holds no cells; the second promises three elements but
  // ends after two cells. Reading must therefore be complete before the design or the file name is
  // replaced.
  for (const std::string& bytes : {std::string(" 99\r\nM\r\n"), std::string(" 3\r\nM\r\n1\r\n2\r\n")}) {
    LoadSession f;
    f.state.design = threeElements();
    testsupport::writeFileBytes(f.folder("WORK") / "BAD.INP", bytes);
    f.keys().type("\r");
    EXPECT_THROW(f.load(), core::RuntimeError);
    EXPECT_TRUE(f.state.design.sameCells(threeElements()));
    EXPECT_EQ(f.state.design.elementCount, 3);
    EXPECT_EQ(f.state.files.fileName, "");
    EXPECT_EQ(f.state.files.fullPath, "");
  }
}

}  // namespace
}  // namespace lobecad::files
