// The notice of a terminal smaller than 80 x 25 must be readable on that
// terminal itself.
#include <gtest/gtest.h>

#include <string>

#include "terminal/display.h"

namespace lobecad::terminal {
namespace {

// An empty line still adds its separating blank, so {"a", "", "b"} gives "a  b" with two blanks.
// Lines broken at blanks come back as the unwrapped sentence.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += (all.empty() ? "" : " ") + line;
  return all;
}

TEST(TooSmallNotice, FitsWholeAtEverySizeDownToTwentyByFive) {
  // Covers 60 widths and 20 heights. The narrowest is the hardest to fit: at 20 columns the
  // sentence already takes four lines, "LOBECAD needs a", "terminal of at least", "80 x 25; this
  // one is" and the size.
  for (int cols = 20; cols < 80; ++cols)
    for (int rows = 5; rows < 25; ++rows) {
      const auto lines = tooSmallNotice(cols, rows);
      ASSERT_LE(static_cast<int>(lines.size()), rows) << cols << "x" << rows;
      for (const std::string& line : lines) ASSERT_LE(static_cast<int>(line.size()), cols) << line;
      const std::string all = joined(lines);
      const std::string need = "LOBECAD needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) +
                               "x" + std::to_string(rows);
      // Compares the start alone, because the hint about leaving may follow. A word lost, split or
      // doubled by the wrapping would break the match.
      EXPECT_EQ(all.substr(0, need.size()), need);
      // How to leave follows wherever the rows leave room for it.
      if (rows >= 8) {
        EXPECT_NE(all.find("Escape"), std::string::npos) << cols << "x" << rows << ": " << all;
      }
    }
}

TEST(TooSmallNotice, WrapsAtBlanks) {
  // The sentence with its size is 63 characters long, so at 60 columns the size moves to a line of
  // its own.
  EXPECT_EQ(tooSmallNotice(60, 20),
            (std::vector<std::string>{"LOBECAD needs a terminal of at least 80 x 25; this one is", "60x20", "",
                                      "Make it larger, or press Escape to leave."}));
  EXPECT_EQ(tooSmallNotice(79, 24),
            (std::vector<std::string>{"LOBECAD needs a terminal of at least 80 x 25; this one is 79x24", "",
                                      "Make it larger, or press Escape to leave."}));
  EXPECT_EQ(tooSmallNotice(80, 24),
            (std::vector<std::string>{"LOBECAD needs a terminal of at least 80 x 25; this one is 80x24", "",
                                      "Make it larger, or press Escape to leave."}));
}

TEST(TooSmallNotice, ShorterOnTinyTerminals) {
  // Two rows have no room for the empty line between sentence and hint, so it is dropped.
  EXPECT_EQ(tooSmallNotice(79, 2),
            (std::vector<std::string>{"LOBECAD needs a terminal of at least 80 x 25; this one is 79x2",
                                      "Make it larger, or press Escape to leave."}));
  // The full hint is 41 characters, one more than the width, and a fourth row is not there to wrap
  // it into. The short hint takes its place.
  EXPECT_EQ(tooSmallNotice(40, 3), (std::vector<std::string>{"LOBECAD needs a terminal of at least 80",
                                                             "x 25; this one is 40x3", "Escape: leave"}));
  // The long sentence would need three lines at 30 columns, so a shorter wording is used and the
  // hint goes.
  EXPECT_EQ(tooSmallNotice(30, 2), (std::vector<std::string>{"LOBECAD needs 80 x 25, not", "30x2"}));
  EXPECT_EQ(tooSmallNotice(12, 1), std::vector<std::string>{"Needs 80x25"});
  // When even the size does not fit, the text is cut at the width. A size of zero still gives one
  // empty line, not an empty list.
  EXPECT_EQ(tooSmallNotice(3, 1), std::vector<std::string>{"80x"});
  EXPECT_EQ(tooSmallNotice(0, 0), std::vector<std::string>{""});
}

TEST(TooSmallNotice, EscapeAndCtrlCLeaveItOtherKeysDoNot) {
  using platform::Key;
  for (Key key : {Key::plain(27), Key::plain(3)}) EXPECT_TRUE(leavesTheNotice(key)) << key.code;
  // The extended keys with codes 27 and 3 are refused, so the kind of key counts as well as its
  // code.
  for (Key key : {Key::plain('q'), Key::plain(13), Key::plain(26), Key::ext(27), Key::ext(3), Key::ext(72)})
    EXPECT_FALSE(leavesTheNotice(key)) << key.code;
}

}  // namespace
}  // namespace lobecad::terminal
