// The real program against an X server that answers late, one that goes away under it, a window destroyed
// by another program, standard streams closed at start, and an error box left open when the program gets a
// signal (one it was started to ignore, too) or is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.hpp"
// Last: Xlib's macros would rename what the headers above declare.
#include "shell/x_window_probe.hpp"

namespace fs = std::filesystem;

namespace {

using process::BOUND_MS;
using process::readFile;
using process::sleepMs;
using process::spawn;
using process::waitExit;

std::string socketPath(int display) {
  return "/tmp/.X11-unix/X" + std::to_string(display);
}

int connectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A display that comes up only when asked to: from start() on it listens on its own socket and passes
// every connection on to a running server's.
class LateDisplay {
 public:
  explicit LateDisplay(int number) : number_(number) {}
  ~LateDisplay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) {
      close(listener_);
      unlink(socketPath(number_).c_str());
    }
  }
  LateDisplay(const LateDisplay&) = delete;
  LateDisplay& operator=(const LateDisplay&) = delete;

  bool start(int serverNumber) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath(number_);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0)
      return false;
    thread_ = std::thread([this, server = socketPath(serverNumber)] { relay(server); });
    return true;
  }

 private:
  void relay(const std::string& server) {
    std::vector<std::pair<int, int>> pairs;
    while (!stop_) {
      std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
      for (auto [a, b] : pairs) {
        fds.push_back({a, POLLIN, 0});
        fds.push_back({b, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int upstream = client >= 0 ? connectTo(server) : -1;
        if (upstream >= 0) {
          pairs.emplace_back(client, upstream);
        } else if (client >= 0) {
          close(client);
        }
      }
      std::vector<std::pair<int, int>> open;
      for (std::size_t i = 0; i < (fds.size() - 1) / 2; ++i) {
        const auto [a, b] = pairs[i];
        bool alive = true;
        for (int side = 0; side < 2 && alive; ++side) {
          if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
          const int from = side == 0 ? a : b, to = side == 0 ? b : a;
          char buffer[65536];
          const ssize_t n = read(from, buffer, sizeof buffer);
          alive = n > 0;
          for (ssize_t sent = 0; alive && sent < n;) {
            const ssize_t w = write(to, buffer + sent, n - sent);
            alive = w > 0;
            sent += w > 0 ? w : 0;
          }
        }
        if (alive) {
          open.emplace_back(a, b);
        } else {
          close(a);
          close(b);
        }
      }
      for (std::size_t i = (fds.size() - 1) / 2; i < pairs.size(); ++i) open.push_back(pairs[i]);
      pairs = std::move(open);
    }
    for (auto [a, b] : pairs) {
      close(a);
      close(b);
    }
  }

  int number_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The children of a process now.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = readFile(entry.path() / "stat");
    if (!stat) continue;
    const auto close = stat->rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat->c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
      children.push_back(std::stoi(name));
  }
  return children;
}

