#pragma once
// The examples as the NEC-2 tests use them, and a check that a call fails
// with a NecError of one kind whose message holds a text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/design.h"
#include "nec/nec_error.h"
#include "support/example_design.h"

namespace lobecad::nec::test {

using Example = testsupport::ExampleDesign;
using testsupport::loadExample;

inline ::testing::AssertionResult failsWith(const std::function<void()>& call, NecFailure failure,
                                            const std::string& text) {
  try {
    call();
  } catch (const NecError& e) {
    if (e.failure() == failure && std::string(e.what()).find(text) != std::string::npos) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "failed (" << static_cast<int>(e.failure()) << ") with: " << e.what();
  }
  return ::testing::AssertionFailure() << "did not fail; expected \"" << text << "\"";
}

}  // namespace lobecad::nec::test
