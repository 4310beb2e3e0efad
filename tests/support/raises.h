#pragma once
// Checks of the program's run-time errors, in the style of EXPECT_THROW with
// the error's code and site: a failure names what was raised instead.
#include <gtest/gtest.h>

#include <functional>

#include "core/runtime_error.h"

namespace lobecad::testsupport {

// Passes when the call raises core::RuntimeError with this code at a site
// from firstSite to lastSite.
inline ::testing::AssertionResult raises(const std::function<void()>& call, int code, int firstSite, int lastSite) {
  try {
    call();
  } catch (const core::RuntimeError& error) {
    if (error.code() == code && error.site() >= firstSite && error.site() <= lastSite)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raised " << error.code() << " at " << error.site() << ", expected " << code
                                         << " at " << firstSite << " to " << lastSite;
  }
  return ::testing::AssertionFailure() << "nothing raised, expected " << code;
}

// The same at one site.
inline ::testing::AssertionResult raises(const std::function<void()>& call, int code, int site) {
  return raises(call, code, site, site);
}

// The same at any site.
inline ::testing::AssertionResult raises(const std::function<void()>& call, int code) {
  return raises(call, code, 0, 1 << 30);
}

// The code of the run-time error the call raises; 0 when it raises none.
inline int raisedCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const core::RuntimeError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace lobecad::testsupport

// EXPECT_RAISES(statement, code[, site[, lastSite]])
#define EXPECT_RAISES(statement, ...) EXPECT_TRUE(::lobecad::testsupport::raises([&] { statement; }, __VA_ARGS__))
