// The tests' X servers: several started at once each get a display of their own, and each takes a
// client the moment it is handed out, and again right after its last client has left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifdef POBI_HAVE_X11
#include <X11/Xlib.h>
#endif

#include "support/process.hpp"

namespace {

#ifdef POBI_HAVE_X11
// One connection, at once: no waiting and no second try.
bool takesAClient(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XCloseDisplay(d);
  return true;
}
#endif

TEST(XvfbStartTest, ServersStartedTogetherEachTakeClientsOnADisplayOfTheirOwn) {
#ifndef POBI_HAVE_X11
  GTEST_SKIP() << "built without Xlib";
#else
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  constexpr int SERVERS = 6;
  std::vector<process::XServer> servers(SERVERS);
  std::vector<std::string> errors(SERVERS);
  {
    std::vector<std::jthread> starts;
    for (int i = 0; i < SERVERS; ++i)
      starts.emplace_back([&server = servers[i], &error = errors[i]] {
        try {
          server = process::startXvfb("64x64x24");
        } catch (const std::exception& e) {
          error = e.what();
        }
      });
  }
  std::set<std::string> displays;
  for (int i = 0; i < SERVERS; ++i) {
    const process::XServer& server = servers[i];
    EXPECT_GT(server.pid, 0) << "a server did not come up " << errors[i];
    if (server.pid <= 0) continue;
    EXPECT_TRUE(displays.insert(server.display).second) << "two servers on " << server.display;
    // The first client, a second once the first has gone, and a third.
    for (int client = 1; client <= 3; ++client)
      EXPECT_TRUE(takesAClient(server.display)) << server.display << " refused client " << client;
  }
  for (auto& server : servers) process::stopXvfb(server);
#endif
}

}  // namespace
