#include "studies/maximize.h"

#include <cmath>
#include <vector>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/runtime_error.h"
#include "core/single_constant.h"
#include "core/text_number.h"
#include "engine/analysis.h"
#include "studies/analysis_step.h"
#include "studies/maximize_menus.h"
#include "study_fixture.h"
#include "support/golden.h"

namespace lobecad::studies {
namespace {

using state::FlowPoint;

TEST(MaximizeMenus, ElementOptionsAndTitles) {
  EXPECT_EQ(elementOptions(state::OptimizerDimension::length, 3),
            (std::vector<std::string>{"  Reflector       ", "  Driver          ", "  Director # 1    "}));
  EXPECT_EQ(elementOptions(state::OptimizerDimension::spacing, 5),
            (std::vector<std::string>{"  Driver          ", "  Director # 1    ", "  Director # 2    ",
                                      "  Director # 3    "}));
  EXPECT_EQ(elementOptions(state::OptimizerDimension::spacing, 2), std::vector<std::string>{"  Driver          "});
  EXPECT_EQ(elementOptions(state::OptimizerDimension::length, 20).back(), "  Director # 18    ");
  for (const MaximizeMethod& m : maximizeMethods) EXPECT_EQ(std::string(m.option).size(), 38u);
  EXPECT_EQ(optimizerTitle("  Director # 1    ", " element", " Forward Gain"),
            "Maximizing Director # 1 element for Forward Gain");
  EXPECT_EQ(optimizerTitle("  Driver          ", " spacing", " F/B"), "Maximizing Driver spacing for F/B");
}

class OptimizerHeader : public testing::StudyTest {};

TEST_F(OptimizerHeader, TheFrequencyAndVswrAtStayApartForEveryTitle) {
  struct Case {
    std::string title;
    double frequency;
    std::string row;  // columns 3 to 79, the title drawn before
  };
  const std::string director1 = "Maximizing Director # 1 element for Forward Gain";
  const std::string director18 = "Maximizing Director # 18 element for Forward Gain";
  const Case cases[] = {
      {director1, 14.2, director1 + " at  14.200 mHz VSWR at      "},
      {director18, 14.2, director18 + " at 14.200 mHz VSWR at      "},
      {director18, 144.2, director18 + " at 144.200 mHz VSWR at     "},
      {director18, 1296, director18 + " at1296.000 mHz VSWR at     "},
  };
  for (const Case& c : cases) {
    st.optimizer.title = c.title;
    st.frequencySet.maximizingFrequency = c.frequency;
    hp.screen.clear();
    hp.screen.locate(1, 3);
    hp.screen.print(c.title);
    drawOptimizerHeader(hp.screen, st.colors, c.title, c.frequency);
    EXPECT_EQ(cols(1, 3, 79), c.row);
  }
}

struct SearchPath {
  std::vector<std::string> shown;  // the dimension of every progress line
  std::string final;
  bool improved = true;
};

class Maximize : public testing::StudyTest {
 protected:
  Maximize() {
    setThreeElementDesign();
    st.frequencySet.lowerVswrFrequency = 14;
    st.frequencySet.maximizingFrequency = 14.2;
    st.frequencySet.upperVswrFrequency = core::single(14.35f);
  }

  double objectiveOf(engine::DesignColumn column, int element, const std::string& text, int goal) {
    engine::DesignTable d = st.design;
    d.text(element, column) = text;
    engine::ElementGeometry g;
    d.toGeometry(g);
    const engine::Analysis a = engine::analyseDesign(g, d.elementCount, st.frequencySet.maximizingFrequency);
    return goal == 1 ? a.gainDbi : a.frontToBackDb;
  }

