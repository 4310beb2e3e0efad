// The save sequence around SF6: the saved-as notice and the cancelled save.
#include <filesystem>
#include <string>

#include "flow/screens.h"
#include "flow_fixture.h"

namespace lobecad::flow::test {
namespace {

// Holds a complete two-element design. The tests send keys through the directory and file name
// prompts and then read the notice from the clock's snapshots, as it is gone from the live screen
// at the end.
class SaveSequenceTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    state.colors = {fg, bg};
    auto& d = state.design;
    d.elementCount = 2;
    d.unitSystem = engine::UnitSystem::feetInches;
    d.unitCode = "E";
    for (int e = 1; e <= 2; ++e) {
      d.text(e, engine::DesignColumn::length) = "17";
      d.text(e, engine::DesignColumn::spacing) = e == 1 ? "0" : "5";
      d.text(e, engine::DesignColumn::diameter) = ".875";
    }
  }
  // Makes a directory below drive C: current.
  void enterDirectory(const std::string& name) {
    // The directory must exist on disk before the emulated drive can change to it.
    std::filesystem::create_directory(dir.path() / name);
    hp.files.changeDirectory("C:\\" + name);
    // The session state has its own record of the current directory, which has to follow the
    // change made on the drive.
    state.files.currentDirectory = hp.files.currentDirectory();
  }
  // Null when no timed wait showed the notice; the cancelled save relies on that.
  const platform::TextScreen* shotWithNotice() const { return clock.firstShowing(23, "File Saved as"); }
};

TEST_F(SaveSequenceTest, NoticeIsCentredOnRowTwentyThreeThenTheMenuFollows) {
  enterDirectory("WORK");
  play({
      {"<Enter>", "Filename? [.INP]"},  // the current drive and directory
      {"TEST<Enter>", "Select Option"},
  });
  EXPECT_EQ(runSaveSequence(session), FlowPoint::mainMenu);
  EXPECT_TRUE(stepsShown());
  const platform::TextScreen* shot = shotWithNotice();
  ASSERT_NE(shot, nullptr);
  // The notice is 34 wide, and (80 - 34) / 2 gives column 23.
  EXPECT_EQ(text(*shot, 23, 23, 34), "  File Saved as C:\\WORK\\TEST.INP  ");
  EXPECT_TRUE(attrs(*shot, 23, 23, 34, reversed));
  EXPECT_EQ(text(*shot, 23, 22, 1), " ");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "WORK" / "TEST.INP"));
  EXPECT_EQ(text(23, 2, 78), std::string(78, ' '));
  EXPECT_EQ(text(1, 3, 14), " Select Option");
  EXPECT_EQ(text(25, 60, 14), "File: TEST.INP");
}

TEST_F(SaveSequenceTest, ADeepPathIsCutOnItsLeftAndTheNoticeStaysInTheFrame) {
  // The full path would be 3 + 60 + 9 = 72 characters, and the notice around it 90, more than the
  // 78 inside the frame.
  const std::string deep(60, 'D');
  enterDirectory(deep);
  type("\rTEST\r");
  EXPECT_EQ(runSaveSequence(session), FlowPoint::mainMenu);
  const platform::TextScreen* shot = shotWithNotice();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(text(*shot, 23, 1, 1), "\xB3");
  // Cut down, it is 16 + 3 + 47 + 9 + 2 = 77 wide and ends at column 78. The file name at the
  // right end stays whole.
  EXPECT_EQ(text(*shot, 23, 2, 77), "  File Saved as ..." + std::string(47, 'D') + "\\TEST.INP  ");
  EXPECT_EQ(text(*shot, 23, 80, 1), "\xB3");
  // A notice that ran past the edge would continue on the next row.
  EXPECT_EQ(shot->rowText(24).find("TEST.INP"), std::string::npos);
  // Shortening affects the notice alone; the file still goes to the full path.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / deep / "TEST.INP"));
}

TEST_F(SaveSequenceTest, CancelledSaveGoesBackToTheMenuWithTheStatusBar) {
  state.files.fileName = "OLD.INP";
  // Escape at the first prompt gives up the save, and the old file name stays in force.
  type("\x1b");
  EXPECT_EQ(runSaveSequence(session), FlowPoint::mainMenu);
  EXPECT_EQ(shotWithNotice(), nullptr);
  EXPECT_EQ(text(25, 60, 13), "File: OLD.INP");
  EXPECT_EQ(state.files.fileName, "OLD.INP");
}

}  // namespace
}  // namespace lobecad::flow::test
