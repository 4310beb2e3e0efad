// The element count, the unit menu and the default diameter of a new design.
#include <string>

#include "flow/screens.h"
#include "flow_fixture.h"

namespace lobecad::flow::test {
namespace {

// enter() queues keys and runs the screen once. Its result tells whether the screen finished or
// still waited for a key, which is how the tests detect a refused value or a question that was
// asked again.
class NewDesignTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    state.colors = {fg, bg};
    // A valid count that the tests do not type, so a refused entry that was stored all the same
    // would show.
    state.design.elementCount = 7;
  }
  // Runs the screen with the keys; true when it finished, false when the keys
  // ran out on the way.
  bool enter(const std::string& keys) {
    type(keys);
    try {
      // Assigned only when the screen returns. After a false result, next still holds the value
      // from before, so tests look at it after a true one.
      next = runNewDesign(session);
      return true;
    } catch (const platform::KeyScriptExhausted&) {
      return false;
    }
  }
  FlowPoint next = FlowPoint::end;
};

TEST_F(NewDesignTest, CountsOutsideTwoToTwentyAreRefusedAndAskedAgain) {
  // 1 and 21 lie just outside the limits; the empty string is Enter on an empty field.
  for (const std::string count : {"1", "21", "-2", ".5", ""}) {
    SCOPED_TRACE(count);
    const int before = beeps();
    // False means that the screen went back to waiting after the refusal.
    EXPECT_FALSE(enter(count + "\r"));
    EXPECT_EQ(beeps(), before + 1);
    EXPECT_EQ(text(3, 3, 37), "Total Number of Elements (Max = 20)  ");
    EXPECT_EQ(text(3, 40, 8), std::string(8, ' '));  // the field is empty again
    EXPECT_EQ(state.design.elementCount, 7);
  }
}

TEST_F(NewDesignTest, AcceptedCountIsShownAsTyped) {
  struct Case {
    std::string typed;
    int count;
  };
  for (const Case& c : {Case{"2", 2}, Case{"20", 20}, Case{"5.", 5}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_FALSE(enter(c.typed + "\r"));  // waits in the unit menu
    EXPECT_EQ(state.design.elementCount, c.count);
    // The fixed words take 26 columns and two blanks follow the count, hence 28 plus its length.
    // The typed 5. keeps its point here although the stored count is 5.
    EXPECT_EQ(text(3, 3, 28 + static_cast<int>(c.typed.size())), "The number of elements is " + c.typed + "  ");
    EXPECT_EQ(text(10, 26, 29), "  Element length / diameter  ");
  }
}

TEST_F(NewDesignTest, EscapeAtTheCountOrTheUnitMenuRestarts) {
  EXPECT_TRUE(enter("\x1b"));
  EXPECT_EQ(next, FlowPoint::restart);
  // The count is stored before the unit menu opens, so leaving that menu does not undo it.
  EXPECT_TRUE(enter("4\r\x1b"));
  EXPECT_EQ(next, FlowPoint::restart);
  EXPECT_EQ(state.design.elementCount, 4);  // kept through the restart
}

TEST_F(NewDesignTest, UnitHotKeysSetTheUnitsAndTheDiameterLine) {
  struct Case {
    std::string key;
    engine::UnitSystem system;
    std::string code, lengthLabel, diameterLabel, line;
  };
  // The diameter's unit alone decides the default: 0.875 in. times 2.54 is 2.2225 cm, so metres
  // with centimetres and plain centimetres share a line. The lower-case c shows that case does not
  // matter. Key F stores the code E, so code and key are not always the same letter.
  for (const Case& c :
       {Case{"F", engine::UnitSystem::feetInches, "E", "ft.", "in.", "Default Element Diameter = 0.875 in."},
        Case{"M", engine::UnitSystem::metersCentimeters, "M", "M", "Cm", "Default Element Diameter = 2.2225 cm."},
        Case{"I", engine::UnitSystem::inchesInches, "I", "in.", "in.", "Default Element Diameter = 0.875 in."},
        Case{"c", engine::UnitSystem::centimetersCentimeters, "C", "Cm", "Cm",
             "Default Element Diameter = 2.2225 cm."}}) {
    SCOPED_TRACE(c.key);
    EXPECT_FALSE(enter("3\r" + c.key));
    EXPECT_EQ(state.design.unitSystem, c.system);
    EXPECT_EQ(state.design.unitCode, c.code);
    EXPECT_EQ(state.design.lengthUnitLabel, c.lengthLabel);
    EXPECT_EQ(state.design.diameterUnitLabel, c.diameterLabel);
    EXPECT_EQ(text(5, 3, static_cast<int>(c.line.size())), c.line);
    EXPECT_EQ(text(6, 3, 27), "Use default value   (Y/N) ?");
    // The two letters that can be pressed stand in reverse video, with the slash between them left
    // normal.
    EXPECT_TRUE(attrs(6, 24, 1, reversed));
    EXPECT_TRUE(attrs(6, 25, 1, normal));
    EXPECT_TRUE(attrs(6, 26, 1, reversed));
  }
}

TEST_F(NewDesignTest, DefaultDiameterByYOrEnter) {
  struct Case {
    std::string keys;
    std::string diameter;
  };
  // Escape at the question repeats it, and Escape in the diameter field goes back to it; in both
  // cases the Y that follows still takes the default.
  for (const Case& c : {Case{"3\rFY", "0.875"}, Case{"3\rF\r", "0.875"}, Case{"3\rCy", "2.2225"},
                        Case{"3\rF\x1bY", "0.875"}, Case{"3\rFN1.25\r", "1.25"}, Case{"3\rFN\x1bY", "0.875"}}) {
    SCOPED_TRACE(c.keys);
    // Starts as true so that the check below proves the screen resets it. The table editor puts
    // the default into the cells only while it is false.
    state.entry.defaultsApplied = true;
    ASSERT_TRUE(enter(c.keys));
    EXPECT_EQ(next, FlowPoint::tableEditor);
    EXPECT_EQ(state.entry.defaultDiameter, c.diameter);
    EXPECT_FALSE(state.entry.defaultsApplied);
  }
}

TEST_F(NewDesignTest, NewDiameterOfZeroOrLessIsRefused) {
  for (const std::string value : {"0", "-1", ""}) {
    SCOPED_TRACE(value);
    const int before = beeps();
    EXPECT_FALSE(enter("3\rIN" + value + "\r"));
    EXPECT_EQ(beeps(), before + 1);
    EXPECT_EQ(text(6, 3, 31), "Enter new diameter value (in.) ");
    EXPECT_EQ(text(6, 35, 9), std::string(9, ' '));
  }
}

TEST_F(NewDesignTest, EscapeAtTheQuestionAsksItAgain) {
  EXPECT_FALSE(enter("3\rF\x1b"));
  EXPECT_EQ(text(6, 3, 27), "Use default value   (Y/N) ?");
  EXPECT_EQ(text(5, 3, 36), "Default Element Diameter = 0.875 in.");
}

TEST_F(NewDesignTest, LoadedDesignSkipsTheDiameterQuestion) {
  state.entry.loadedFromFile = true;
  state.entry.defaultsApplied = true;
  // There are no keys after the unit, so a diameter question would run out of input and make
  // enter() return false.
  ASSERT_TRUE(enter("3\rF"));
  EXPECT_EQ(next, FlowPoint::tableEditor);
  // Left on, so the table editor keeps the loaded diameters and does not replace them with the
  // default.
  EXPECT_TRUE(state.entry.defaultsApplied);
}

}  // namespace
}  // namespace lobecad::flow::test
