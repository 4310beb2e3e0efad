// A failure that is no run-time error is a fault of the program: a test or a
// fuzzer sees it, the released program shows it and goes on.
#include <stdexcept>
#include <string>

#include "road_fixture.h"

namespace lobecad::e2e {
namespace {

// The keyboard of the start menu fails as an .at() out of range would.
class FaultyKeyboard : public platform::Keyboard {
 public:
  explicit FaultyKeyboard(platform::Keyboard& inner) : inner_(inner) {}
  std::optional<platform::Key> poll() override { return inner_.poll(); }
  platform::Key wait() override {
    if (++waits_ == 1) throw std::out_of_range("array::at: __n (which is 21) >= _Nm (which is 21)");
    return inner_.wait();
  }

 private:
  platform::Keyboard& inner_;
  int waits_ = 0;
};

class ProgramFaultTest : public RoadTest {
 protected:
  FaultyKeyboard faulty{hp.keyboard};
  platform::Platform faultyIo{hp.screen, hp.graphics, faulty, hp.sound, clock, hp.printer, hp.files};
  state::Session faultySession{faultyIo, state};
  const std::string shown = " Something is screwed up!  5  599 ";
};

TEST_F(ProgramFaultTest, ATestSeesTheFault) {
  EXPECT_THROW(flow::runProgram(faultySession), std::out_of_range);
  EXPECT_FALSE(clock.shown(22, shown));
  EXPECT_EQ(hp.sound.beepCount(), 0);
}

TEST_F(ProgramFaultTest, TheReleasedProgramShowsItAndGoesOn) {
  writeFile("TEST.INP", threeElementFile);
  type("\r");  // the load step's picker takes TEST.INP; then the table waits
  EXPECT_THROW(flow::runProgram(faultySession, {}, flow::ProgramFaults::showAndGoOn), platform::KeyScriptExhausted);
  EXPECT_EQ(clock.timesShown(22, shown), 1);
  EXPECT_EQ(state.files.fileName, "TEST.INP");
  EXPECT_EQ(state.design.elementCount, 3);
}

}  // namespace
}  // namespace lobecad::e2e
