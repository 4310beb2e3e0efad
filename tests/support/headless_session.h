#pragma once
// The program on the headless platform as the screen tests drive it: drive C:
// in a fresh temporary folder, the current directory in a folder below it or
// at its root, the program's state, and a session whose clock keeps the screen
// as it stood when each timed wait began. Steps played into it are checked
// against the screen at the first wait for a key after each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "headless/headless_platform.h"
#include "platform/keyboard.h"
#include "state/program_state.h"
#include "state/session.h"
#include "support/screen_steps.h"
#include "ui/char_sets.h"

namespace lobecad::testsupport {

class HeadlessSession {
 public:
  // The current directory starts in `startFolder` below drive C:, made here;
  // empty: at C:\ itself.
  explicit HeadlessSession(const std::string& startFolder = {})
      : HeadlessSession([&](const std::filesystem::path& root) {
          if (startFolder.empty()) return root;
          std::filesystem::create_directories(root / startFolder);
          return root / startFolder;
        }) {}
  // The current directory starts where `makeStart` says, given drive C:'s folder.
  explicit HeadlessSession(const std::function<std::filesystem::path(const std::filesystem::path&)>& makeStart)
      : work(makeStart(dir.path())), hp(dir.path(), work) {}
  virtual ~HeadlessSession() = default;
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  headless::TempDirectory dir;
  std::filesystem::path work;  // the folder the current directory starts in
  headless::HeadlessPlatform hp;
  platform::TextScreen& screen = hp.screen;
  headless::SnapshotClock clock{hp.screen};
  platform::Platform io{hp.screen, hp.graphics, hp.keyboard, hp.sound, clock, hp.printer, hp.files};
  state::ProgramState state;
  state::Session session{io, state};

  // What start-up sets before the first screen: the character sets and the
  // current directory. Tests of single screens start from here.
  void startUp() {
    state.chars = ui::buildCharSets();
    state.files.currentDirectory = hp.files.currentDirectory();
  }

  void writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(work / name, std::ios::binary) << bytes;
  }

  void type(const std::string& keys) { hp.keyboard.type(keys); }

  // Queues the steps' keys; the screen of each step is taken at the first
  // wait for a key once its keys have been read, or when the run ends.
  void play(const Steps& steps) {
    if (!watching_) watchWaits();
    queued_ = hp.keyboard.keysConsumed() + static_cast<int>(hp.keyboard.pending());
    for (const Step& step : steps) {
      for (const KeyPiece& piece : keyPieces(step.keys)) {
        if (piece.named) {
          pressNamed(piece.text);
        } else {
          hp.keyboard.type(piece.text);
        }
      }
      queued_ += countKeys(step.keys);
      if (!step.shows.empty()) checks_.push_back({step, queued_, {}, false});
    }
  }

  // Whether every step showed its text; a failure names the step and shows
  // the screen as it stood.
  ::testing::AssertionResult stepsShown() {
    takeShots();
    for (Check& c : checks_) {
      if (!c.taken)
        return ::testing::AssertionFailure() << "the program never read the keys of step \"" << c.step.keys << "\" ("
                                             << hp.keyboard.keysConsumed() << " of " << c.afterKeys << " keys read)";
      bool found = false;
      for (const std::string& row : c.rows) found = found || row.find(c.step.shows) != std::string::npos;
      if (!found) {
        auto failure = ::testing::AssertionFailure();
        failure << "after \"" << c.step.keys << "\" the screen does not show \"" << c.step.shows << "\":\n";
        for (std::string row : c.rows) {
          // Frames and other code page 437 signs as one mark.
          for (char& ch : row)
            if (static_cast<unsigned char>(ch) >= 128) ch = '#';
          failure << row << "\n";
        }
        return failure;
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  struct Check {
    Step step;
    int afterKeys;  // keys read when the step is done
    std::vector<std::string> rows;
    bool taken;
  };

  void watchWaits() {
    watching_ = true;
    std::function<void()> before = hp.keyboard.beforeWait;
    hp.keyboard.beforeWait = [this, before] {
      if (before) before();
      takeShots();
    };
  }
  void takeShots() {
    for (Check& c : checks_)
      if (!c.taken && hp.keyboard.keysConsumed() >= c.afterKeys) take(c);
  }
  void take(Check& c) {
    for (int r = 1; r <= platform::TextScreen::rows; ++r) c.rows.push_back(hp.screen.rowText(r));
    c.taken = true;
  }

  static int countKeys(const std::string& keys) {
    int n = 0;
    for (const KeyPiece& piece : keyPieces(keys)) n += piece.named ? 1 : static_cast<int>(piece.text.size());
    return n;
  }
  void pressNamed(const std::string& name) {
    struct Named {
      const char* name;
      platform::Key key;
    };
    using platform::Key;
    namespace k = platform::keys;
    static const Named names[] = {
        {"Enter", Key::plain(k::enter)}, {"Escape", Key::plain(k::escape)},   {"Backspace", Key::plain(k::backspace)},
        {"Up", Key::ext(k::up)},         {"Down", Key::ext(k::down)},         {"Left", Key::ext(k::left)},
        {"Right", Key::ext(k::right)},   {"Home", Key::ext(k::home)},         {"End", Key::ext(k::end)},
        {"PageUp", Key::ext(k::pageUp)}, {"PageDown", Key::ext(k::pageDown)},
    };
    for (const Named& n : names) {
      if (name == n.name) {
        hp.keyboard.press(n.key);
        return;
      }
    }
    ADD_FAILURE() << "no key is named <" << name << ">";
  }

  std::vector<Check> checks_;
  int queued_ = 0;  // keys read once every queued key is
  bool watching_ = false;
};

}  // namespace lobecad::testsupport
