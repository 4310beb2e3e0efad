// The element table editor: layout, defaults, moving between cells and the
// acceptance check.
#include <string>
#include <vector>

#include "formats/design_file.h"
#include "flow/screens.h"
#include "flow_fixture.h"

namespace lobecad::flow::test {
namespace {

namespace keys = platform::keys;

// Tests queue their keys first, then call edit(), and look at the screen and the session state as
// the editor left them. A further edit() starts at the reflector's length again, over the same
// state.
class TableEditorTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    state.colors = {fg, bg};
    auto& d = state.design;
    d.elementCount = 3;
    d.unitSystem = engine::UnitSystem::feetInches;
    d.unitCode = "E";
    d.lengthUnitLabel = "ft.";
    d.diameterUnitLabel = "in.";
    state.entry.defaultDiameter = "0.875";
    // While this is false, the editor puts the default diameter into the cells on entry. fill()
    // turns it on so that a test's own diameters survive.
    state.entry.defaultsApplied = false;
  }
  // The lists run in parallel and the first one sets the number of passes, so the other two must
  // be at least as long. Elements count from 1: index 0 goes to element 1, the reflector.
  void fill(const std::vector<std::string>& lengths, const std::vector<std::string>& spacings,
            const std::vector<std::string>& diameters) {
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      state.design.text(static_cast<int>(i) + 1, engine::DesignColumn::length) = lengths[i];
      state.design.text(static_cast<int>(i) + 1, engine::DesignColumn::spacing) = spacings[i];
      state.design.text(static_cast<int>(i) + 1, engine::DesignColumn::diameter) = diameters[i];
    }
    state.entry.defaultsApplied = true;
  }
  void fillComplete() { fill({"17.5", "17", "16"}, {"0", "5", "10.5"}, {".875", ".875", ".875"}); }
  // Runs the editor until it leaves or the keys run out.
  FlowPoint edit() {
    // Running out of keys means that the editor still waits for input. It is reported as end, so a
    // test that expects end also asserts that the table was not accepted.
    try {
      return runTableEditor(session);
    } catch (const platform::KeyScriptExhausted&) {
      return FlowPoint::end;
    }
  }
  // The field editor's cursor stands one column right of the cell position.
  void expectCursorAt(int row, int column) {
    EXPECT_EQ(screen.cursorRow(), row);
    // Columns 1, 2 and 3 give 23, 45 and 67, which is also where the tests read the length,
    // spacing and diameter texts.
    EXPECT_EQ(screen.cursorCol(), 22 * column + 1);
  }
};

TEST_F(TableEditorTest, NewThreeElementTableShowsRowsAndDefaultDiameters) {
  EXPECT_EQ(edit(), FlowPoint::end);
  EXPECT_EQ(text(1, 1, 80), "\xB3 ELEMENT             LENGTH (ft.)       SPAC. TO REF. (ft.)   ELE. DIA. (in.) \xB3");
  EXPECT_TRUE(attrs(1, 1, 80, reversed));
  EXPECT_EQ(text(2, 2, 10), " Reflector");
  EXPECT_EQ(text(2, 51, 2), " 0");
  EXPECT_EQ(text(3, 3, 6), "Driven");
  // Element n stands on row n + 1, and directors are numbered from the third element, so their
  // number is n - 2. The table of twelve below ends with Director 10 on row 13.
  EXPECT_EQ(text(4, 3, 12), "Director  1 ");
  EXPECT_EQ(text(5, 3, 10), std::string(10, ' '));
  for (int row = 2; row <= 4; ++row) {
    // The screen shows five decimals, while the cell keeps the default's text unchanged.
    EXPECT_EQ(text(row, 67, 8), " 0.87500");
    EXPECT_EQ(state.design.text(row - 1, engine::DesignColumn::diameter), "0.875");
  }
  EXPECT_TRUE(state.entry.defaultsApplied);
  expectCursorAt(2, 1);
  EXPECT_EQ(text(25, 2, 19), " LOBECAD 1.02  3/90");
}