// True while the process runs (a zombie has ended).
bool running(pid_t pid) {
  const auto stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  const auto close = stat->rfind(')');
  return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] != 'Z';
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    dir_ = fs::temp_directory_path() / ("pobi-display-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "Quenby");
    x_ = process::startXvfb();
    ASSERT_GT(x_.pid, 0);
  }
  void TearDown() override {
    for (pid_t pid : {game_, left_}) {
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    process::stopXvfb(x_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Starts the program with the ending signals at their defaults, as from a terminal, but for `ignored`
  // (as nohup or trap '' leave it), and the standard streams in `closed` closed (its error output is kept
  // unless 2 is among them).
  void start(const std::string& display, std::vector<std::pair<std::string, std::string>> env,
             const std::vector<int>& closed = {}, int ignored = 0) {
    env.insert(env.end(), {{"DISPLAY", display},
                           {"XDG_DATA_HOME", dir_.string()},
                           {"POBI_SCREENSHOT", (dir_ / "shot.png").string()},
                           {"ASAN_OPTIONS", "detect_leaks=0"}});
    const std::string program = std::string(POBI_GAME_DIR) + "/ThumpPobi";
    const std::string errorFile = (dir_ / "stderr.txt").string();
    game_ = fork();
    if (game_ == 0) {
      for (const auto& [k, v] : env) {
        if (v.empty())
          unsetenv(k.c_str());
        else
          setenv(k.c_str(), v.c_str(), 1);
      }
      for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
      if (ignored) std::signal(ignored, SIG_IGN);
      const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) dup2(fd, 2);
      for (int stream : closed) close(stream);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(game_, 0);
  }

  // A fresh save folder holding `files` (name, contents), and no picture yet.
  void freshSaves(const std::vector<std::pair<std::string, std::string>>& files) {
    std::error_code ec;
    fs::remove_all(dir_ / "Quenby", ec);
    fs::remove(dir_ / "shot.png", ec);
    fs::create_directories(dir_ / "Quenby");
    for (const auto& [name, text] : files) std::ofstream(dir_ / "Quenby" / name, std::ios::binary) << text;
  }

  // The names of the files in the save folder.
  std::vector<std::string> saveFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "Quenby"))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Waits within the bound until `ready` holds; false when the program ended or the bound ran out first.
  bool waitFor(const std::function<bool()>& ready) {
    for (int waited = 0; waited < BOUND_MS; waited += 20) {
      if (ready()) return true;
      int status = 0;
      if (waitpid(game_, &status, WNOHANG) == game_) {
        game_ = 0;
        return ready();
      }
      sleepMs(20);
    }
    return false;
  }

  // Waits for the error box the failing program opens; its process is then left_. False when none opened.
  bool waitForErrorBox() {
    std::vector<pid_t> box;
    if (!waitFor([&] {
          box = childrenOf(game_);
          return !box.empty() && errors().find("ERROR: failure injected") != std::string::npos;
        }))
      return false;
    left_ = box.front();
    return true;
  }

  // Waits up to `ms` for the program to end; its wait status goes to `status`.
  bool endsWithin(int ms, int& status) const {
    for (int waited = 0; waited < ms; waited += 10) {
      if (waitpid(game_, &status, WNOHANG) == game_) return true;
      sleepMs(10);
    }
    return false;
  }

  // Waits within the bound for the error box's process to end.
  bool errorBoxEnds() const {
    for (int waited = 0; waited < BOUND_MS; waited += 20) {
      if (!running(left_)) return true;
      sleepMs(20);
    }
    return false;
  }

  bool drawn() const { return fs::exists(dir_ / "shot.png") && fs::file_size(dir_ / "shot.png") > 0; }
  std::string errors() const { return readFile(dir_ / "stderr.txt").value_or(""); }

  fs::path dir_;
  process::XServer x_;
  pid_t game_ = 0;
  pid_t left_ = 0;
};

