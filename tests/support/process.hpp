#pragma once

// Child processes for the tests that run the real program: start one, wait for its exit code within a
// bound, start an X server, read back what it wrote.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace process {

constexpr int BOUND_MS = 60'000;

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

// Starts Xvfb on the first display from `firstDisplay` on that nobody holds, with one screen of the given
// size ("WxHxDepth"), and waits until it takes connections. With `frameFolder` the screen is also kept
// there as an XWD file (Xvfb_screen0). pid stays 0 when no server came up.
XServer startXvfb(int firstDisplay, const std::string& screen = "1280x720x24",
                  const std::filesystem::path& frameFolder = {});

// True once something listens on display `number`'s socket (a server that made its socket may not yet).
bool displayAnswers(int number);

// Ends the server and waits for it.
void stopXvfb(XServer& server);

}  // namespace process