TEST_F(TableEditorTest, MetricHeaderAndDirectorNumbers) {
  auto& d = state.design;
  d.elementCount = 12;
  d.lengthUnitLabel = "M";
  d.diameterUnitLabel = "Cm";
  EXPECT_EQ(edit(), FlowPoint::end);
  EXPECT_EQ(text(1, 64, 17), "ELE. DIA. (Cm)  \xB3");
  EXPECT_EQ(text(1, 23, 10), "LENGTH (M)");
  EXPECT_EQ(text(13, 3, 12), "Director  10");
}

TEST_F(TableEditorTest, LoadedOrEditedDiametersAreShownAsTheyAre) {
  struct Case {
    bool loaded;
    bool applied;
  };
  // Either flag alone must keep the default diameter out of the cells.
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    fill({"17.5", "17", "16"}, {"0", "5", "10.5"}, {"1.5", "2", "-.25"});
    state.entry.loadedFromFile = c.loaded;
    // Set after fill(), which turns the flag on; otherwise the first case would run with both
    // flags true and prove nothing about loadedFromFile.
    state.entry.defaultsApplied = c.applied;
    EXPECT_EQ(edit(), FlowPoint::end);
    EXPECT_EQ(text(2, 23, 8), " 17.5000");
    EXPECT_EQ(text(3, 45, 8), "  5.0000");
    EXPECT_EQ(text(4, 45, 8), " 10.5000");
    EXPECT_EQ(text(2, 67, 8), " 1.50000");
    EXPECT_EQ(text(3, 67, 8), " 2.00000");
    EXPECT_EQ(text(4, 67, 8), "-0.25000");
    EXPECT_EQ(state.design.text(1, engine::DesignColumn::diameter), "1.5");
  }
}

TEST_F(TableEditorTest, EmptyCellsStayBlankAndTheReflectorDiameterNeedsItsLength) {
  // The reflector has a diameter but no length, so its diameter stays hidden. The driven element
  // lacks just its spacing and still shows .875.
  fill({"", "17", ""}, {"0", "", "10"}, {".875", ".875", ""});
  state.entry.loadedFromFile = true;
  EXPECT_EQ(edit(), FlowPoint::end);
  EXPECT_EQ(text(2, 23, 8), std::string(8, ' '));
  EXPECT_EQ(text(2, 67, 8), std::string(8, ' '));
  EXPECT_EQ(text(3, 45, 8), std::string(8, ' '));
  EXPECT_EQ(text(3, 67, 8), " 0.87500");
  EXPECT_EQ(text(4, 67, 8), std::string(8, ' '));
}

TEST_F(TableEditorTest, EnterOnEveryCellThenEscapeBeepsOnTheReflectorLength) {
  // Enter moves on to the diameter at (2, 3). The cursor being back at (2, 1) therefore shows that
  // the failed check jumps to the cell it refused.
  type("\r\x1b");
  EXPECT_EQ(edit(), FlowPoint::end);
  EXPECT_EQ(beeps(), 1);
  expectCursorAt(2, 1);
  EXPECT_EQ(state.design.text(1, engine::DesignColumn::spacing), "0");
}

TEST_F(TableEditorTest, LeftCellsShowTheirValueFromThenOn) {
  // The first Enter leaves the empty length, which is then drawn as 0.0000 instead of blanks; the
  // second leaves the diameter for the next row.
  type("\r\r");
  EXPECT_EQ(edit(), FlowPoint::end);
  expectCursorAt(3, 1);
  EXPECT_EQ(text(2, 23, 8), "  0.0000");
  EXPECT_EQ(text(2, 67, 8), " 0.87500");
}

