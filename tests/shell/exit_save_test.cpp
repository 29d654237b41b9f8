// Runs the real program headless and checks that a quit request from outside writes every opened slot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int WAIT_BOUND_MS = 60'000;

using process::readFile;

class ProgramRun {
 protected:
  void makeRoot() {
    std::string pattern = (fs::temp_directory_path() / "pobi-exit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "Quenby");
  }

  void cleanUp() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (pidfd_ >= 0) close(pidfd_);
    if (notify_ >= 0) close(notify_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // With `errorFd` the program's error output goes there instead of stderr.txt.
  void start(const std::vector<std::string>& extraEnv = {}, bool dummyVideo = true, int errorFd = -1) {
    process::requireRealWindowRun();
    const std::string program = std::string(POBI_GAME_DIR) + "/ThumpPobi";
    ASSERT_TRUE(fs::exists(program)) << "the game program is not built: " << program;
    notify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(notify_, 0);
    ASSERT_GE(inotify_add_watch(notify_, (root_ / "Quenby").c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    if (fs::is_directory(root_ / "Synced")) {
      ASSERT_GE(inotify_add_watch(notify_, (root_ / "Synced").c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    }

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("SDL_VIDEODRIVER=") &&
          !entry.starts_with("SDL_AUDIODRIVER=") &&
          (dummyVideo || (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=")))) {
        env.push_back(entry);
      }
    }
    env.push_back("XDG_DATA_HOME=" + root_.string());
    if (dummyVideo) env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    for (const auto& e : extraEnv) env.push_back(e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errorFd >= 0) {
      posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    } else {
      posix_spawn_file_actions_addopen(&actions, 2, (root_ / "stderr.txt").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // The program starts with the signals at their defaults, as from a terminal, whatever this runner
    // ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    ASSERT_GE(pidfd_, 0);
  }

  // Waits (bounded) until `file` exists; false if the program ended or the bound ran out first.
  bool waitForFile(const fs::path& file) {
    return waitUntil([&] { return fs::exists(file); });
  }

  // Waits (bounded) until `done` holds, looking again at every change in the watched folders.
  template <typename Done>
  bool waitUntil(Done done) {
    for (int events = 0; events < 10'000; ++events) {
      if (done()) return true;
      pollfd fds[2] = {{notify_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
      if (poll(fds, 2, WAIT_BOUND_MS) <= 0) return false;
      if (fds[1].revents & POLLIN) return done();
      char buf[4096];
      while (read(notify_, buf, sizeof buf) > 0) {
      }
    }
    return false;
  }

  // Waits (bounded) for the program to end; its wait status, or nothing when it did not end.
  std::optional<int> waitForExit() {
    pollfd fd = {pidfd_, POLLIN, 0};
    if (poll(&fd, 1, WAIT_BOUND_MS) <= 0) return std::nullopt;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    pid_ = -1;
    return status;
  }

  std::string errors() const { return readFile(root_ / "stderr.txt").value_or(""); }

  fs::path root_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int notify_ = -1;
};

class ExitSaveTest : public ProgramRun, public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { makeRoot(); }
  void TearDown() override { cleanUp(); }
};

TEST_P(ExitSaveTest, QuitRequestWritesEveryOpenedSlot) {
  // Only an older slot exists: the start merges it into the game's file, which tells us the slot is bound.
  // "d12" is not how the writer puts 12, so a rewrite of the legacy file at exit is visible.
  const fs::path legacy = root_ / "Quenby" / "legacy.sol";
  const fs::path game = root_ / "Quenby" / "ThumpPobi.sol";
  std::ofstream(legacy, std::ios::binary) << "oy7:slotOneoy4:diced12gg";

  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForFile(game)) << "the program never merged the older slot";
  EXPECT_EQ(readFile(game), "oy7:slotOneoy4:dicei12gg");
  EXPECT_EQ(readFile(legacy), "oy7:slotOneoy4:diced12gg");

  ASSERT_EQ(kill(pid_, GetParam()), 0);
  const auto status = waitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end after the signal";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  EXPECT_EQ(readFile(game), "oy7:slotOneoy4:dicei12gg");
  EXPECT_EQ(readFile(legacy), "oy7:slotOneoy4:dicei12gg");
}

// SIGHUP: the terminal that started the game was closed.
INSTANTIATE_TEST_SUITE_P(Signals, ExitSaveTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == SIGTERM  ? std::string("Term")
                                  : info.param == SIGINT ? std::string("Int")
                                                         : std::string("Hup");
                         });

struct DiskFault {
  const char* name;
  void (*prepare)(const fs::path& root);
  // The file the start writes (the merged game slot), once it is written.
  const char* startWrite;
  bool sizeLimitAfterStart;  // as `ulimit -f` would, once the program runs
  // What the legacy slot's file holds after the exit write.
  const char* legacyAfter;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const DiskFault& c, std::ostream* os) {
  *os << c.name;
}

class ExitWriteFaultTest : public ProgramRun, public ::testing::TestWithParam<DiskFault> {
 protected:
  void SetUp() override { makeRoot(); }
  void TearDown() override { cleanUp(); }
};

TEST_P(ExitWriteFaultTest, EndsWithExitCodeZeroAndNoSaveLost) {
  const DiskFault& c = GetParam();
  // The start merges the older slot into the game's file; "d12" is rewritten as "i12" at exit.
  std::ofstream(root_ / "Quenby" / "legacy.sol", std::ios::binary) << "oy7:slotOneoy4:diced12gg";
  c.prepare(root_);
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForFile(root_ / c.startWrite)) << "the program never wrote at start";
  if (c.sizeLimitAfterStart) {
    const rlimit cap{8, 8};
    ASSERT_EQ(prlimit(pid_, RLIMIT_FSIZE, &cap, nullptr), 0);
  }
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  const auto status = waitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end after the signal";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(readFile(root_ / "Quenby" / "legacy.sol"), c.legacyAfter);
  EXPECT_EQ(readFile(root_ / c.startWrite), "oy7:slotOneoy4:dicei12gg");
  if (std::string(c.startWrite).starts_with("Synced/")) {
    EXPECT_TRUE(fs::is_symlink(root_ / "Quenby" / "ThumpPobi.sol")) << "the link was replaced";
  }
  for (const auto& entry : fs::directory_iterator(root_ / "Quenby")) {
    EXPECT_EQ(entry.path().filename().string().find(".sol.tmp-"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ExitWriteFaultTest,
    ::testing::Values(DiskFault{"SizeLimit", [](const fs::path&) {}, "Quenby/ThumpPobi.sol", true,
                                "oy7:slotOneoy4:diced12gg"},
                      DiskFault{"FoldersNamedLikeTemporaryFiles",
                                [](const fs::path& root) {
                                  fs::create_directories(root / "Quenby" / "ThumpPobi.sol.tmp");
                                  fs::create_directories(root / "Quenby" / "legacy.sol.tmp");
                                },
                                "Quenby/ThumpPobi.sol", false, "oy7:slotOneoy4:dicei12gg"},
                      DiskFault{"DanglingLink",
                                [](const fs::path& root) {
                                  fs::create_directories(root / "Synced");
                                  fs::create_symlink("../Synced/ThumpPobi.sol",
                                                     root / "Quenby" / "ThumpPobi.sol");
                                },
                                "Synced/ThumpPobi.sol", false, "oy7:slotOneoy4:dicei12gg"}),
    [](const ::testing::TestParamInfo<DiskFault>& info) { return std::string(info.param.name); });

class ErrorExitTest : public ProgramRun, public ::testing::Test {
 protected:
  void SetUp() override { makeRoot(); }
  void TearDown() override { cleanUp(); }
};

TEST_F(ErrorExitTest, UncaughtErrorEndsWithMinusOneAndKeepsTheSaveAsItWas) {
  // "d12" is not how the writer puts 12: any write at the end would turn it into "i12".
  const fs::path game = root_ / "Quenby" / "ThumpPobi.sol";
  const std::string old = "oy7:slotOneoy4:diced12gg";
  std::ofstream(game, std::ios::binary) << old;

  start({"POBI_FAIL_AT_STEP=20"});
  if (HasFatalFailure()) return;
  const auto status = waitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end after the error";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_EQ(WEXITSTATUS(*status), 255);
  EXPECT_NE(errors().find("ERROR: failure injected at step "), std::string::npos) << errors();
  EXPECT_EQ(readFile(game), old);
  for (const auto& entry : fs::directory_iterator(root_ / "Quenby")) EXPECT_EQ(entry.path(), game);
}

TEST_F(ErrorExitTest, AnUnreadableSaveIsKeptAsideAndTheProgramSaysSo) {
  // The older slot is merged into the empty game slot at start, which writes over the unreadable save.
  const fs::path game = root_ / "Quenby" / "ThumpPobi.sol";
  const fs::path kept = root_ / "Quenby" / "ThumpPobi.sol.unreadable";
  std::ofstream(game, std::ios::binary) << "oy7:slotOneoy4:dice";
  std::ofstream(root_ / "Quenby" / "legacy.sol", std::ios::binary) << "oy7:slotOneoy4:diced12gg";

  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitUntil([&] { return readFile(game) != "oy7:slotOneoy4:dice"; }))
      << "the program never merged the older slot";
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  const auto status = waitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end after the signal";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(readFile(game), "oy7:slotOneoy4:dicei12gg");
  EXPECT_EQ(readFile(kept), "oy7:slotOneoy4:dice");
  EXPECT_NE(errors().find("could not be read; it is kept as " + kept.string()), std::string::npos)
      << errors();
}

// Error output into a pipe whose reader is gone, as `ThumpPobi 2>&1 | head -c 0`: a failed warning is no
// reason to stop.
class BrokenPipeTest : public ProgramRun, public ::testing::Test {
 protected:
  void SetUp() override {
    makeRoot();
    ASSERT_EQ(pipe2(pipe_, O_CLOEXEC), 0);
  }
  void TearDown() override {
    for (int fd : pipe_)
      if (fd >= 0) close(fd);
    cleanUp();
  }
  void closeEnd(int end) {
    close(pipe_[end]);
    pipe_[end] = -1;
  }
  // Ends the program with SIGTERM: it must still run, and end as a window close does.
  void endsCleanly() {
    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    const auto status = waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end after the signal";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
  int pipe_[2] = {-1, -1};
};

TEST_F(BrokenPipeTest, AnUnreadableSaveIsKeptAsideAndWrittenOver) {
  const fs::path game = root_ / "Quenby" / "ThumpPobi.sol";
  std::ofstream(game, std::ios::binary) << "oy7:slotOneoy4:dice";
  std::ofstream(root_ / "Quenby" / "legacy.sol", std::ios::binary) << "oy7:slotOneoy4:diced12gg";
  closeEnd(0);
  start({}, true, pipe_[1]);
  if (HasFatalFailure()) return;
  closeEnd(1);
  // The start merges the older slot and says on the way that the unreadable save is kept aside.
  ASSERT_TRUE(waitUntil([&] { return readFile(game) == "oy7:slotOneoy4:dicei12gg"; }))
      << "the program never wrote the merged slot";
  endsCleanly();
  EXPECT_EQ(readFile(game), "oy7:slotOneoy4:dicei12gg");
  EXPECT_EQ(readFile(root_ / "Quenby" / "ThumpPobi.sol.unreadable"), "oy7:slotOneoy4:dice");
  EXPECT_EQ(readFile(root_ / "Quenby" / "legacy.sol"), "oy7:slotOneoy4:dicei12gg");
  for (const auto& entry : fs::directory_iterator(root_ / "Quenby")) {
    EXPECT_EQ(entry.path().filename().string().find(".sol.tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(BrokenPipeTest, FrameRateReportsGoOnWhenTheReaderLeaves) {
  start({"POBI_FPS=1"}, true, pipe_[1]);
  if (HasFatalFailure()) return;
  closeEnd(1);
  // The reader takes the first report, then goes away.
  std::string seen;
  while (seen.find("fps ") == std::string::npos) {
    pollfd fd = {pipe_[0], POLLIN, 0};
    ASSERT_GT(poll(&fd, 1, WAIT_BOUND_MS), 0) << "no frame rate report";
    char buffer[512];
    const ssize_t n = read(pipe_[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0) << "the program ended: " << seen;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  closeEnd(0);
  // A report a second: the next ones go into the closed pipe.
  pollfd ended = {pidfd_, POLLIN, 0};
  EXPECT_EQ(poll(&ended, 1, 3'000), 0) << "the program ended when its reader left";
  endsCleanly();
}

TEST_F(ErrorExitTest, WithoutADisplayItSaysSoAndEnds) {
  start({}, false);
  if (HasFatalFailure()) return;
  const auto status = waitForExit();
  ASSERT_TRUE(status.has_value()) << "the program ran on without a display";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_NE(WEXITSTATUS(*status), 0);
  EXPECT_NE(errors().find("No display found"), std::string::npos) << errors();
}

}  // namespace
