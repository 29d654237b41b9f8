// The real program in a real X window (Xvfb), played with real key presses sent through the X server's
// test extension: a fresh save folder, the opening, the hub, a cave, Restart, a talk and a cave again;
// then SIGTERM. A second start must find the progress on disk, byte for byte, and carry it on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/record.hpp"
#include "engine/serializer.hpp"
#include "shell/game.hpp"
#include "support/process.hpp"

namespace fs = std::filesystem;

namespace {

using process::BOUND_MS;
using process::readFile;
using process::sleepMs;
using process::spawn;
using process::waitExit;

// X keysyms of the keys the game reads.
constexpr unsigned long XK_RETURN = 0xff0d, XK_ESCAPE = 0xff1b, XK_UP = 0xff52, XK_RIGHT = 0xff53,
                        XK_DOWN = 0xff54, XK_CONTROL_L = 0xffe3;

// Key presses through the X test extension, loaded at run time (only the client libraries are needed).
class XKeys {
 public:
  bool open(const std::string& display) {
    x11_ = dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11_ || !xtst_) return false;
    openDisplay_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
    closeDisplay_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
    keysymToKeycode_ =
        reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
    flush_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XFlush"));
    fakeKey_ =
        reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
    if (!openDisplay_ || !closeDisplay_ || !keysymToKeycode_ || !flush_ || !fakeKey_) return false;
    display_ = openDisplay_(display.c_str());
    return display_ != nullptr;
  }
  ~XKeys() { close(); }
  // Before the server goes: a connection to a server that is gone ends the process.
  void close() {
    if (display_) closeDisplay_(display_);
    display_ = nullptr;
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
    xtst_ = x11_ = nullptr;
  }

  void down(unsigned long keysym) { send(keysym, true); }
  void up(unsigned long keysym) { send(keysym, false); }
  // Long enough for a frame or two to see it, short enough for one cell's step.
  void tap(unsigned long keysym, int restMs = 450) {
    down(keysym);
    sleepMs(90);
    up(keysym);
    sleepMs(restMs);
  }
  void hold(unsigned long keysym, int ms) {
    down(keysym);
    sleepMs(ms);
    up(keysym);
  }

 private:
  void send(unsigned long keysym, bool press) {
    fakeKey_(display_, keysymToKeycode_(display_, keysym), press ? 1 : 0, 0);
    flush_(display_);
  }

  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  void* (*openDisplay_)(const char*) = nullptr;
  int (*closeDisplay_)(void*) = nullptr;
  unsigned char (*keysymToKeycode_)(void*, unsigned long) = nullptr;
  int (*flush_)(void*) = nullptr;
  int (*fakeKey_)(void*, unsigned, int, unsigned long) = nullptr;
};

class XvfbProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    dir_ = fs::temp_directory_path() / ("pobi-progress-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    server_ = process::startXvfb();
    ASSERT_GT(server_.pid, 0);
    display_ = server_.display;
    if (!keys_.open(display_)) GTEST_SKIP() << "the X test extension's client library is not available";
  }

  void TearDown() override {
    if (game_ > 0) {
      kill(game_, SIGKILL);
      waitpid(game_, nullptr, 0);
    }
    keys_.close();
    process::stopXvfb(server_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Starts the program and waits until its title screen has run for a moment.
  void startGame() {
    const fs::path shot = dir_ / "first-frame.png";
    fs::remove(shot);
    game_ = spawn({std::string(POBI_GAME_DIR) + "/ThumpPobi"}, {{"DISPLAY", display_},
                                                                {"SDL_VIDEODRIVER", "x11"},
                                                                {"SDL_AUDIODRIVER", "dummy"},
                                                                {"XDG_DATA_HOME", dir_.string()},
                                                                {"POBI_SCREENSHOT", shot.string()},
                                                                {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_GT(game_, 0);
    bool drawn = false;
    for (int waited = 0; waited < BOUND_MS && !drawn; waited += 20) {
      drawn = fs::exists(shot) && fs::file_size(shot) > 0;
      int status = 0;
      if (!drawn && waitpid(game_, &status, WNOHANG) == game_) {
        game_ = 0;
        FAIL() << "the game ended early";
      }
      if (!drawn) sleepMs(20);
    }
    ASSERT_TRUE(drawn) << "no frame was drawn";
    sleepMs(500);
  }

  void stopGame() {
    kill(game_, SIGTERM);
    EXPECT_EQ(waitExit(game_), 0);
    game_ = 0;
  }

  fs::path saveFile() const { return dir_ / "Quenby" / "ThumpPobi.sol"; }

  // Waits until the save file holds something other than `before`.
  bool waitForSave(const std::optional<std::string>& before) {
    for (int waited = 0; waited < BOUND_MS; waited += 50) {
      const auto now = readFile(saveFile());
      if (now && now != before) return true;
      sleepMs(50);
    }
    return false;
  }

  // The save file's text for a slot holding the given record.
  static std::string expectedFile(const std::shared_ptr<engine::Record>& record) {
    auto slot = engine::Record::make();
    slot->set(Game::SLOT_KEY, engine::Value(record));
    return engine::Serializer::serialize(engine::Value(slot)).value_or("");
  }

  fs::path dir_;
  std::string display_;
  process::XServer server_;
  pid_t game_ = 0;
  XKeys keys_;
};

TEST_F(XvfbProgressTest, ProgressMadeInARealWindowIsThereAtTheNextStart) {
  startGame();
  ASSERT_FALSE(HasFatalFailure());

  // Play, the opening and Lirrel's greeting, held through with skip.
  keys_.tap(XK_RETURN, 800);
  keys_.hold(XK_CONTROL_L, 5000);
  sleepMs(400);
  EXPECT_FALSE(readFile(saveFile()).has_value()) << "a new game is not saved before its first return";

  // Out of the house and east along the path into the cave.
  keys_.tap(XK_DOWN);
  for (int i = 0; i < 16; ++i) keys_.tap(XK_RIGHT);
  for (int i = 0; i < 3; ++i) keys_.tap(XK_DOWN);
  keys_.hold(XK_RIGHT, 7500);
  sleepMs(4500);

  // Pause in the cave, Restart: the hub counts the return and saves.
  keys_.tap(XK_ESCAPE, 700);
  keys_.tap(XK_DOWN, 400);
  keys_.tap(XK_RETURN, 0);
  ASSERT_TRUE(waitForSave(std::nullopt)) << "the return to the hub wrote nothing";
  sleepMs(1500);

  // Talk to Tavren from the cell below her, then down to the path and into the cave again.
  keys_.tap(XK_UP);
  keys_.tap(XK_RIGHT);
  keys_.tap(XK_RETURN, 300);
  keys_.hold(XK_CONTROL_L, 3000);
  sleepMs(300);
  keys_.tap(XK_DOWN);
  keys_.hold(XK_RIGHT, 3000);
  sleepMs(4500);
  stopGame();

  auto expected = Game::newRecord();
  expected->set("lirrelTalk", engine::Value(1.0));
  expected->set("tavrenTalk", engine::Value(1.0));
  expected->set("attempts", engine::Value(1.0));
  const std::optional<std::string> first = readFile(saveFile());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, expectedFile(expected));

  // The next start reads it back: Play returns to the hub, which counts a second return.
  startGame();
  ASSERT_FALSE(HasFatalFailure());
  keys_.tap(XK_RETURN, 0);
  ASSERT_TRUE(waitForSave(first)) << "the second start did not return to the hub";
  sleepMs(500);
  stopGame();
  expected->set("attempts", engine::Value(2.0));
  EXPECT_EQ(readFile(saveFile()).value_or(""), expectedFile(expected));
}

}  // namespace
