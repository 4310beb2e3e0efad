#include "formats/design_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "support/raises.h"

namespace lobecad::formats {
namespace {

const core::CalendarTime savedAt{1990, 3, 15, 10, 30, 0};

engine::DesignTable designOf(const std::string& unitCode, const std::vector<std::vector<std::string>>& columns) {
  engine::DesignTable d;
  d.elementCount = static_cast<std::int16_t>(columns[0].size());
  d.unitCode = unitCode;
  for (std::size_t c = 0; c < 3; ++c)
    for (std::size_t e = 0; e < columns[c].size(); ++e)
      d.text(static_cast<int>(e) + 1, engine::designColumns.at(c)) = columns[c][e];
  return d;
}

// A design whose every cell says where it is, so that a misplaced cell shows.
engine::DesignTable numberedDesign(int n) {
  std::vector<std::vector<std::string>> cols(3);
  for (int c = 0; c < 3; ++c)
    for (int e = 1; e <= n; ++e)
      cols[c].push_back(c == 1 && e == 1 ? "0" : std::to_string(c + 1) + "." + std::to_string(e));
  return designOf("M", cols);
}

void expectSameDesign(const engine::DesignTable& a, const engine::DesignTable& b) {
  EXPECT_EQ(a.elementCount, b.elementCount);
  EXPECT_EQ(a.unitCode, b.unitCode);
  EXPECT_EQ(a.unitSystem, b.unitSystem);
  EXPECT_EQ(a.lengthUnitLabel, b.lengthUnitLabel);
  EXPECT_TRUE(a.sameCells(b));
}

std::string lines(const std::vector<std::string>& ls, const char* end = "\r\n") {
  std::string out;
  for (const auto& l : ls) out += l + end;
  return out;
}

int countLines(const std::string& bytes) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++n;
  return n;
}

TEST(DesignFile, WritesTheTableColumnByColumnWithCrLf) {
  const auto d = designOf("E", {{"17.5", "17", "16"}, {"0", "5", "10.5"}, {".875", ".875", ".875"}});
  EXPECT_EQ(writeDesignFile(d, savedAt), lines({" 3", "E", "17.5", "17", "16", "0", "5", "10.5", ".875", ".875", ".875",
                                                "BEAMDAT FILE", "03-15-1990"}));
}

TEST(DesignFile, RoundTripIsExactForTheSmallestAndLargestDesign) {
  for (int n : {2, 20}) {
    const auto d = numberedDesign(n);
    const std::string bytes = writeDesignFile(d, savedAt);
    EXPECT_EQ(countLines(bytes), 3 * n + 4);
    EXPECT_EQ(bytes.find('\n'), bytes.find('\r') + 1);
    engine::DesignTable back;
    back.unitCode = "?";
    readDesignFile(bytes, back);
    expectSameDesign(back, d);
    EXPECT_EQ(writeDesignFile(back, savedAt), bytes);
  }
}

TEST(DesignFile, ReaderAcceptsLineFeedsBlanksAndTrailingLineEnds) {
  const std::string bytes =
      lines({"  3", "C", " 100", "98", "90", "0", "40", "80", "1", "1", "1", "BEAMDAT FILE", "03-15-1990"}, "\n") +
      "\n\n";
  engine::DesignTable d;
  readDesignFile(bytes, d);
  expectSameDesign(d, designOf("C", {{"100", "98", "90"}, {"0", "40", "80"}, {"1", "1", "1"}}));
}

TEST(DesignFile, CountIsRoundedHalfToEven) {
  for (auto [text, n] : {std::pair{"4.5", 4}, std::pair{"5.5", 6}}) {
    std::vector<std::string> ls{text, "I"};
    for (int i = 0; i < 3 * n; ++i) ls.push_back(std::to_string(i + 1));
    ls.push_back("BEAMDAT FILE");
    ls.push_back("01-01-1990");
    engine::DesignTable d;
    readDesignFile(lines(ls), d);
    EXPECT_EQ(d.elementCount, n) << text;
    EXPECT_EQ(d.text(n, engine::DesignColumn::diameter), std::to_string(3 * n)) << text;
  }
}

TEST(DesignFile, ASecondRecordInTheFileWins) {
  const std::string first = writeDesignFile(numberedDesign(5), savedAt);
  const auto second = designOf("E", {{"17.5", "17"}, {"0", "5"}, {".875", ".5"}});
  engine::DesignTable d;
  readDesignFile(first + writeDesignFile(second, savedAt), d);
  EXPECT_EQ(d.elementCount, 2);
  EXPECT_EQ(d.unitCode, "E");
  EXPECT_EQ(d.text(2, engine::DesignColumn::diameter), ".5");
  EXPECT_EQ(d.text(3, engine::DesignColumn::length), "1.3");  // rows past the second record's count keep their text
}

engine::DesignTable loadedDesign() {
  engine::DesignTable d = designOf("E", {{"17.5", "17", "16"}, {"0", "5", "10.5"}, {".875", ".875", ".875"}});
  d.unitSystem = engine::UnitSystem::feetInches;
  d.lengthUnitLabel = "ft.";
  d.diameterUnitLabel = "in.";
  return d;
}

struct BadFile {
  const char* name;
  std::string bytes;
  int code;
};

class BadDesignFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadDesignFile, IsRefusedWithItsCodeAndChangesNothing) {
  const BadFile& c = GetParam();
  engine::DesignTable d = loadedDesign();
  EXPECT_RAISES(readDesignFile(c.bytes, d), c.code, 400, 499);
  expectSameDesign(d, loadedDesign());
}

