#include "headless/headless_platform.h"

#include <string>

namespace lobecad::headless {

namespace {

// A program that polls an exhausted script in a loop would spin for ever; this
// many empty polls in a row with nothing left end it like a wait would.
constexpr int maxEmptyPolls = 1'000'000;

}  // namespace

void HeadlessKeyboard::type(std::string_view text) {
  for (const char c : text) press(platform::Key::plain(static_cast<unsigned char>(c)));
}

void HeadlessKeyboard::press(platform::Key key) { script_.push_back(Entry{key, 0}); }

void HeadlessKeyboard::paste(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    script_.push_back(Entry{platform::Key::plain(static_cast<unsigned char>(text[i])), 0, i > 0});
}

void HeadlessKeyboard::idle(int polls) {
  if (polls > 0) script_.push_back(Entry{{}, polls});
}

std::optional<platform::Key> HeadlessKeyboard::poll() {
  ++polls_;
  if (script_.empty()) {
    burst_.keyRead(false);
    if (++emptyPolls_ >= maxEmptyPolls)
      throw platform::KeyScriptExhausted{"poll loop after " + std::to_string(consumed_) +
                                         " scripted keys: the script has no key left"};
    return std::nullopt;
  }
  emptyPolls_ = 0;
  Entry& front = script_.front();
  if (front.gap > 0) {
    if (--front.gap == 0) script_.pop_front();
    burst_.keyRead(false);
    return std::nullopt;
  }
  return take();
}

platform::Key HeadlessKeyboard::take() {
  const Entry front = script_.front();
  script_.pop_front();
  ++consumed_;
  burst_.keyRead(front.withPrevious);
  return front.key;
}

bool HeadlessKeyboard::refusalSounds() {
  return burst_.refusalSounds(!script_.empty() && script_.front().gap == 0 && script_.front().withPrevious);
}

platform::Key HeadlessKeyboard::wait() {
  if (beforeWait) beforeWait();
  while (!script_.empty() && script_.front().gap > 0) script_.pop_front();
  if (script_.empty())
    throw platform::KeyScriptExhausted{"wait for a key after " + std::to_string(consumed_) +
                                       " scripted keys: the script has no key left"};
  emptyPolls_ = 0;
  return take();
}

std::size_t HeadlessKeyboard::pending() const {
  std::size_t keys = 0;
  for (const Entry& e : script_)
    if (e.gap == 0) ++keys;
  return keys;
}

}  // namespace lobecad::headless
