/*
 * Checks what readScreenConfig makes of KOLRZ.SCR: a foreground and background pair, and a notice
 * saying why a file was not used. Table rows are written into a fresh temporary directory, read
 * back through a FileSystem on that directory and compared. Rejected files keep the pair 14 on 1,
 * so those rows differ in the reason expected in the notice. Two single tests cover what the table
 * cannot express: a directory under the file's name, and a current directory that is not the root.
 */
#include "files/screen_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "headless/headless_platform.h"
#include "support/file_bytes.h"

namespace lobecad::files {
namespace {

struct ConfigCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no KOLRZ.SCR at all
  int fg;
  int bg;
  const char* noticePart;  // "" when the file must be used or skipped silently
};

class ScreenConfigTest : public testing::TestWithParam<ConfigCase> {};

TEST_P(ScreenConfigTest, ColoursAndNotice) {
  const ConfigCase& c = GetParam();
  headless::TempDirectory dir;
  // An absent value writes nothing, while an empty string writes a file of zero bytes. Missing and
  // Empty rest on this difference, as the first is silent and the second gives a notice.
  if (c.file) testsupport::writeFileBytes(dir.path() / "KOLRZ.SCR", *c.file);
  const platform::FileSystem files(dir.path(), dir.path());

  const ScreenConfig config = readScreenConfig(files);
  EXPECT_EQ(config.colors.fg, c.fg);
  EXPECT_EQ(config.colors.bg, c.bg);
  if (*c.noticePart == '\0') {
    EXPECT_EQ(config.notice, "");
  } else {
    EXPECT_NE(config.notice.find("KOLRZ.SCR not used: "), std::string::npos) << config.notice;
    EXPECT_NE(config.notice.find(c.noticePart), std::string::npos) << config.notice;
    EXPECT_LE(config.notice.size(), 78u);
  }
}

// Halves go to the even neighbour: 14.5 gives 14, but 15.5 gives 16. In the Invisible row 23 is 16
// + 7, so without the 16 the foreground equals background 7.
INSTANTIATE_TEST_SUITE_P(
    Files, ScreenConfigTest,
    testing::Values(ConfigCase{"FiveLines", "14\r\n1\r\n0\r\n0\r\n0\r\n", 14, 1, ""},
                    ConfigCase{"OneLineWithCommas", "7,0,0,0,0\r\n", 7, 0, ""},
                    ConfigCase{"LineFeedsAndBlanks", "  2 ,  4\n0\n0\n0", 2, 4, ""},
                    ConfigCase{"HalfRoundsToEvenDown", "14.5,1,0,0,0\r\n", 14, 1, ""},
                    ConfigCase{"HalfRoundsToEvenUpToBlink", "15.5,1,0,0,0\r\n", 16, 1, ""},
                    ConfigCase{"TextReadsAsZero", "ABC,1,0,0,0\r\n", 0, 1, ""},
                    ConfigCase{"Missing", std::nullopt, 14, 1, ""},
                    ConfigCase{"Empty", "", 14, 1, "fewer than five items"},
                    ConfigCase{"Short", "15,2,0,0\r\n", 14, 1, "fewer than five items"},
                    ConfigCase{"ForegroundTooHigh", "32,1,0,0,0\r\n", 14, 1, "foreground colour 32"},
                    ConfigCase{"ForegroundNegative", "-1,1,0,0,0\r\n", 14, 1, "foreground colour -1"},
                    ConfigCase{"ForegroundHuge", "99999999999999999999,1,0,0,0", 14, 1, "foreground colour"},
                    ConfigCase{"BackgroundTooHigh", "15,8,0,0,0\r\n", 14, 1, "background colour 8"},
                    ConfigCase{"Invisible", "23,7,0,0,0\r\n", 14, 1, "invisible"}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST(ScreenConfig, AFolderInPlaceOfTheFileIsNamedAsUnreadable) {
  headless::TempDirectory dir;
  std::filesystem::create_directory(dir.path() / "KOLRZ.SCR");
  const ScreenConfig config = readScreenConfig(platform::FileSystem(dir.path(), dir.path()));
  EXPECT_EQ(config.colors.fg, 14);
  EXPECT_EQ(config.colors.bg, 1);
  EXPECT_NE(config.notice.find("cannot be read"), std::string::npos) << config.notice;
}

TEST(ScreenConfig, ReadFromTheCurrentDirectory) {
  headless::TempDirectory dir;
  std::filesystem::create_directory(dir.path() / "WORK");
  testsupport::writeFileBytes(dir.path() / "KOLRZ.SCR", "2,3,0,0,0\r\n");
  // The two files differ in both numbers, so reading the root's copy would give 2 on 3 and fail.
  testsupport::writeFileBytes(dir.path() / "WORK" / "KOLRZ.SCR", "11,4,0,0,0\r\n");
  const ScreenConfig config = readScreenConfig(platform::FileSystem(dir.path(), dir.path() / "WORK"));
  EXPECT_EQ(config.colors.fg, 11);
  EXPECT_EQ(config.colors.bg, 4);
}

}  // namespace
}  // namespace lobecad::files