  // The hill climb worked out from the engine alone: shrink first, turn once if
  // that is worse, walk while the objective improves, back a quarter step, walk
  // with a fifth of the step, keep the best (or the start when the end is worse).
  SearchPath referenceSearch(engine::DesignColumn column, int element, int goal) {
    const auto v = [](const std::string& t) { return core::textToNumber(t); };
    const auto text = [](double x) { return core::numberToText(x); };
    const auto same = [](double a, double b) { return std::nearbyint(a * 100) == std::nearbyint(b * 100); };
    const bool length = column == engine::DesignColumn::length;
    double step = core::single(length ? 0.01f : 0.04f);
    const double fineStep = core::single(length ? 0.002f : 0.008f);
    SearchPath path;
    const std::string start = st.design.text(element, column);
    const double startObjective = objectiveOf(column, element, start, goal);
    path.shown.push_back(start);
    std::string trial = text(v(start) * (1 - step));
    double last = objectiveOf(column, element, trial, goal);
    if (last == startObjective) {
      path.final = text(v(trial) / (1 - step));
      return path;
    }
    path.shown.push_back(trial);
    double direction = 1;
    if (last < startObjective) {
      direction = -1;
      trial = text(v(trial) * (1 + step) * (1 + step));
    } else {
      trial = text(v(trial) * (1 - step));
    }
    bool fine = false;
    for (;;) {
      const double o = objectiveOf(column, element, trial, goal);
      const double factor = 1 - direction * step;
      if (!same(o, last) && o > last) {
        path.shown.push_back(trial);
        last = o;
        trial = text(v(trial) * factor);
        continue;
      }
      if (!same(o, last) && !fine) {
        trial = text(v(trial) / (std::sqrt(std::sqrt(factor)) * factor));
        fine = true;
        step = fineStep;
        last = -99;
        continue;
      }
      path.improved = !(o < startObjective);
      path.final = path.improved ? text(v(trial) / factor) : start;
      return path;
    }
  }

