/*
 * Checks the top row that TL4 draws: a bar at each end, the title on the left and the current
 * directory on the right, ending in column 78. Each case draws on a new screen and reads row 1
 * back as a string. Index 0 is column 1, so index 77 holds the last directory character and index
 * 78 the blank before the bar.
 */
#include "ui/title_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_screen.h"
#include "ui/screen_colors.h"

namespace lobecad::ui {
namespace {

// The cast matters where char is signed: row[0] is then negative and would never equal a plain int
// 179.
constexpr char bar = static_cast<char>(179);

TEST(TitleBar, TitleLeftDirectoryEndingInColumn78InReverseVideo) {
  platform::TextScreen screen;
  TL4(screen, " Save File", "C:\\WORK", ui::ScreenColors{14, 1});

  const std::string row = screen.rowText(1);
  EXPECT_EQ(row[0], bar);
  EXPECT_EQ(row[79], bar);
  EXPECT_EQ(row.substr(2, 10), " Save File");
  EXPECT_EQ(row.substr(51, 27), "Current Directory : C:\\WORK");
  EXPECT_EQ(row.substr(1, 1) + row.substr(12, 39) + row.substr(78, 1), std::string(41, ' '));
  // Reverse video passes the colour pair swapped, 1 before 14.
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(screen.attrAt(1, col), ui::attributeByte(1, 14)) << col;
  EXPECT_EQ(screen.foreground(), 14);
  EXPECT_EQ(screen.background(), 1);
}

TEST(TitleBar, DirectoryTooLongForTheBarKeepsItsLastPartAndTheBars) {
  platform::TextScreen screen;
  const std::string deep = "C:\\" + std::string(60, 'A') + "\\PROJECTS\\YAGI";
  TL4(screen, " Load Files", deep, ui::ScreenColors{14, 1});

  const std::string row = screen.rowText(1);
  EXPECT_EQ(row[0], bar);
  EXPECT_EQ(row[79], bar);
  EXPECT_EQ(row[78], ' ');
  EXPECT_EQ(row.substr(78 - 14, 14), "\\PROJECTS\\YAGI");
  EXPECT_EQ(row.substr(2, 12), " Load Files ");
}

TEST(TitleBar, ALongDirectoryIsCutOnItsLeftAndLeavesTheTitleAndTheLabel) {
  struct Case {
    std::string title;
    std::string directory;
    std::string right;  // what ends in column 78
  };
  const std::string tail18 = "C:\\HOME\\HAM\\YAGIS";  // 18 characters: it all fits
  // The title and label stay whole and the directory gets what is left. A 19-character title
  // leaves 78 - 2 - 19 - 1 = 56 cells; the label takes 20 and the dots 3, so 33 characters remain.
  const Case cases[] = {
      {" Welcome to LOBECAD", tail18, "Current Directory : " + tail18},
      {" Welcome to LOBECAD", "C:\\" + std::string(60, 'D'), "Current Directory : ..." + std::string(33, 'D')},
      {"Select from  104 files", "C:\\" + std::string(70, 'B') + "\\LAST",
       "Current Directory : ..." + std::string(25, 'B') + "\\LAST"},
      {" Set VSWR Frequencies", "C:\\" + std::string(200, 'C'), "Current Directory : ..." + std::string(31, 'C')},
  };
  for (const Case& c : cases) {
    platform::TextScreen screen;
    TL4(screen, c.title, c.directory, ui::ScreenColors{14, 1});
    const std::string row = screen.rowText(1);
    EXPECT_EQ(row.substr(2, c.title.size() + 1), c.title + " ") << row;
    EXPECT_EQ(row.substr(78 - c.right.size(), c.right.size()), c.right) << row;
    EXPECT_EQ(row[78], ' ');
    EXPECT_EQ(row[79], bar);
  }
}

}  // namespace
}  // namespace lobecad::ui