std::string withCount(const std::string& count) {
  std::vector<std::string> ls{count, "M"};
  for (int i = 0; i < 3 * 25; ++i) ls.push_back("1");
  ls.push_back("BEAMDAT FILE");
  ls.push_back("01-01-1990");
  return lines(ls);
}

std::string withUnitCode(const std::string& code) {
  return lines({" 2", code, "1", "2", "0", "3", "4", "5", "BEAMDAT FILE", "01-01-1990"});
}

std::string binaryBytes() {
  std::string b;
  for (int i = 0; i < 4096; ++i) b += static_cast<char>((i * 37 + 11) % 256);
  return b;
}

const std::string fourElements =
    writeDesignFile(designOf("M", {{"1", "1", "1", "1"}, {"0", "1", "2", "3"}, {"1", "1", "1", "1"}}), savedAt);

INSTANTIATE_TEST_SUITE_P(
    Files, BadDesignFile,
    testing::Values(BadFile{"CountZero", withCount(" 0"), core::errc::badDesignFile},
                    BadFile{"CountOne", withCount(" 1"), core::errc::badDesignFile},
                    BadFile{"Count21", withCount(" 21"), core::errc::badDesignFile},
                    BadFile{"Count999", withCount(" 999"), core::errc::badDesignFile},
                    BadFile{"CountNegative", withCount("-3"), core::errc::badDesignFile},
                    BadFile{"CountText", withCount("FIVE"), core::errc::badDesignFile},
                    BadFile{"Empty", "", core::errc::inputPastEnd},
                    BadFile{"OnlyTheCount", " 3\r\n", core::errc::inputPastEnd},
                    BadFile{"CellsMissing", fourElements.substr(0, fourElements.size() / 2), core::errc::inputPastEnd},
                    BadFile{"DateMissing", fourElements.substr(0, fourElements.rfind("03-15")),
                            core::errc::inputPastEnd},
                    BadFile{"SecondRecordShort", fourElements + " 2\r\nM\r\n1\r\n", core::errc::inputPastEnd},
                    BadFile{"SecondRecordBadCount", fourElements + " 40\r\n", core::errc::badDesignFile},
                    BadFile{"Binary", binaryBytes(), core::errc::badDesignFile},
                    // A unit code of no unit system would leave the table's figures meaningless.
                    BadFile{"UnitCodeX", withUnitCode("X"), core::errc::badDesignFile},
                    BadFile{"UnitCodeLowerCase", withUnitCode("e"), core::errc::badDesignFile},
                    BadFile{"UnitCodeEmpty", withUnitCode(""), core::errc::badDesignFile},
                    BadFile{"UnitCodeWithMore", withUnitCode("EM"), core::errc::badDesignFile},
                    BadFile{"SecondRecordBadUnitCode", fourElements + withUnitCode("Q"), core::errc::badDesignFile},
                    BadFile{"MegabyteOfDigits", std::string(1 << 20, '9') + "\r\n", core::errc::badDesignFile},
                    BadFile{"MegabyteOfText", std::string(1 << 20, 'x'), core::errc::badDesignFile}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(DesignFile, AMegabyteCellIsReadWithoutHarm) {
  std::string bytes = fourElements;
  bytes.replace(bytes.find("\r\n", 4) + 2, 1, std::string(1 << 20, '7'));
  engine::DesignTable d;
  readDesignFile(bytes, d);
  EXPECT_EQ(d.elementCount, 4);
  EXPECT_EQ(d.text(1, engine::DesignColumn::length).size(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace lobecad::formats