  // "G" for gain by length, then the element by its place in the menu.
  void chooseGainOfElement(int option) {
    type("G");
    for (int i = 1; i < option; ++i) hp.keyboard.pressExtended(platform::keys::down);
    type("\r");
  }
  void keyAfterTheRun() {
    hp.keyboard.idle(100000);
    type("x");
  }
};

TEST_F(Maximize, RunFollowsTheSearchWorkedOutFromTheEngine) {
  const SearchPath path = referenceSearch(engine::DesignColumn::length, 3, 1);
  ASSERT_LT(path.shown.size(), 22u);
  chooseGainOfElement(3);
  keyAfterTheRun();
  EXPECT_EQ(runMaximizeScreen(s), FlowPoint::tableEditor);

  EXPECT_EQ(st.design.text(3, engine::DesignColumn::length), path.final);
  EXPECT_EQ(st.design.text(2, engine::DesignColumn::length), "9.993");
  for (std::size_t i = 0; i < path.shown.size(); ++i) {
    const int row = 3 + static_cast<int>(i);
    EXPECT_EQ(cols(row, 4, 11), core::formatPicture("###.####", core::textToNumber(path.shown[i]))) << row;
  }
  EXPECT_EQ(cols(3 + static_cast<int>(path.shown.size()), 2, 79).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(cols(1, 3, 65), "Maximizing Director # 1 element for Forward Gain at  14.200 mHz");
  EXPECT_EQ(cols(1, 67, 73), "VSWR at");
  EXPECT_EQ(st.optimizer.goal, state::OptimizerGoal::none);
  EXPECT_EQ(st.optimizer.dimension, state::OptimizerDimension::none);
  EXPECT_TRUE(st.optimizer.hasRun);
  EXPECT_EQ(st.frequency.referenceFrequency, 14.2);
  EXPECT_EQ(st.results.table.row(2).frequency, 14.2);
  // The row keeps the frequency as its text form gives it back.
  EXPECT_EQ(st.results.table.row(3).frequency, core::textToNumber(core::numberToText(core::single(14.35f))));
  EXPECT_EQ(st.results.table.row(2).vswr, 1);
  EXPECT_EQ(hp.sound.beepCount(), 1);
  EXPECT_EQ(testsupport::compareWithGolden(LOBECAD_SOURCE_DIR, "studies_maximize", headless::screenDump(hp.screen)),
            "");
}

TEST_F(Maximize, EscapeDuringACycleDoesNotStopIt) {
  const SearchPath path = referenceSearch(engine::DesignColumn::length, 3, 1);
  chooseGainOfElement(3);
  hp.keyboard.idle(2);
  escape();
  hp.keyboard.idle(4);
  escape();
  type("q");
  keyAfterTheRun();
  EXPECT_EQ(runMaximizeScreen(s), FlowPoint::tableEditor);
  EXPECT_EQ(st.design.text(3, engine::DesignColumn::length), path.final);
  EXPECT_EQ(hp.keyboard.pending(), 0u);
}

TEST_F(Maximize, StartAtTheOptimumKeepsTheStartingText) {
  // Near the F/B optimum of the reflector length, a start that the search
  // cannot better, found from the engine.
  type("F\r");  // F/B by length, the reflector
  keyAfterTheRun();
  runMaximizeMethodMenu(s);
  const double best = core::textToNumber(st.design.text(1, engine::DesignColumn::length));
  std::string start;
  for (int i = 0; i <= 8 && start.empty(); ++i) {
    st.design.text(1, engine::DesignColumn::length) = core::numberToText(best * (1 + (i - 4) * 0.0005));
    if (!referenceSearch(engine::DesignColumn::length, 1, 2).improved)
      start = st.design.text(1, engine::DesignColumn::length);
  }
  ASSERT_FALSE(start.empty());
  type("F\r");
  keyAfterTheRun();
  EXPECT_EQ(runMaximizeMethodMenu(s), FlowPoint::tableEditor);
  EXPECT_EQ(st.design.text(1, engine::DesignColumn::length), start);
  EXPECT_EQ(cols(24, 20, 59), " No improvement from starting dimension ");
}

TEST_F(Maximize, SpacingOfAFiveElementDesignOffersTheDriverAndDirectors) {
  st.design.elementCount = 5;
  for (int e = 4; e <= 5; ++e) {
    st.design.text(e, engine::DesignColumn::length) = "9.4";
    st.design.text(e, engine::DesignColumn::spacing) = e == 4 ? "11" : "15";
    st.design.text(e, engine::DesignColumn::diameter) = "2.54";
  }
  for (int i = 0; i < 3; ++i) hp.keyboard.pressExtended(platform::keys::down);
  type("\r");  // F/B as function of element spacing
  escape();    // in the element menu
  st.optimizer.hasRun = true;
  EXPECT_EQ(runMaximizeScreen(s), FlowPoint::vswrFrequencies);
  EXPECT_FALSE(st.optimizer.hasRun);
  EXPECT_EQ(st.optimizer.goal, state::OptimizerGoal::frontToBack);
  EXPECT_EQ(st.optimizer.dimension, state::OptimizerDimension::spacing);
  EXPECT_EQ(cols(1, 3, 40), "  F/B  as function of element spacing ");
  std::string screen;
  for (int r = 2; r <= 24; ++r) screen += rowText(r) + "\n";
  for (const char* option : {"  Driver          ", "  Director # 1    ", "  Director # 2    ", "  Director # 3    "}) {
    EXPECT_NE(screen.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(screen.find("Reflector"), std::string::npos);
  EXPECT_EQ(screen.find("Director # 4"), std::string::npos);
}

TEST_F(Maximize, EscapeInTheMethodMenuGoesToThePrompts) {
  escape();
  EXPECT_EQ(runMaximizeScreen(s), FlowPoint::vswrFrequencyPrompts);
  EXPECT_EQ(cols(1, 3, 18), " Maximize design");
  EXPECT_EQ(cols(25, 25, 51), "<ESC> to change VSWR limits");
  EXPECT_EQ(hp.screen.attrAt(25, 25), ui::attributeByte(st.colors.bg, st.colors.fg));
}

TEST_F(Maximize, ChosenOptionGivesItsElement) {
  struct Case {
    const char* method;
    int option, element;
  };
  // Length: the option; spacing: option + 1. A zero lower VSWR frequency stops
  // the first analysis, which is all this needs.
  st.frequencySet.lowerVswrFrequency = 0;
  for (const Case c : {Case{"G", 2, 2}, Case{"G", 3, 3}, Case{"F", 1, 1}}) {
    type(c.method);
    for (int i = 1; i < c.option; ++i) hp.keyboard.pressExtended(platform::keys::down);
    type("\r");
    try {
      runMaximizeMethodMenu(s);
      ADD_FAILURE() << "no error";
    } catch (const core::RuntimeError&) {
    }
    EXPECT_EQ(st.optimizer.element, c.element) << c.method << c.option;
    // The error handler must find the optimizer stopped.
    EXPECT_EQ(st.optimizer.goal, state::OptimizerGoal::none);
    EXPECT_EQ(st.optimizer.dimension, state::OptimizerDimension::none);
  }
}

}  // namespace
}  // namespace lobecad::studies