TEST_F(DisplayTest, ADisplayThatAnswersLateIsWaitedFor) {
  // A display nobody serves yet, as a server under load that has not started listening.
  int late = 700 + getpid() % 200;
  while (fs::exists(socketPath(late)) || fs::exists("/tmp/.X" + std::to_string(late) + "-lock")) ++late;
  LateDisplay display(late);
  // The driver is the game's own choice, as on a desktop.
  start(":" + std::to_string(late),
        {{"SDL_VIDEODRIVER", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"}});
  // The display comes up only once the program has gone 300 ms without asking again: it waits longer
  // each time, not a fixed short while that a starting server overruns.
  std::size_t asked = 0;
  int quiet = 0;
  ASSERT_TRUE(waitFor([&] {
    std::size_t now = 0;
    const std::string said = errors();
    for (auto at = said.find("does not answer yet"); at != std::string::npos;
         at = said.find("does not answer yet", at + 1))
      ++now;
    quiet = now == asked ? quiet + 20 : 0;
    asked = now;
    return asked > 0 && quiet >= 300;
  })) << "the program did not wait for the display: "
      << errors();
  ASSERT_TRUE(display.start(std::stoi(x_.display.substr(1))));
  ASSERT_TRUE(waitFor([this] { return drawn(); })) << "no frame was drawn: " << errors();
  EXPECT_EQ(errors().find("No display found"), std::string::npos) << errors();
  kill(game_, SIGTERM);
  EXPECT_EQ(waitExit(game_), 0);
  game_ = 0;
}

TEST_F(DisplayTest, ALostDisplayBetweenFramesEndsTheProgramWithTheExitWrite) {
  // The start merges the older slot into the game's file; the exit write turns "d12" into "i12".
  const fs::path legacy = dir_ / "Quenby" / "legacy.sol";
  const fs::path game = dir_ / "Quenby" / "ThumpPobi.sol";
  std::ofstream(legacy, std::ios::binary) << "oy7:slotOneoy4:diced12gg";
  // A real audio driver keeps a thread of its own running, as on a desktop.
  start(x_.display, {{"SDL_VIDEODRIVER", "x11"},
                     {"SDL_AUDIODRIVER", "disk"},
                     {"SDL_DISKAUDIOFILE", (dir_ / "audio.raw").string()}});
  ASSERT_TRUE(waitFor([&] { return drawn() && fs::exists(game); })) << "no frame was drawn: " << errors();
  // The program spends its time between frames: the server is gone at its next event poll or hand-over.
  process::stopXvfb(x_);
  const int code = waitExit(game_);
  game_ = 0;
  EXPECT_EQ(code, 1) << "the program did not end by itself: " << errors();
  EXPECT_NE(errors().find("display connection was lost"), std::string::npos) << errors();
  EXPECT_EQ(readFile(legacy), "oy7:slotOneoy4:dicei12gg");
  EXPECT_EQ(readFile(game), "oy7:slotOneoy4:dicei12gg");
  EXPECT_EQ(saveFiles(), (std::vector<std::string>{"ThumpPobi.sol", "legacy.sol"}));
}

TEST_F(DisplayTest, ClosedStandardStreamsNeitherTakeWarningsIntoTheDisplayNorStopTheProgram) {
  const struct Case {
    const char* what;
    std::vector<int> closed;
  } cases[] = {{"error output closed (2>&-)", {2}}, {"every standard stream closed", {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An unreadable save: the start write warns that it is kept aside, with the display connected.
    freshSaves({{"ThumpPobi.sol", "oy7:slotOneoy4:dice"}, {"legacy.sol", "oy7:slotOneoy4:diced12gg"}});
    start(x_.display, {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}}, c.closed);
    ASSERT_TRUE(waitFor([&] {
      return drawn() && readFile(dir_ / "Quenby" / "ThumpPobi.sol") == "oy7:slotOneoy4:dicei12gg";
    })) << "the program did not get to its first frame";
    kill(game_, SIGTERM);
    EXPECT_EQ(waitExit(game_, 15'000), 0) << "the program did not end cleanly on SIGTERM";
    game_ = 0;
    EXPECT_EQ(readFile(dir_ / "Quenby" / "legacy.sol"), "oy7:slotOneoy4:dicei12gg");
    EXPECT_EQ(readFile(dir_ / "Quenby" / "ThumpPobi.sol.unreadable"), "oy7:slotOneoy4:dice");
  }
}

TEST_F(DisplayTest, AnEndingSignalEndsTheProgramWhileTheErrorBoxIsOpenWithTheSaveUntouched) {
  const std::string old = "oy7:slotOneoy4:diced12gg";
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    freshSaves({{"ThumpPobi.sol", old}});
    start(x_.display,
          {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"POBI_FAIL_AT_STEP", "20"}});
    ASSERT_TRUE(waitForErrorBox()) << "the error box was never opened: " << errors();
    ASSERT_EQ(kill(game_, signal), 0);
    // At once: nobody is there to click the box.
    int status = 0;
    ASSERT_TRUE(endsWithin(5'000, status)) << "the program went on waiting for a click";
    game_ = 0;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
    EXPECT_EQ(readFile(dir_ / "Quenby" / "ThumpPobi.sol"), old);
    EXPECT_EQ(saveFiles(), std::vector<std::string>{"ThumpPobi.sol"});
    EXPECT_TRUE(errorBoxEnds()) << "the error box's process outlived the program";
    left_ = 0;
  }
}

TEST_F(DisplayTest, ASignalIgnoredAtStartStaysIgnoredWhileTheErrorBoxIsOpen) {
  const std::string old = "oy7:slotOneoy4:diced12gg";
  // nohup and trap '' HUP; a script's background job; trap '' TERM. Another signal then ends the program.
  const struct Case {
    int ignored;
    int ending;
  } cases[] = {{SIGHUP, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.ignored));
    freshSaves({{"ThumpPobi.sol", old}});
    start(x_.display, {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"POBI_FAIL_AT_STEP", "20"}},
          {}, c.ignored);
    ASSERT_TRUE(waitForErrorBox()) << "the error box was never opened: " << errors();
    ASSERT_EQ(kill(game_, c.ignored), 0);
    // A signal that ends the program does so at once (as the test above shows); this one must not.
    int status = 0;
    for (int waited = 0; waited < 1'000; waited += 10) {
      ASSERT_NE(waitpid(game_, &status, WNOHANG), game_)
          << "the ignored signal ended the program, wait status " << status;
      sleepMs(10);
    }
    EXPECT_TRUE(running(left_)) << "the error box closed";
    ASSERT_EQ(kill(game_, c.ending), 0);
    ASSERT_TRUE(endsWithin(5'000, status)) << "the program went on waiting for a click";
    game_ = 0;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.ending) << "wait status " << status;
    EXPECT_EQ(readFile(dir_ / "Quenby" / "ThumpPobi.sol"), old);
    EXPECT_TRUE(errorBoxEnds()) << "the error box's process outlived the program";
    left_ = 0;
  }
}

TEST_F(DisplayTest, AWindowDestroyedByAnotherProgramEndsTheProgramAsACloseDoes) {
#if !defined(POBI_HAVE_X11)
  GTEST_SKIP() << "built without Xlib";
#else
  // As in the display loss above: the exit write turns the older slot's "d12" into "i12".
  const fs::path legacy = dir_ / "Quenby" / "legacy.sol";
  const fs::path game = dir_ / "Quenby" / "ThumpPobi.sol";
  std::ofstream(legacy, std::ios::binary) << "oy7:slotOneoy4:diced12gg";
  start(x_.display, {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(waitFor([&] { return drawn() && fs::exists(game); })) << "no frame was drawn: " << errors();
  const XWindowProbe probe(x_.display);
  ASSERT_TRUE(probe.connected());
  const Window window = probe.find("Thump Pobi");
  ASSERT_NE(window, 0u) << "the game window was not found";
  // What xdotool windowclose does.
  probe.destroy(window);
  const int code = waitExit(game_);
  game_ = 0;
  EXPECT_EQ(code, 0) << errors();
  EXPECT_EQ(errors(), "WARN: The window was closed by another program; Thump Pobi ends.\n");
  EXPECT_EQ(readFile(legacy), "oy7:slotOneoy4:dicei12gg");
  EXPECT_EQ(readFile(game), "oy7:slotOneoy4:dicei12gg");
  EXPECT_EQ(saveFiles(), (std::vector<std::string>{"ThumpPobi.sol", "legacy.sol"}));
#endif
}

TEST_F(DisplayTest, AKilledProgramLeavesNoErrorBoxBehind) {
  start(x_.display, {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"POBI_FAIL_AT_STEP", "20"}});
  ASSERT_TRUE(waitForErrorBox()) << "the error box was never opened: " << errors();
  kill(game_, SIGKILL);
  waitpid(game_, nullptr, 0);
  game_ = 0;
  EXPECT_TRUE(errorBoxEnds()) << "the error box's process outlived the program";
}

}  // namespace
