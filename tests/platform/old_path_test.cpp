#include "platform/old_path.h"

#include <gtest/gtest.h>

#include "core/runtime_error.h"
#include "support/raises.h"

namespace lobecad::platform {
namespace {

using Parts = std::vector<std::string>;

TEST(OldPath, ComponentsFromTheRootOrTheCurrentDirectory) {
  struct Case {
    const char* path;
    Parts expected;
  };
  const Parts current{"work", "beams"};
  const Case cases[] = {
      {"C:\\HOME\\HAM", {"HOME", "HAM"}},
      {"c:\\", {}},
      {"\\", {}},
      {"TEST.INP", {"work", "beams", "TEST.INP"}},
      {"C:TEST.INP", {"work", "beams", "TEST.INP"}},
      {"..\\OTHER", {"work", "OTHER"}},
      {"\\..\\..\\ETC", {"ETC"}},  // the root's parent is the root
      {"C:\\A\\\\.\\B\\", {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(oldPathComponents(c.path, current), c.expected);
  }
}

TEST(OldPath, RefusedDrivesAndNames) {
  struct Case {
    std::string path;
    int code;
  };
  const Case cases[] = {
      {"A:\\", core::errc::diskNotReady},
      {"1:\\X", core::errc::badFileName},
      {"C:\\a/b", core::errc::badFileName},
      {std::string("C:\\a\0b", 6), core::errc::badFileName},
      {"C:\\" + std::string(256, 'x'), core::errc::badFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_RAISES(oldPathComponents(c.path, {}), c.code);
  }
}

TEST(OldPath, DirectoryTextIsUpperCased) {
  EXPECT_EQ(oldDirectoryText({}), "C:\\");
  EXPECT_EQ(oldDirectoryText({"home", "Ham"}), "C:\\HOME\\HAM");
  EXPECT_TRUE(sameIgnoringCase("beam.inp", "BEAM.INP"));
  EXPECT_FALSE(sameIgnoringCase("beam.inp", "BEAM.IN"));
}

}  // namespace
}  // namespace lobecad::platform
