#include "support/process.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

XServer startXvfb(int firstDisplay) {
  // A few tries: another server may take the display between the look and the start.
  for (int n = firstDisplay; n < firstDisplay + 8; ++n) {
    const std::string number = std::to_string(n);
    const fs::path socket = "/tmp/.X11-unix/X" + number;
    if (fs::exists(socket) || fs::exists("/tmp/.X" + number + "-lock")) continue;
    XServer server{0, ":" + number};
    server.pid = spawn({"Xvfb", server.display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
    if (server.pid <= 0) return {};
    bool ended = false;
    for (int waited = 0; waited < BOUND_MS && !fs::exists(socket) && !ended; waited += 20) {
      int status = 0;
      ended = waitpid(server.pid, &status, WNOHANG) == server.pid;
      if (!ended) sleepMs(20);
    }
    if (!ended && fs::exists(socket)) return server;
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
