#include "state/flow_point.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lobecad::state {
namespace {

TEST(FlowPoint, EveryPointHasItsOwnNameAndPrintsByIt) {
  std::set<std::string_view> names;
  for (int p = static_cast<int>(FlowPoint::startup); p <= static_cast<int>(FlowPoint::end); ++p) {
    const std::string_view n = name(static_cast<FlowPoint>(p));
    EXPECT_TRUE(names.insert(n).second) << n;
    EXPECT_EQ(n.find('?'), std::string_view::npos) << p;
  }
  EXPECT_EQ(::testing::PrintToString(FlowPoint::mainMenu), "MainMenu");
  EXPECT_EQ(::testing::PrintToString(FlowPoint::end), "End");
}

}  // namespace
}  // namespace lobecad::state
