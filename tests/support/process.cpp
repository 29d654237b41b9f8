#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace process {

void sleepMs(int ms) {
  poll(nullptr, 0, ms);
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const fs::path& errorFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) {
      if (v.empty())
        unsetenv(k.c_str());
      else
        setenv(k.c_str(), v.c_str(), 1);
    }
    if (!errorFile.empty()) {
      const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) dup2(fd, 2);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

pid_t spawnOnX(const std::vector<std::string>& argv, const std::string& display, const fs::path& dataHome,
               const std::string& renderer) {
  return spawn(argv, {{"DISPLAY", display},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"SDL_AUDIODRIVER", "dummy"},
                      {"SDL_RENDER_DRIVER", renderer},
                      {"POBI_SEED", "7"},
                      {"XDG_DATA_HOME", dataHome.string()},
                      {"ASAN_OPTIONS", "detect_leaks=0"}});
}

int waitExit(pid_t pid, int boundMs) {
  for (int waited = 0; waited < boundMs; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    sleepMs(20);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

bool displayAnswers(int number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answers;
}

XServer startXvfb(int firstDisplay, const std::string& screen, const fs::path& frameFolder) {
  // A few tries: another server may take the display between the look and the start.
  for (int n = firstDisplay; n < firstDisplay + 8; ++n) {
    const std::string number = std::to_string(n);
    const fs::path socket = "/tmp/.X11-unix/X" + number;
    if (fs::exists(socket) || fs::exists("/tmp/.X" + number + "-lock")) continue;
    XServer server{0, ":" + number};
    std::vector<std::string> argv = {"Xvfb", server.display, "-screen", "0", screen, "-nolisten", "tcp"};
    if (!frameFolder.empty()) {
      argv.push_back("-fbdir");
      argv.push_back(frameFolder.string());
    }
    server.pid = spawn(argv);
    if (server.pid <= 0) return {};
    // The socket file is there before the server listens on it: only a connection shows it is up.
    bool ended = false;
    for (int waited = 0; waited < BOUND_MS && !displayAnswers(n) && !ended; waited += 20) {
      int status = 0;
      ended = waitpid(server.pid, &status, WNOHANG) == server.pid;
      if (!ended) sleepMs(20);
    }
    if (!ended && displayAnswers(n)) return server;
    if (!ended) stopXvfb(server);
  }
  return {};
}

void stopXvfb(XServer& server) {
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  waitExit(server.pid);
  server.pid = 0;
}

}  // namespace process