TEST_F(TableEditorTest, EnteredValuesAdvanceAndSkipTheReflectorSpacing) {
  struct Case {
    std::string keys;
    int row, column;
  };
  // The table is not refilled between passes, so the last case walks over values typed earlier.
  // Its five Enters go (2, 3), (3, 1), (3, 2), (3, 3), (4, 1), and the checks after the loop show
  // that they changed nothing.
  for (const Case& c :
       {Case{"17.5\r", 2, 3}, Case{"17.5\r\r", 3, 1}, Case{"17.5\r\r17\r", 3, 2}, Case{"\r\r\r\r\r", 4, 1}}) {
    SCOPED_TRACE(c.keys);
    type(c.keys);
    EXPECT_EQ(edit(), FlowPoint::end);
    expectCursorAt(c.row, c.column);
  }
  EXPECT_EQ(state.design.text(1, engine::DesignColumn::length), "17.5");
  EXPECT_EQ(state.design.text(2, engine::DesignColumn::length), "17");
}

TEST_F(TableEditorTest, CursorKeysMoveAndWrap) {
  struct Case {
    std::vector<int> moves;
    int row, column;
  };
  // The reflector's spacing is skipped going right, from (2, 1) to (2, 3), but left from (2, 3)
  // does stop on it. Up from the driven spacing (3, 2) lands on (2, 3), not on the cell straight
  // above. Left at the first column stays in its row and wraps to the diameter.
  for (const Case& c :
       {Case{{keys::right}, 2, 3}, Case{{keys::right, keys::left}, 2, 2}, Case{{keys::left}, 2, 3},
        Case{{keys::up}, 4, 1}, Case{{keys::up, keys::down}, 2, 1}, Case{{keys::down, keys::down, keys::down}, 2, 1},
        Case{{keys::down, keys::right}, 3, 2}, Case{{keys::end}, 4, 3}, Case{{keys::pageDown, keys::home}, 2, 1},
        Case{{keys::end, keys::pageUp}, 2, 1}, Case{{keys::down, keys::right, keys::up}, 2, 3}}) {
    SCOPED_TRACE(testing::PrintToString(c.moves));
    fillComplete();
    for (int key : c.moves) press(key);
    EXPECT_EQ(edit(), FlowPoint::end);
    expectCursorAt(c.row, c.column);
  }
}

TEST_F(TableEditorTest, EndThenEnterAcceptsACompleteTable) {
  fillComplete();
  state.design.text(1, engine::DesignColumn::spacing) = "7";  // whatever the reflector's spacing held
  press(keys::end);
  // Enter in the last cell runs the acceptance check, as Escape does in other tests.
  type("\r");
  EXPECT_EQ(edit(), FlowPoint::mainMenu);
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(state.design.text(1, engine::DesignColumn::spacing), "0");
  // Acceptance also works out the geometry, whose arrays are indexed by element number from 1. The
  // director must lie beyond the driven element, as its spacing of 10.5 against 5 says.
  EXPECT_GT(state.geometry.halfLength[1], 0);
  EXPECT_GT(state.geometry.position[3], state.geometry.position[2]);
}

TEST_F(TableEditorTest, FailedCheckIsRepeatedAfterEachEntry) {
  fill({"17.5", "17", "16"}, {"0", "", ""}, {".875", ".875", ".875"});
  type("\x1b");
  EXPECT_EQ(edit(), FlowPoint::end);
  EXPECT_EQ(beeps(), 1);
  expectCursorAt(3, 2);
  // The value typed into the zero cell runs the check at once: on to the next.
  type(
      "\x1b"
      "5\r");
  EXPECT_EQ(edit(), FlowPoint::end);
  // The count runs on from the first call: one beep there, one for the Escape here, and one for
  // the check that the entered 5 starts, which now fails at the next empty spacing.
  EXPECT_EQ(beeps(), 3);
  expectCursorAt(4, 2);
  EXPECT_EQ(state.design.text(2, engine::DesignColumn::spacing), "5");
  // The literal is split because a hex escape takes in all hex digits that follow; joined up, the
  // 1 and 0 of 10.5 would become part of the escape.
  type(
      "\x1b"
      "10.5\r");
  EXPECT_EQ(edit(), FlowPoint::mainMenu);
  EXPECT_EQ(state.design.text(3, engine::DesignColumn::spacing), "10.5");
}

