// A design file the loader refuses, through the real flow and error handler:
// the message names the fault, the design stays, and the picker comes back.
#include <string>

#include "files/file_fixture.h"
#include "flow_fixture.h"

namespace lobecad::flow::test {
namespace {

class RefusedLoad : public FlowTest {};

TEST_F(RefusedLoad, ShowsWhyKeepsTheDesignAndOffersThePickerAgain) {
  struct Case {
    std::string bytes;
    std::string line;
  };
  for (const Case& c : {Case{" 99\r\nM\r\n", " Bad element count in design file  59  402 "},
                        Case{" 3\r\nM\r\n1\r\n2\r\n", " Something is screwed up!  62  401 "}}) {
    testsupport::writeFileBytes(dir.path() / "BAD.INP", c.bytes);
    state.design.elementCount = 2;
    state.design.text(1, engine::DesignColumn::length) = "17.5";
    state.files.fileName.clear();
    clock.shots.clear();
    play({
        {"<Enter>", "Select Desired file"},  // BAD.INP picked, refused, the picker again
        {"<Escape>", ""},                    // given up
    });
    EXPECT_EQ(run(state::FlowPoint::LoadStep, state::FlowPoint::Restart), state::FlowPoint::Restart);
    EXPECT_TRUE(stepsShown());
    ASSERT_FALSE(clock.shots.empty());
    EXPECT_NE(clock.shots.front().rowText(22).find(c.line), std::string::npos) << clock.shots.front().rowText(22);
    EXPECT_EQ(state.design.elementCount, 2);
    EXPECT_EQ(state.design.text(1, engine::DesignColumn::length), "17.5");
    EXPECT_EQ(state.files.fileName, "");
  }
}

}  // namespace
}  // namespace lobecad::flow::test
