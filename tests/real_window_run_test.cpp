// Xvfb and the program are started only by the real-window tests, which ctest runs alone: a suite left
// off POBI_REAL_WINDOW_SUITES in tests/CMakeLists.txt would run among the headless tests, and its first
// start of either must fail it there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/process.hpp"

namespace {

// Sets the run variable for the test and puts back what ctest gave.
class RunVariable {
 public:
  explicit RunVariable(const std::optional<std::string>& value) {
    if (const char* old = std::getenv(process::TEST_RUN_VARIABLE)) old_ = old;
    if (value)
      setenv(process::TEST_RUN_VARIABLE, value->c_str(), 1);
    else
      unsetenv(process::TEST_RUN_VARIABLE);
  }
  ~RunVariable() {
    if (old_)
      setenv(process::TEST_RUN_VARIABLE, old_->c_str(), 1);
    else
      unsetenv(process::TEST_RUN_VARIABLE);
  }
  RunVariable(const RunVariable&) = delete;
  RunVariable& operator=(const RunVariable&) = delete;

 private:
  std::optional<std::string> old_;
};

// What the start threw, or nothing.
std::optional<std::string> thrown(const std::function<void()>& start) {
  try {
    start();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return std::nullopt;
}

TEST(RealWindowRunTest, TheHeadlessRunStartsNeitherXvfbNorAProgram) {
  const RunVariable run("headless");
  const struct {
    const char* what;
    std::function<void()> start;
  } starts[] = {
      {"Xvfb",
       [] {
         process::XServer x = process::startXvfb("64x64x24");
         process::stopXvfb(x);
       }},
      {"a program", [] { process::waitExit(process::spawn({"true"})); }},
      {"the program on X", [] { process::waitExit(process::spawnOnX({"true"}, ":0", "/nonexistent")); }},
      {"a program of its own", [] { process::requireRealWindowRun(); }},
  };
  for (const auto& s : starts) {
    const auto message = thrown(s.start);
    ASSERT_TRUE(message.has_value()) << s.what << " was started in the headless run";
    EXPECT_NE(message->find("POBI_REAL_WINDOW_SUITES"), std::string::npos) << *message;
  }
}

TEST(RealWindowRunTest, TheRealWindowRunAndARunByHandMayStartThem) {
  for (const char* value : {"real_window", static_cast<const char*>(nullptr)}) {
    const RunVariable run(value ? std::optional<std::string>(value) : std::nullopt);
    EXPECT_EQ(thrown([] { process::requireRealWindowRun(); }), std::nullopt) << (value ? value : "unset");
  }
}

}  // namespace
