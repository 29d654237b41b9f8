/*
 * Starts and waits on child processes for the tests that run the real program. spawnKeeping forks,
 * applies environment changes and error redirection in the child, then execs argv[0]; spawn and
 * spawnOnX are thin wrappers over it. startXvfb uses it to pass Xvfb one end of a pipe, on which
 * Xvfb reports its display number, and readLine reads that number back within a bound. waitExit
 * polls the child every 20 ms and kills it once the bound runs out; stopXvfb sends SIGTERM and
 * waits through waitExit. spawnKeeping and startXvfb call requireRealWindowRun before starting
 * anything.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace process {

void sleepMs(int ms) {
  // A poll on no descriptors does nothing but wait for the timeout.
  poll(nullptr, 0, ms);
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void requireRealWindowRun() {
  const char* run = std::getenv(TEST_RUN_VARIABLE);
  // Passes when the variable is unset, as in a run by hand, or reads real_window; any other value
  // throws.
  if (run && std::string_view(run) != "real_window")
    throw std::logic_error(
        "this test starts Xvfb or the program, yet runs among the headless tests: add its suite to "
        "POBI_REAL_WINDOW_SUITES in tests/CMakeLists.txt");
}

namespace {

// spawn(), with the descriptor `keptFd` (opened close-on-exec, so that no other child gets it) left open
// in this child alone.
pid_t spawnKeeping(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& env, const fs::path& errorFile,
                   int keptFd) {
  requireRealWindowRun();
  const pid_t pid = fork();
  // Child side: the environment, stderr and the kept descriptor change only after fork, so the
  // test process keeps its own.
  if (pid == 0) {
    for (const auto& [k, v] : env) {
      if (v.empty())
        unsetenv(k.c_str());
      else
        setenv(k.c_str(), v.c_str(), 1);
    }
    if (!errorFile.empty()) {
      const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      // The opened descriptor is close-on-exec, so only its copy on descriptor 2 survives exec.
      if (fd >= 0) dup2(fd, 2);
    }
    // Clearing FD_CLOEXEC lets keptFd survive exec in this child alone.
    if (keptFd >= 0) fcntl(keptFd, F_SETFD, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when exec failed. _exit skips the atexit handlers and stdio buffers copied from
    // the parent, and 127 is the status shells use for a command that could not be run.
    _exit(127);
  }
  return pid;
}

// What the child wrote to `fd` up to its first newline, within boundMs; nothing when it closed the pipe
// or the bound ran out first.
std::optional<std::string> readLine(int fd, int boundMs) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    // Gives up when the deadline has passed, when poll times out, or when poll fails.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    line.append(buffer, static_cast<std::size_t>(n));
    // Anything after the first newline is dropped.
    if (const auto end = line.find('\n'); end != std::string::npos) return line.substr(0, end);
  }
}

}  // namespace

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const fs::path& errorFile) {
  return spawnKeeping(argv, env, errorFile, -1);
}

pid_t spawnOnX(const std::vector<std::string>& argv, const std::string& display, const fs::path& dataHome,
               const std::string& renderer) {
  // The seed is fixed at 7 so that runs repeat. An empty renderer unsets SDL_RENDER_DRIVER through
  // spawn's empty-value rule, which leaves the choice to SDL.
  return spawn(argv, {{"DISPLAY", display},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"SDL_AUDIODRIVER", "dummy"},
                      {"SDL_RENDER_DRIVER", renderer},
                      {"POBI_SEED", "7"},
                      {"XDG_DATA_HOME", dataHome.string()},
                      {"ASAN_OPTIONS", "detect_leaks=0"}});
}

int waitExit(pid_t pid, int boundMs) {
  // The child is checked every 20 ms, so a bound of 50 gives checks at 0, 20 and 40 ms before the
  // kill.
  for (int waited = 0; waited < boundMs; waited += 20) {
    int status = 0;
    // A child that ended by a signal also gives -1.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    sleepMs(20);
  }
  kill(pid, SIGKILL);
  // Reaps the killed child, so no zombie is left behind.
  waitpid(pid, nullptr, 0);
  return -1;
}

XServer startXvfb(const std::string& screen, const fs::path& frameFolder) {
  requireRealWindowRun();
  int ends[2];
  // Both ends are close-on-exec; spawnKeeping clears the flag on the write end in the Xvfb child
  // only.
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  // Xvfb writes the display it took to -displayfd once it takes clients: a socket that answers a
  // connection says less, and a display number chosen here could be taken by another test meanwhile.
  std::vector<std::string> argv = {
      "Xvfb", "-displayfd", std::to_string(ends[1]), "-noreset", "-screen", "0", screen, "-nolisten", "tcp"};
  if (!frameFolder.empty()) {
    argv.push_back("-fbdir");
    argv.push_back(frameFolder.string());
  }
  XServer server{spawnKeeping(argv, {}, {}, ends[1]), ""};
  // Closing the parent's copy of the write end lets readLine see end-of-file once Xvfb exits or
  // closes its own copy.
  close(ends[1]);
  const std::optional<std::string> number = server.pid > 0 ? readLine(ends[0], BOUND_MS) : std::nullopt;
  close(ends[0]);
  // A failed fork gives -1 here, which becomes an empty server with pid 0.
  if (server.pid <= 0) return {};
  // An empty line, or one holding anything but digits, stops the server and returns pid 0.
  if (!number || number->empty() || number->find_first_not_of("0123456789") != std::string::npos) {
    stopXvfb(server);
    return {};
  }
  server.display = ":" + *number;
  return server;
}

void stopXvfb(XServer& server) {
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  waitExit(server.pid);
  // Resetting pid to 0 makes a second stopXvfb do nothing.
  server.pid = 0;
}

}  // namespace process
