/*
 * Takes the example designs through reading, writing and analysis. Each file is read into a table,
 * written again and compared byte for byte, then converted to geometry and analysed at three
 * frequencies. The limits are ranges rather than exact results, so small numerical changes pass
 * while a spoilt file or a wrong unit system is likely to fail. The last test reads the screen
 * configuration kept in the same folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/analysis.h"
#include "formats/design_file.h"
#include "files/screen_config.h"
#include "file_fixture.h"

namespace lobecad::files {
namespace {

// Fixed when the test is built, so the working directory does not matter.
const std::filesystem::path examples = std::filesystem::path(LOBECAD_SOURCE_DIR) / "examples";

struct Example {
  const char* file;
  int elements;
  engine::UnitSystem units;
  double lowMhz;
  double highMhz;
  double minGainDbi;
  double maxGainDbi;
};

class ExampleDesign : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleDesign, IsAWellFormedFileThatWorksAcrossItsBand) {
  const Example& x = GetParam();
  const std::string bytes = testsupport::fileBytes(examples / x.file);
  ASSERT_FALSE(bytes.empty()) << x.file;
  // A line feed at the very start fails as well, having no carriage return before it.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed in " << x.file;
    }

  engine::DesignTable d;
  formats::readDesignFile(bytes, d);
  EXPECT_EQ(d.elementCount, x.elements);
  // The marker with its line end is 14 characters long and the date follows as month-day-year:
  // "12-24-2026" gives year 2026, month 12, day 24. Writing with the file's own date keeps today's
  // from spoiling the comparison.
  const std::string date = bytes.substr(bytes.rfind("BEAMDAT FILE\r\n") + 14, 10);
  const core::CalendarTime savedAt{std::stoi(date.substr(6)), std::stoi(date.substr(0, 2)),
                                   std::stoi(date.substr(3, 2))};
  EXPECT_EQ(formats::writeDesignFile(d, savedAt), bytes) << "not as the program writes it: " << x.file;

  // Has to be set before toGeometry, which turns the cell texts into dimensions.
  d.unitSystem = x.units;
  engine::ElementGeometry g;
  d.toGeometry(g);
  // Both band edges and the middle: 14.0, 14.175 and 14.35 for the first example.
  for (double f : {x.lowMhz, (x.lowMhz + x.highMhz) / 2, x.highMhz}) {
    const engine::Analysis a = engine::analyseDesign(g, d.elementCount, f);
    EXPECT_GE(a.gainDbi, x.minGainDbi) << x.file << " at " << f;
    EXPECT_LE(a.gainDbi, x.maxGainDbi) << x.file << " at " << f;
    EXPECT_GT(a.frontToBackDb, 10) << x.file << " at " << f;
    EXPECT_GT(a.feedResistance, 10) << x.file << " at " << f;
    EXPECT_LT(a.feedResistance, 80) << x.file << " at " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExampleDesign,
    ::testing::Values(Example{"3EL20M.INP", 3, engine::UnitSystem::feetInches, 14.0, 14.35, 7, 9.5},
                      Example{"5EL6M.INP", 5, engine::UnitSystem::metersCentimeters, 50.0, 50.5, 8.5, 11},
                      Example{"16EL2M.INP", 16, engine::UnitSystem::centimetersCentimeters, 144.0, 145.0, 14, 17},
                      Example{"20EL2M.INP", 20, engine::UnitSystem::centimetersCentimeters, 144.0, 145.0, 15, 18}),
    [](const ::testing::TestParamInfo<Example>& info) {
      // Test names may not contain a dot, so 3EL20M.INP becomes E3EL20M.
      std::string name = info.param.file;
      return "E" + name.substr(0, name.find('.'));
    });

TEST(ExampleScreenConfig, IsYellowOnBlue) {
  const ScreenConfig config = readScreenConfig(platform::FileSystem(examples, examples));
  EXPECT_EQ(config.notice, "");
  EXPECT_EQ(config.colors.fg, 14);
  EXPECT_EQ(config.colors.bg, 1);
}

}  // namespace
}  // namespace lobecad::files
