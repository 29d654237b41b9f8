// What ctest made of the test list: a test without a time limit can hang a run for good, one without
// both dummy drivers opens a window or a sound device on whatever machine runs it, and one that is not
// told its run could start Xvfb or the program among the headless tests unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.hpp"

namespace {

using nlohmann::json;

// The tests ctest knows in the build tree, as it lists them.
json listedTests() {
  const std::string command =
      std::string("'") + POBI_CTEST + "' --test-dir '" + POBI_BUILD_DIR + "' --show-only=json-v1 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return json::parse(out, nullptr, false);
}

// The test's property `name`, or null.
json property(const json& test, const std::string& name) {
  for (const json& p : test.value("properties", json::array()))
    if (p.value("name", "") == name) return p.value("value", json());
  return json();
}

TEST(TestProperties, EveryTestHasATimeLimitAndBothDummyDrivers) {
  const json listed = listedTests();
  ASSERT_TRUE(listed.is_object() && listed.contains("tests")) << "ctest gave no test list";
  std::vector<std::string> noLimit, noDrivers;
  bool self = false;
  for (const json& test : listed["tests"]) {
    const std::string name = test.value("name", "");
    self = self || name == "TestProperties.EveryTestHasATimeLimitAndBothDummyDrivers";
    const json timeout = property(test, "TIMEOUT");
    if (!timeout.is_number() || timeout.get<double>() <= 0) noLimit.push_back(name);
    const json environment = property(test, "ENVIRONMENT");
    int drivers = 0;
    if (environment.is_array())
      for (const json& v : environment)
        drivers += v == "SDL_VIDEODRIVER=dummy" || v == "SDL_AUDIODRIVER=dummy";
    if (drivers != 2) noDrivers.push_back(name + " " + environment.dump());
  }
  EXPECT_TRUE(self) << "this test is not among those listed";
  std::string list;
  for (const auto& name : noLimit) list += "\n  " + name;
  EXPECT_TRUE(noLimit.empty()) << "tests without a time limit:" << list;
  list.clear();
  for (const auto& name : noDrivers) list += "\n  " + name;
  EXPECT_TRUE(noDrivers.empty()) << "tests without both dummy drivers:" << list;
}

// Each test is told the run it is in: real_window for the tests with that label, headless for the rest.
TEST(TestProperties, EveryTestIsToldItsRun) {
  const json listed = listedTests();
  ASSERT_TRUE(listed.is_object() && listed.contains("tests")) << "ctest gave no test list";
  const std::string variable = std::string(process::TEST_RUN_VARIABLE) + "=";
  std::string wrong;
  int realWindow = 0;
  for (const json& test : listed["tests"]) {
    const json labels = property(test, "LABELS");
    const bool labelled =
        labels.is_array() && std::find(labels.begin(), labels.end(), "real_window") != labels.end();
    realWindow += labelled;
    std::vector<std::string> runs;
    const json environment = property(test, "ENVIRONMENT");
    if (environment.is_array())
      for (const json& v : environment)
        if (v.is_string() && std::string_view(v.get_ref<const std::string&>()).starts_with(variable))
          runs.push_back(v.get<std::string>().substr(variable.size()));
    const std::string want = labelled ? "real_window" : "headless";
    if (runs != std::vector<std::string>{want})
      wrong += "\n  " + test.value("name", "") + " " + environment.dump();
  }
  EXPECT_GT(realWindow, 0) << "no test carries the label real_window";
  EXPECT_TRUE(wrong.empty()) << "tests told the wrong run, or none:" << wrong;
}

}  // namespace
