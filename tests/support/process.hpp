#pragma once

// Child processes for the tests that run the real program: start one, wait for its exit code within a
// bound, start an X server, read back what it wrote.
//
// Starting Xvfb or the program is for the real-window tests only, which ctest runs alone (their suites
// are listed in POBI_REAL_WINDOW_SUITES in tests/CMakeLists.txt). ctest tells every test which run it
// belongs to through TEST_RUN_VARIABLE; a test of the ordinary run that starts either fails at once.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace process {

constexpr int BOUND_MS = 60'000;

// "real_window" for the real-window tests and "headless" for the rest when ctest runs them; unset when
// the test program is run by hand.
constexpr const char* TEST_RUN_VARIABLE = "POBI_TEST_RUN";

// Throws std::logic_error, naming the list to add the suite to, when this test belongs to the headless
// run. Everything here that starts Xvfb or a program calls it; so must a test that starts the program
// on its own.
void requireRealWindowRun();

void sleepMs(int ms);

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Runs argv[0] from PATH with the given variables added to the environment (an empty value unsets one),
// its error output into `errorFile` when one is given; the child's id, or -1.
pid_t spawn(const std::vector<std::string>& argv,
            const std::vector<std::pair<std::string, std::string>>& env = {},
            const std::filesystem::path& errorFile = {});

// Runs the program `argv` in a window on `display` through SDL's X11 driver and the render driver
// `renderer` (empty: SDL's own choice), with no sound, a fixed seed and its saves under `dataHome`;
// the child's id, or -1.
pid_t spawnOnX(const std::vector<std::string>& argv, const std::string& display,
               const std::filesystem::path& dataHome, const std::string& renderer = "");

// Waits for the child at most boundMs; its exit status, or -1 when it was killed by a signal or had to
// be killed here.
int waitExit(pid_t pid, int boundMs = BOUND_MS);

// A running Xvfb: its process and the display name to connect to (":N").
struct XServer {
  pid_t pid = 0;
  std::string display;
};

// Starts Xvfb with one screen of the given size ("WxHxDepth") on a display it picks itself, so that
// servers started together never share one, and returns once the server has said it takes clients. It
// never resets, so a client ending does not shut out the next one for a moment. With `frameFolder` the
// screen is also kept there as an XWD file (Xvfb_screen0). pid stays 0 when no server came up.
XServer startXvfb(const std::string& screen = "1280x720x24", const std::filesystem::path& frameFolder = {});

// Ends the server and waits for it.
void stopXvfb(XServer& server);

}  // namespace process