TEST_F(TableEditorTest, DelEmptiesACellForTheCheck) {
  fillComplete();
  press(keys::del);
  type("\x1b");
  EXPECT_EQ(edit(), FlowPoint::end);
  EXPECT_EQ(beeps(), 1);
  expectCursorAt(2, 1);
  // Del leaves this one letter in the cell, not an empty text, and the check refuses it just like
  // a missing length.
  EXPECT_EQ(state.design.text(1, engine::DesignColumn::length), "S");
}

TEST_F(TableEditorTest, NegativeValuesPassTheCheck) {
  // An empty spacing fails the check but -5 passes, so a negative sign is no ground for refusal.
  fill({"17.5", "17", "16"}, {"0", "-5", "10.5"}, {".875", ".875", ".875"});
  type("\x1b");
  EXPECT_EQ(edit(), FlowPoint::mainMenu);
}

// The optimizer writes its result back as a full-precision text. The table
// draws every cell in its picture, so the column stays 8 wide; the cell, and
// with it a saved file, keeps the whole text, and Enter on it changes nothing.
TEST_F(TableEditorTest, OptimizedCellsShowTheirPictureAndKeepTheirFullText) {
  fillComplete();
  state.design.text(3, engine::DesignColumn::length) = " 15.99840002059937";
  // D marks a double-precision exponent: 4.95D-02 is 0.0495, which is what the four decimals on
  // the screen show.
  state.design.text(2, engine::DesignColumn::spacing) = " 4.950000001117587D-02";
  // Two steps down open the director's length, so one optimized value is tested inside the open
  // field and the other in a cell at rest.
  press(keys::down);
  press(keys::down);
  EXPECT_EQ(edit(), FlowPoint::end);
  EXPECT_EQ(text(3, 45, 10), "  0.0495  ");
  EXPECT_EQ(text(4, 23, 10), " 15.9984  ");  // in the open field, reversed
  EXPECT_TRUE(attrs(4, 23, 10, reversed));
  // The second run begins at the top again, so the same two steps are needed. Enter then leaves
  // the optimized cell without typing, and Escape has the table accepted.
  press(keys::down);
  press(keys::down);
  type("\r\x1b");
  EXPECT_EQ(edit(), FlowPoint::mainMenu);
  EXPECT_EQ(text(4, 23, 10), " 15.9984  ");
  EXPECT_TRUE(attrs(4, 23, 10, normal));
  EXPECT_EQ(state.design.text(3, engine::DesignColumn::length), " 15.99840002059937");
  EXPECT_EQ(state.design.text(2, engine::DesignColumn::spacing), " 4.950000001117587D-02");
  const std::string saved = formats::writeDesignFile(state.design, {});
  // With a line end on both sides, the match proves that the full text fills its line in the file
  // and was not rounded to the picture.
  EXPECT_NE(saved.find("\r\n 15.99840002059937\r\n"), std::string::npos);
}

TEST_F(TableEditorTest, ValuesTooWideForTheirPictureStopBeforeTheSideBar) {
  fill({"17.5", "17", "16"}, {"0", "5", "10.5"}, {"1043116", ".875", ".875"});
  type("\r\r161610\r");  // the reflector's length, its diameter, then a huge driven length
  EXPECT_EQ(edit(), FlowPoint::end);
  // A leading % marks a number too wide for its picture. The overflow has four decimals, not the
  // usual five: 13 characters from column 67 end at 79, and one more would overwrite the bar at
  // 80.
  EXPECT_EQ(text(2, 67, 13), "%1043116.0000");
  EXPECT_EQ(text(3, 23, 12), "%161610.0000");
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(screen.charAt(row, 80), 0xB3) << "row " << row;
}

}  // namespace
}  // namespace lobecad::flow::test
