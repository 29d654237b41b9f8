// Starts the real program in a real X window (Xvfb), lets it draw the title
// screen, and closes it the way a desktop does: SIGTERM, exit code 0.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int BOUND_MS = 60'000;

pid_t spawn(const std::vector<std::string>& argv,
            const std::vector<std::pair<std::string, std::string>>& env) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Waits for the child, at most BOUND_MS; its exit status or -1.
int waitExit(pid_t pid) {
  for (int waited = 0; waited < BOUND_MS; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    poll(nullptr, 0, 20);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(XvfbWindowTest, TitleScreenIsDrawnInARealWindowAndSigtermExitsZero) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path dir = fs::temp_directory_path() / ("pobi-xvfb-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string display = ":" + std::to_string(90 + getpid() % 400);
  const pid_t x = spawn({"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {});
  ASSERT_GT(x, 0);
  // The server is up when its socket exists.
  const fs::path socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int waited = 0; waited < BOUND_MS && !fs::exists(socket); waited += 20) poll(nullptr, 0, 20);
  ASSERT_TRUE(fs::exists(socket));

  const fs::path shot = dir / "window.png";
  const pid_t game =
      spawn({std::string(POBI_GAME_DIR) + "/ThumpPobi"},
            {{"DISPLAY", display},
             {"SDL_VIDEODRIVER", "x11"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"XDG_DATA_HOME", dir.string()},
             {"POBI_SCREENSHOT", shot.string()},
             // The X and D-Bus client libraries keep allocations until exit; not ours to check here.
             {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_GT(game, 0);
  bool drawn = false;
  for (int waited = 0; waited < BOUND_MS && !drawn; waited += 20) {
    drawn = fs::exists(shot) && fs::file_size(shot) > 0;
    int status = 0;
    if (!drawn && waitpid(game, &status, WNOHANG) == game) FAIL() << "the game ended early";
    if (!drawn) poll(nullptr, 0, 20);
  }
  ASSERT_TRUE(drawn) << "no frame was drawn";
  // Let the file be completely written before reading it.
  poll(nullptr, 0, 200);
  kill(game, SIGTERM);
  EXPECT_EQ(waitExit(game), 0);
  kill(x, SIGTERM);
  waitExit(x);

  engine::Assets assets("/", nullptr, nullptr);
  const auto* px = assets.pixels(shot.string());
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->width, 1280);
  EXPECT_EQ(px->height, 720);
  int lit = 0;
  for (auto p : px->argb)
    if ((p & 0xFFFFFF) != 0) ++lit;
  EXPECT_GT(lit, static_cast<int>(px->argb.size()) / 2) << "the window is mostly black";
  fs::remove_all(dir);
}

}  // namespace
