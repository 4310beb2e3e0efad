/*
 * Drives a PrinterPage through print, tab, nextZone and endLine, then compares its finished lines
 * with the expected ones. The page carries a current column from call to call, so the order of the
 * steps decides where text lands. Columns count from 1, a line is 80 wide and print zones are 14
 * wide. A separate test covers integerText.
 */
#include "core/printer_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lobecad::core {
namespace {

using Lines = std::vector<std::string>;

struct PageCase {
  const char* name;
  // Runs on a page of its own, so no column or pending text carries over from the case before.
  std::function<void(PrinterPage&)> steps;
  Lines lines;
};

TEST(PrinterPage, ColumnModel) {
  const std::string eighty(80, 'x');
  const PageCase cases[] = {
      {"tab pads to the column",
       [](PrinterPage& p) {
         p.print("Reflector:");
         // Ten characters are printed, so nine blanks follow and 17.5 starts in column 20 itself.
         p.tab(20);
         p.print("17.5");
         p.endLine();
       },
       {"Reflector:         17.5"}},
      {"tab to the current column does nothing",
       [](PrinterPage& p) {
         p.print("abc");
         p.tab(4);
         p.print("d");
         p.endLine();
       },
       {"abcd"}},
      {"tab to a passed column continues on the next line",
       [](PrinterPage& p) {
         p.print("123456789012");
         // The next free column is 13, so column 5 can only be reached on a new line, after four
         // blanks.
         p.tab(5);
         p.print("X");
         p.endLine();
       },
       {"123456789012", "    X"}},
      {"tab beyond 80 wraps round the width",
       [](PrinterPage& p) {
         // 83 less the width of 80 is column 3, hence two blanks and no empty line before.
         p.tab(83);
         p.print("X");
         p.endLine();
       },
       {"  X"}},
      {"column titles in print zones",
       [](PrinterPage& p) {
         p.print("ELEMENT:");
         p.nextZone();
         p.print("LENGTH (ft.)");
         p.nextZone();
         p.print("SPACING FROM REF. (ft.)");
         p.nextZone();
         p.print("ELEMENT DIA. (in.)");
         p.endLine();
       },
       {"ELEMENT:      LENGTH (ft.)  SPACING FROM REF. (ft.)     ELEMENT DIA. (in.)"}},
      {"text filling a zone exactly moves to the next one",
       [](PrinterPage& p) {
         p.print("12345678901234");
         // Fourteen characters leave the page at column 15, already the start of the second zone,
         // so no blanks are added.
         p.nextZone();
         p.print("X");
         p.endLine();
       },
       {"12345678901234X"}},
      {"the last zone is column 71; past it the next line",
       [](PrinterPage& p) {
         p.print(std::string(60, '-'));
         p.nextZone();
         p.print("A");
         p.nextZone();
         p.print("B");
         p.endLine();
       },
       {std::string(60, '-') + std::string(10, ' ') + "A", "B"}},
      {"text beyond 80 columns wraps",
       [eighty](PrinterPage& p) {
         p.print(eighty + "yz");
         p.endLine();
       },
       {eighty, "yz"}},
      {"exactly 80 columns is one line",
       [eighty](PrinterPage& p) {
         p.print(eighty);
         // A full line must not be ended twice: endLine here adds no empty line between the two
         // texts.
         p.endLine();
         p.print("next");
         p.endLine();
       },
       {eighty, "next"}},
      {"empty line", [](PrinterPage& p) { p.endLine(); }, {""}},
      {"unfinished line is not included",
       [](PrinterPage& p) {
         p.print("done");
         p.endLine();
         p.print("pending");
       },
       {"done"}},
  };
  for (const auto& c : cases) {
    PrinterPage page;
    c.steps(page);
    EXPECT_EQ(page.lines(), c.lines) << c.name;
  }
}

TEST(PrinterPage, TakeLinesEmptiesThePage) {
  PrinterPage page;
  page.print("one");
  page.endLine();
  page.print("two");
  // Only the finished line is handed over. The pending "two" stays in the page, and the later
  // endLine completes it.
  EXPECT_EQ(page.takeLines(), Lines{"one"});
  EXPECT_TRUE(page.lines().empty());
  page.endLine();
  EXPECT_EQ(page.lines(), Lines{"two"});
}

TEST(IntegerText, SignPositionAndTrailingBlank) {
  const struct {
    long value;
    const char* text;
  } cases[] = {{5, " 5 "}, {-5, "-5 "}, {0, " 0 "}, {20, " 20 "}, {-32768, "-32768 "}};
  for (const auto& c : cases) EXPECT_EQ(integerText(c.value), c.text);
}

}  // namespace
}  // namespace lobecad::core
