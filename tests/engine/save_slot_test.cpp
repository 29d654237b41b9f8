#include "engine/save_slot.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/save_test_support.hpp"

using engine::Record;
using engine::SaveSlot;
using engine::Value;
namespace fs = std::filesystem;

namespace {

struct NameCase {
  const char* in;
  const char* out;
};

TEST(SaveSlotNames, CleaningReplacesEachRunOfSpecialsByOneHyphen) {
  const std::vector<NameCase> cases = {
      {"My Save", "My-Save"},
      {"a; b", "a-b"},
      {"a:;b", "a-b"},
      {"ThumpPobi", "ThumpPobi"},
      {"x ~%&\\;:\"',<>?#y", "x-y"},
      {"#lead and trail?", "-lead-and-trail-"},
      {"a/b.c", "a/b.c"},
      {"a--b", "a--b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string once = SaveSlot::cleanName(c.in);
    EXPECT_EQ(once, c.out);
    EXPECT_EQ(SaveSlot::cleanName(once), once);
  }
  EXPECT_EQ(SaveSlot::cleanName(std::string("a\0 b", 4)), std::string("a\0-b", 4));
}

TEST(SaveSlotNames, Normalize) {
  const std::vector<NameCase> cases = {
      {"/d/Quenby/ThumpPobi//../../../Quenby", "/d/Quenby"},
      {"/d/Quenby/ThumpPobi//../../../", "/d/"},
      {"/a/./b/../c", "/a/c"},
      {"a/b/../../../c", "../c"},
      {"../../a", "../../a"},
      {"a\\b\\..\\c", "a/c"},
      {"//a//b", "/a/b"},
      {"c:/x", "c:/x"},
      {"c://x//y", "c://x/y"},
      {"./a/", "a/"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SaveSlot::normalize(c.in), c.out);
  }
}

struct PathCase {
  const char* folder;
  const char* name;
  const char* path;
};

TEST(SaveSlotNames, WritePathsSitBesideTheStorageFolder) {
  SaveSlot::setMeta("Quenby", "ThumpPobi");
  const std::vector<PathCase> cases = {
      {"", "ThumpPobi", "/d/Quenby/ThumpPobi.sol"}, {"Quenby", "ThumpPobi", "/d/Quenby/ThumpPobi.sol"},
      {"Other", "slot", "/d/Other/slot.sol"},       {"", "a/b", "/d/Quenby/#a/b.sol"},
      {"", "/a//b/c/", "/d/Quenby/#a/#b/c.sol"},    {"x/../y", "s", "/d/y/s.sol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "|" + c.name);
    EXPECT_EQ(SaveSlot::writePath("/d/Quenby/ThumpPobi/", c.folder, c.name), c.path);
  }
  EXPECT_EQ(SaveSlot::fallbackPath("/d/Quenby/ThumpPobi/", "", "ThumpPobi"),
            "/d/Quenby/ThumpPobi///ThumpPobi.sol");

  SaveSlot::setMeta("", "ThumpPobi");
  EXPECT_EQ(SaveSlot::writePath("/d//ThumpPobi/", "", "s"),
            std::string("/d/") + SaveSlot::DEFAULT_FOLDER + "/s.sol");
}

using SaveSlotTest = SaveStorageTest;

const fs::perms READ_ONLY_FOLDER = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

TEST_F(SaveSlotTest, StorageFolderFollowsXdgDataHome) {
  EXPECT_EQ(SaveSlot::storageFolder(), storage().string() + "/");
  SaveSlot slot;
  ASSERT_TRUE(slot.bind("ThumpPobi"));
  EXPECT_EQ(slot.path(), gameFile().string());
}

TEST_F(SaveSlotTest, OnlyAWriteMakesFolders) {
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  ASSERT_EQ(SaveSlot::game().status(), SaveSlot::Status::Bound);
  EXPECT_TRUE(fs::is_empty(root_)) << "reading made a folder";
  SaveSlot::game().data()->set("slotOne", Value(Record::make({{"dice", Value(1)}})));
  ASSERT_TRUE(SaveSlot::game().flush());
  EXPECT_EQ(readFile(gameFile()), "oy7:slotOneoy4:dicei1gg");
  // The storage folder itself is only ever read from.
  EXPECT_FALSE(fs::exists(storage()));
}

TEST_F(SaveSlotTest, SaveInAReadOnlyFolderIsStillRead) {
  // Root reads and makes anything, so the start runs as an unprivileged user in a child process.
  writeFile(gameFile(), "oy7:slotOneoy4:dicei12gg");
  fs::permissions(root_, fs::perms::all);
  fs::permissions(root_ / "Quenby", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
  fs::permissions(gameFile(), fs::perms::all);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    SaveSlot::reset();
    SaveSlot::bindAtStart("Quenby", "ThumpPobi");
    const auto slotOne = SaveSlot::game().data()->get("slotOne").asRecord();
    if (!slotOne) _exit(11);
    if (slotOne->get("dice").asInt() != 12) _exit(12);
    _exit(0);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  fs::permissions(root_ / "Quenby", fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(storage()));
}

TEST_F(SaveSlotTest, FirstStartWritesNothing) {
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  ASSERT_EQ(SaveSlot::game().status(), SaveSlot::Status::Bound);
  EXPECT_TRUE(SaveSlot::game().data()->empty());
  EXPECT_FALSE(SaveSlot::savedVolume().has_value());
  EXPECT_FALSE(SaveSlot::savedMute().has_value());
  EXPECT_TRUE(SaveSlot::game().flush());  // an empty record counts as written
  SaveSlot::flushAll();
  EXPECT_EQ(saveFileCount(), 0u);
}

TEST_F(SaveSlotTest, BindAtStartHappensOnce) {
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  auto first = SaveSlot::game().data();
  writeFile(gameFile(), "oy4:dicei3g");
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  EXPECT_EQ(SaveSlot::game().data(), first);
  EXPECT_TRUE(first->empty());
}

TEST_F(SaveSlotTest, UnreadableFilesGiveAnEmptySlot) {
  for (const char* text : {"", "garbage", "oy7:slotOneoy4:dicei12g", "i5", "y3:abc", "oy7:slotOneR5g"}) {
    SCOPED_TRACE(text);
    SaveSlot::reset();
    writeFile(gameFile(), text);
    SaveSlot slot;
    ASSERT_TRUE(slot.bind("ThumpPobi"));
    EXPECT_TRUE(slot.data()->empty());
  }
}

struct UnreadableCase {
  const char* name;
  const char* file;     // what the save holds at start
  const char* earlier;  // a copy kept by an earlier run, or null
  const char* kept;     // what the kept copy holds after two writes, or null for none
};

TEST_F(SaveSlotTest, AnUnreadableSaveIsKeptAsideBeforeItIsFirstWrittenOver) {
  const fs::path kept = gameFile().string() + SaveSlot::UNREADABLE_SUFFIX;
  const std::vector<UnreadableCase> cases = {
      {"garbage", "garbage", nullptr, "garbage"},
      {"cut short", "oy7:slotOneoy4:dicei12g", nullptr, "oy7:slotOneoy4:dicei12g"},
      {"not a record", "i5", nullptr, "i5"},
      {"the newest replaces an older copy", "y3:new", "y3:old", "y3:new"},
      {"a readable save", "oy4:dicei1g", nullptr, nullptr},
      {"a readable empty record", "og", nullptr, nullptr},
      {"an empty file holds nothing", "", nullptr, nullptr},
      {"a readable save leaves an older copy alone", "oy4:dicei1g", "y3:old", "y3:old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSlot::reset();
    fs::remove_all(root_ / "Quenby");
    writeFile(gameFile(), c.file);
    if (c.earlier) writeFile(kept, c.earlier);
    SaveSlot slot;
    ASSERT_TRUE(slot.bind("ThumpPobi"));
    slot.data()->set("dice", Value(2));
    ASSERT_TRUE(slot.flush());
    // Only the first write keeps a copy: the second replaces a save of our own.
    slot.data()->set("dice", Value(3));
    ASSERT_TRUE(slot.flush());
    EXPECT_NE(readFile(gameFile())->find("dicei3"), std::string::npos);
    EXPECT_EQ(readFile(kept), c.kept ? std::optional<std::string>(c.kept) : std::nullopt);
  }
}

TEST_F(SaveSlotTest, AnUnreadableSaveIsKeptOnlyWhenItIsWrittenOver) {
  const std::string suffix = SaveSlot::UNREADABLE_SUFFIX;
  // A failed write keeps nothing yet and leaves the save as it was.
  writeFile(root_ / "Blocked" / "slot.sol", "garbage");
  fs::permissions(root_, fs::perms::all);
  fs::permissions(root_ / "Blocked" / "slot.sol", fs::perms::all);
  {
    SaveSlot slot;
    ASSERT_TRUE(slot.bind("slot", "Blocked"));
    fs::permissions(root_ / "Blocked", READ_ONLY_FOLDER);
    slot.data()->set("a", Value(1));
    const pid_t pid = fork();
    if (pid == 0) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
      _exit(slot.flush() ? 1 : 0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    fs::permissions(root_ / "Blocked", fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(root_ / "Blocked" / "slot.sol"), "garbage");
    EXPECT_FALSE(fs::exists(root_ / "Blocked" / ("slot.sol" + suffix)));
  }

  // The fallback file is never written over, so nothing of it is kept.
  SaveSlot::reset();
  const fs::path fallback = storage() / "ThumpPobi.sol";
  writeFile(fallback, "garbage");
  SaveSlot slot;
  ASSERT_TRUE(slot.bind("ThumpPobi"));
  slot.data()->set("dice", Value(2));
  ASSERT_TRUE(slot.flush());
  EXPECT_EQ(readFile(fallback), "garbage");
  EXPECT_FALSE(fs::exists(fallback.string() + suffix));
  EXPECT_FALSE(fs::exists(gameFile().string() + suffix));

  // Behind a link, the copy sits beside the file the link points to.
  SaveSlot::reset();
  fs::remove(gameFile());
  writeFile(root_ / "Synced" / "ThumpPobi.sol", "garbage");
  fs::create_symlink("../Synced/ThumpPobi.sol", gameFile());
  SaveSlot linked;
  ASSERT_TRUE(linked.bind("ThumpPobi"));
  linked.data()->set("dice", Value(2));
  ASSERT_TRUE(linked.flush());
  EXPECT_TRUE(fs::is_symlink(gameFile()));
  EXPECT_EQ(readFile(root_ / "Synced" / ("ThumpPobi.sol" + suffix)), "garbage");
  EXPECT_EQ(readFile(root_ / "Synced" / "ThumpPobi.sol"), "oy4:dicei2g");
}

// What the game says about a save must be true when it says it: a writer killed just before the new save
// is in place must not have claimed a copy of the old one.
TEST_F(SaveSlotTest, TheKeptCopyIsToldOfOnlyOnceTheNewSaveIsInPlace) {
  struct Seen {
    fs::path game;
    fs::path kept;
    int told = 0;
    std::optional<std::string> gameWhenTold;
    std::optional<std::string> keptWhenTold;
  } seen{gameFile(), gameFile().string() + SaveSlot::UNREADABLE_SUFFIX, 0, std::nullopt, std::nullopt};
  writeFile(gameFile(), "garbage");
  SDL_LogOutputFunction oldFn = nullptr;
  void* oldData = nullptr;
  SDL_LogGetOutputFunction(&oldFn, &oldData);
  SDL_LogSetOutputFunction(
      [](void* data, int, SDL_LogPriority, const char* message) {
        auto& s = *static_cast<Seen*>(data);
        if (std::string(message).find("kept as") == std::string::npos) return;
        if (++s.told > 1) return;
        s.gameWhenTold = readFile(s.game);
        s.keptWhenTold = readFile(s.kept);
      },
      &seen);
  SaveSlot slot;
  const bool bound = slot.bind("ThumpPobi");
  slot.data()->set("dice", Value(2));
  const bool written = slot.flush();
  SDL_LogSetOutputFunction(oldFn, oldData);
  ASSERT_TRUE(bound && written);
  EXPECT_EQ(seen.told, 1);
  EXPECT_EQ(seen.gameWhenTold, "oy4:dicei2g");
  EXPECT_EQ(seen.keptWhenTold, "garbage");
}

// Permission bits do not stop root, so as root the game runs as nobody in a child process (the folder and
// the save are given to nobody, whose own bits then apply).
TEST_F(SaveSlotTest, AFolderThatCannotBeSearchedStartsANewGameSaysSoAndLosesNoSave) {
  constexpr uid_t NOBODY = 65534;
  const std::string old = "oy7:slotOneoy4:dicei12gg";
  const fs::path folder = gameFile().parent_path();
  const fs::path kept = gameFile().string() + SaveSlot::UNREADABLE_SUFFIX;
  writeFile(gameFile(), old);
  fs::permissions(root_, fs::perms::all);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(chown(gameFile().c_str(), NOBODY, NOBODY), 0);
  }
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_write);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 2);
    if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(10);
    SaveSlot slot;
    if (!slot.bind("ThumpPobi")) _exit(11);
    if (!slot.data()->empty()) _exit(12);  // a new game
    slot.data()->set("dice", Value(3));
    if (slot.flush()) _exit(13);  // nothing gets in either
    // The folder opens up while the game runs: the exit write keeps the old save before it writes over it.
    fs::permissions(folder, fs::perms::owner_all);
    SaveSlot::flushAll();
    _exit(0);
  }
  close(out[1]);
  std::string errors;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    errors.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = -1;
  waitpid(pid, &status, 0);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_NE(errors.find("Cannot look for the save " + gameFile().string()), std::string::npos) << errors;
  EXPECT_EQ(readFile(kept), old);
  EXPECT_EQ(readFile(gameFile()), "oy4:dicei3g");
}

TEST_F(SaveSlotTest, OpenedSlotsAreSharedThroughTheRegistry) {
  SaveSlot a, b, c;
  ASSERT_TRUE(a.bind("slot"));
  ASSERT_TRUE(b.bind("slot"));
  ASSERT_TRUE(c.bind("slot", "Other"));
  EXPECT_EQ(a.data(), b.data());
  EXPECT_NE(a.data(), c.data());
  EXPECT_EQ(c.path(), (root_ / "Other" / "slot.sol").string());
  // Names are cleaned before they are looked up.
  SaveSlot d;
  ASSERT_TRUE(d.bind("My Save"));
  EXPECT_EQ(d.path(), (root_ / "Quenby" / "My-Save.sol").string());
  SaveSlot e;
  ASSERT_TRUE(e.bind("My;;Save"));
  EXPECT_EQ(e.data(), d.data());
}

TEST_F(SaveSlotTest, EmptyNameFailsAndFlushRefuses) {
  SaveSlot slot;
  EXPECT_FALSE(slot.bind(""));
  EXPECT_EQ(slot.status(), SaveSlot::Status::Empty);
  EXPECT_EQ(slot.data(), nullptr);
  EXPECT_FALSE(slot.flush());
}

TEST_F(SaveSlotTest, FallbackIsReadButWritesGoToTheNormalPath) {
  const fs::path fallback = storage() / "ThumpPobi.sol";
  writeFile(fallback, "oy7:slotOneoy4:dicei12gg");
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  auto slotOne = SaveSlot::game().data()->get("slotOne").asRecord();
  ASSERT_TRUE(slotOne);
  EXPECT_EQ(slotOne->get("dice").asInt(), 12);
  EXPECT_FALSE(fs::exists(gameFile()));  // a non-empty slot needs no merge, so no write at start

  slotOne->set("dice", Value(13.0));
  ASSERT_TRUE(SaveSlot::game().flush());
  EXPECT_EQ(readFile(gameFile()), "oy7:slotOneoy4:dicei13gg");
  EXPECT_EQ(readFile(fallback), "oy7:slotOneoy4:dicei12gg");
}

TEST_F(SaveSlotTest, NormalPathWinsOverFallback) {
  writeFile(storage() / "ThumpPobi.sol", "oy1:ai1g");
  writeFile(gameFile(), "oy1:bi2g");
  SaveSlot slot;
  ASSERT_TRUE(slot.bind("ThumpPobi"));
  EXPECT_FALSE(slot.data()->has("a"));
  EXPECT_EQ(slot.data()->get("b").asInt(), 2);
}

TEST_F(SaveSlotTest, FolderClimbingOutIsNotRead) {
  // "../Quenby" resolves to the game's own folder, yet a folder that climbs out is never read from.
  writeFile(root_ / "Quenby" / "slot.sol", "oy1:ai1g");
  SaveSlot slot;
  ASSERT_TRUE(slot.bind("slot", "../Quenby"));
  EXPECT_TRUE(slot.data()->empty());
}

TEST_F(SaveSlotTest, LegacySlotIsMergedIntoAnEmptyGameSlot) {
  const std::string legacyText = "oy7:slotOneoy4:dicei7gy6:volumed0.25y4:mutety8:my%20keyng";
  writeFile(legacyFile(), legacyText);
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");

  auto data = SaveSlot::game().data();
  ASSERT_EQ(data->keys(), (std::vector<std::string>{"slotOne", "volume", "mute", "my key"}));
  EXPECT_EQ(readFile(gameFile()), legacyText);
  EXPECT_EQ(SaveSlot::savedVolume(), 0.25);
  EXPECT_EQ(SaveSlot::savedMute(), true);

  // The merged record is a copy: progress made on it never reaches the legacy file.
  data->get("slotOne").asRecord()->set("dice", Value(99));
  SaveSlot::flushAll();
  EXPECT_EQ(readFile(legacyFile()), legacyText);
  EXPECT_EQ(readFile(gameFile()), "oy7:slotOneoy4:dicei99gy6:volumed0.25y4:mutety8:my%20keyng");
}

TEST_F(SaveSlotTest, LegacySlotIsIgnoredWhenTheGameSlotHasData) {
  writeFile(legacyFile(), "oy6:legacytg");
  writeFile(gameFile(), "oy4:dicei1g");
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  EXPECT_FALSE(SaveSlot::game().data()->has("legacy"));
  EXPECT_EQ(readFile(gameFile()), "oy4:dicei1g");
}

struct SoundCase {
  const char* file;
  std::optional<double> volume;
  std::optional<bool> mute;
};

TEST_F(SaveSlotTest, SoundSettingsAreRestored) {
  const std::vector<SoundCase> cases = {
      {"oy6:volumed0.5g", 0.5, std::nullopt},
      {"oy6:volumed1.5g", 1.0, std::nullopt},
      {"oy6:volumei-1g", 0.0, std::nullopt},
      {"oy6:volumeng", std::nullopt, std::nullopt},  // a null volume is not a setting
      {"oy6:volumekg", std::nullopt, std::nullopt},
      {"oy6:volumey3:0.5g", std::nullopt, std::nullopt},  // not a number: the volume is left alone
      {"oy6:volumeogy4:mutetg", std::nullopt, true},
      {"oy4:mutefg", std::nullopt, false},
      {"oy4:mutety6:volumezg", 0.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SaveSlot::reset();
    writeFile(gameFile(), c.file);
    SaveSlot::bindAtStart("Quenby", "ThumpPobi");
    EXPECT_EQ(SaveSlot::savedVolume(), c.volume);
    EXPECT_EQ(SaveSlot::savedMute(), c.mute);
  }
}

TEST_F(SaveSlotTest, ExitWriteCoversEverySlotAndSkipsEmptyOnes) {
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");  // also opens the (empty) legacy slot
  SaveSlot other;
  ASSERT_TRUE(other.bind("other", "Elsewhere"));
  other.data()->set("x", Value(1.5));
  SaveSlot::game().data()->set("slotOne", Value(Record::make({{"dice", Value(2)}})));
  SaveSlot::flushAll();
  EXPECT_EQ(readFile(gameFile()), "oy7:slotOneoy4:dicei2gg");
  EXPECT_EQ(readFile(root_ / "Elsewhere" / "other.sol"), "oy1:xd1.5g");
  EXPECT_FALSE(fs::exists(legacyFile()));
  EXPECT_EQ(saveFileCount(), 2u);
}

// The parent's storage folder, handed to the fresh copy of this program that a threadsafe death test runs.
constexpr const char* PARENT_ROOT = "POBI_TEST_PARENT_SAVE_ROOT";

TEST_F(SaveSlotTest, NormalProcessEndWritesOpenSlotsUnlessSkipped) {
  // A fresh copy of the program, not a plain fork: an exit in a forked child would also tear down the
  // threads and static objects that earlier tests left in this process, and may die of it.
  struct Restore {
    std::string style = GTEST_FLAG_GET(death_test_style);
    ~Restore() {
      GTEST_FLAG_SET(death_test_style, style);
      unsetenv(PARENT_ROOT);
    }
  } restore;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The copy runs this body again with a folder of its own: only the first setting counts.
  ASSERT_EQ(setenv(PARENT_ROOT, root_.c_str(), 0), 0);
  const auto endsWithZero = [this](void (*body)()) {
    EXPECT_EXIT(
        {
          // The copy made a folder of its own; the parent looks at its folder.
          std::error_code ec;
          fs::remove_all(root_, ec);
          setenv("XDG_DATA_HOME", std::getenv(PARENT_ROOT), 1);
          SaveSlot::reset();
          body();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  };
  static const auto openAndChange = [](int dice) {
    SaveSlot::bindAtStart("Quenby", "ThumpPobi");
    SaveSlot::game().data()->set("dice", Value(dice));
  };

  endsWithZero([] { openAndChange(1); });
  EXPECT_EQ(readFile(gameFile()), "oy4:dicei1g");

  endsWithZero([] {
    openAndChange(2);
    SaveSlot::skipExitWrite();
  });
  EXPECT_EQ(readFile(gameFile()), "oy4:dicei1g");

  // An explicit exit write is the only one: later changes are not written by the hook.
  endsWithZero([] {
    openAndChange(3);
    SaveSlot::flushAll();
    SaveSlot::game().data()->set("dice", Value(4));
  });
  EXPECT_EQ(readFile(gameFile()), "oy4:dicei3g");
}

// Caps the size of any file this process writes, as a full disk would.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit capped = old_;
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST_F(SaveSlotTest, FailedWriteLeavesTheOldFileWhole) {
  const std::string old = "oy7:slotOneoy4:dicei12gg";
  writeFile(gameFile(), old);
  SaveSlot::bindAtStart("Quenby", "ThumpPobi");
  SaveSlot& slot = SaveSlot::game();
  slot.data()->set("padding", Value(std::string(4096, 'x')));
  {
    FileSizeCap cap(64);
    EXPECT_FALSE(slot.flush());
  }
  EXPECT_EQ(slot.status(), SaveSlot::Status::Error);
  EXPECT_EQ(slot.errorMessage(), SaveSlot::STORAGE_ERROR);
  EXPECT_EQ(readFile(gameFile()), old);
  for (const auto& entry : fs::directory_iterator(gameFile().parent_path())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(entry.path(), gameFile()) << "left behind";
    }
  }

  // The error lasts for the run, though the data stays usable ...
  EXPECT_FALSE(slot.flush());
  EXPECT_EQ(readFile(gameFile()), old);
  slot.data()->remove("padding");
  EXPECT_FALSE(slot.flush());
  // ... and the exit write still tries.
  SaveSlot::flushAll();
  EXPECT_EQ(readFile(gameFile()), old);
  slot.data()->set("dice", Value(1));
  SaveSlot::flushAll();
  EXPECT_EQ(readFile(gameFile()), "oy7:slotOneoy4:dicei12gR1i1g");
}

TEST_F(SaveSlotTest, BlockedFolderPutsTheSlotInTheErrorState) {
  writeFile(root_ / "Blocked", "a file where the folder should be");
  SaveSlot slot;
  ASSERT_TRUE(slot.bind("slot", "Blocked"));
  slot.data()->set("a", Value(1));
  EXPECT_FALSE(slot.flush());
  EXPECT_EQ(slot.status(), SaveSlot::Status::Error);
  EXPECT_EQ(slot.errorMessage(), SaveSlot::STORAGE_ERROR);
  // Clearing the way does not lift the error for this run.
  fs::remove(root_ / "Blocked");
  EXPECT_FALSE(slot.flush());
  EXPECT_FALSE(fs::exists(root_ / "Blocked" / "slot.sol"));
}

TEST_F(SaveSlotTest, SaveBehindALinkIsWrittenWhereTheLinkPoints) {
  const fs::path elsewhere = root_ / "Synced" / "ThumpPobi.sol";
  writeFile(elsewhere, "oy4:dicei1g");
  fs::create_directories(gameFile().parent_path());
  fs::create_symlink(elsewhere, gameFile());
  SaveSlot slot;
  ASSERT_TRUE(slot.bind("ThumpPobi"));
  EXPECT_EQ(slot.data()->get("dice").asInt(), 1);
  slot.data()->set("dice", Value(2));
  ASSERT_TRUE(slot.flush());
  EXPECT_TRUE(fs::is_symlink(gameFile()));
  EXPECT_EQ(readFile(elsewhere), "oy4:dicei2g");
}

struct DiskFaultCase {
  const char* name;
  // Prepares the disk; the save (when there is one) already holds OLD_SAVE.
  void (*prepare)(const fs::path& root, const fs::path& save);
  bool asNobody;     // root writes anywhere, so permission faults need an ordinary user
  rlim_t sizeLimit;  // 0: none
  bool written;
  // Checks the disk afterwards.
  void (*check)(const fs::path& root, const fs::path& save);
};

constexpr const char* OLD_SAVE = "oy7:slotOneoy4:dicei12gg";
constexpr const char* NEW_SAVE =
    "oy7:slotOneoy4:dicei13gy4:notey40:0123456789012345678901234567890123456789g";

fs::path storedFile(const fs::path& save) {
  return fs::is_symlink(save) ? save.parent_path() / fs::read_symlink(save) : save;
}

void ageFile(const fs::path& p) {
  fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(5));
}

void expectOnly(const fs::path& folder, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  std::vector<std::string> wanted = names;
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(found, wanted);
}

TEST_F(SaveSlotTest, DiskFaultsNeverCostTheOldSave) {
  // The process has saved before, as the game usually has: whatever the first write sets up must still
  // hold for a child that put the size signal back to its default.
  {
    SaveSlot earlier;
    ASSERT_TRUE(earlier.bind("earlier"));
    earlier.data()->set("a", Value(1));
    ASSERT_TRUE(earlier.flush());
  }
  const std::vector<DiskFaultCase> cases = {
      {"file-size limit", [](const fs::path&, const fs::path&) {}, false, 30, false,
       [](const fs::path&, const fs::path& save) { expectOnly(save.parent_path(), {"ThumpPobi.sol"}); }},
      {"folder named like the temporary file",
       [](const fs::path&, const fs::path& save) { fs::create_directories(save.string() + ".tmp/x"); }, false,
       0, true,
       [](const fs::path&, const fs::path& save) {
         expectOnly(save.parent_path(), {"ThumpPobi.sol", "ThumpPobi.sol.tmp"});
       }},
      {"leftovers of crashed writes",
       [](const fs::path&, const fs::path& save) {
         for (const char* suffix : {".tmp", ".tmp-Ab12Cd"}) {
           std::ofstream(save.string() + suffix) << "partial";
           ageFile(save.string() + suffix);
         }
         fs::create_directories(save.string() + ".tmp-Folder");
         std::ofstream(save.string() + ".tmp-Recent") << "another write under way";
       },
       false, 0, true,
       [](const fs::path&, const fs::path& save) {
         expectOnly(save.parent_path(),
                    {"ThumpPobi.sol", "ThumpPobi.sol.tmp-Folder", "ThumpPobi.sol.tmp-Recent"});
       }},
      {"writable save in a read-only folder",
       [](const fs::path&, const fs::path& save) {
         fs::permissions(save, fs::perms::all);
         fs::permissions(save.parent_path(), READ_ONLY_FOLDER);
       },
       true, 0, false,
       [](const fs::path&, const fs::path& save) { expectOnly(save.parent_path(), {"ThumpPobi.sol"}); }},
      {"read-only folder and a file-size limit",
       [](const fs::path&, const fs::path& save) {
         fs::permissions(save, fs::perms::all);
         fs::permissions(save.parent_path(), READ_ONLY_FOLDER);
       },
       true, 30, false,
       [](const fs::path&, const fs::path& save) { expectOnly(save.parent_path(), {"ThumpPobi.sol"}); }},
      {"dangling link",
       [](const fs::path& root, const fs::path& save) {
         fs::remove(save);
         fs::create_directories(root / "Synced");
         fs::create_symlink("../Synced/ThumpPobi.sol", save);
       },
       false, 0, true,
       [](const fs::path& root, const fs::path& save) {
         EXPECT_TRUE(fs::is_symlink(save));
         expectOnly(root / "Synced", {"ThumpPobi.sol"});
       }},
      {"link into a missing folder",
       [](const fs::path&, const fs::path& save) {
         fs::remove(save);
         fs::create_symlink("../Gone/ThumpPobi.sol", save);
       },
       false, 0, false,
       [](const fs::path& root, const fs::path& save) {
         EXPECT_TRUE(fs::is_symlink(save));
         EXPECT_FALSE(fs::exists(root / "Gone"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSlot::reset();
    for (const auto& entry : fs::directory_iterator(root_)) {
      fs::permissions(entry.path(), fs::perms::owner_all);
      fs::remove_all(entry.path());
    }
    fs::permissions(root_, fs::perms::all);
    writeFile(gameFile(), OLD_SAVE);
    c.prepare(root_, gameFile());
    const bool hadOldSave = fs::exists(storedFile(gameFile()));

    const pid_t pid = fork();
    if (pid == 0) {
      if (c.asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
      // As `ulimit -f` leaves it: going past the limit raises SIGXFSZ, which ends a process by default.
      signal(SIGXFSZ, SIG_DFL);
      if (c.sizeLimit) {
        const rlimit cap{c.sizeLimit, c.sizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(13);
      }
      SaveSlot::reset();
      SaveSlot slot;
      if (!slot.bind("ThumpPobi")) _exit(11);
      slot.data()->set("slotOne", Value(Record::make({{"dice", Value(13)}})));
      slot.data()->set("note", Value(std::string("0123456789012345678901234567890123456789")));
      const bool written = slot.flush();
      if (!written && (slot.status() != SaveSlot::Status::Error ||
                       slot.errorMessage() != std::string(SaveSlot::STORAGE_ERROR)))
        _exit(12);
      SaveSlot::flushAll();  // the exit write tries again and must not end the process either
      _exit(written ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    fs::permissions(root_ / "Quenby", fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), c.written ? 0 : 1);
    const auto stored = readFile(storedFile(gameFile()));
    if (c.written) {
      EXPECT_EQ(stored, NEW_SAVE);
    } else if (hadOldSave) {
      EXPECT_EQ(stored, OLD_SAVE);
    }
    c.check(root_, gameFile());
  }
}

// A save of about 8 MB whose padding is one letter, so a byte of the padding tells which save put it there.
std::string bigSave(int dice, char letter) {
  constexpr std::size_t PADDING = std::size_t{8} << 20;
  return "oy7:slotOneoy4:dicei" + std::to_string(dice) + "gy7:paddingy" + std::to_string(PADDING) + ":" +
         std::string(PADDING, letter) + "g";
}

// The byte at `at` of the file, or 0 when there is none.
char byteAt(const fs::path& file, std::size_t at) {
  std::ifstream in(file, std::ios::binary);
  char c = 0;
  if (!in.seekg(static_cast<std::streamoff>(at)) || !in.get(c)) return 0;
  return c;
}

struct KillCase {
  const char* name;
  bool readOnlyFolder;  // with a writable save in it
  bool written;         // what an uninterrupted write does
};

TEST_F(SaveSlotTest, AKillDuringTheWriteLeavesTheOldOrTheNewSaveWhole) {
  const std::string old = bigSave(12, 'o');
  // Kill points spread over the write; more of them only repeat the same states (the save being written
  // beside the old one, then renamed over it) at the cost of a run each.
  constexpr int KILLS = 6;
  fs::permissions(root_, fs::perms::all);
  for (const KillCase& c :
       {KillCase{"folder takes new files", false, true}, KillCase{"read-only folder", true, false}}) {
    SCOPED_TRACE(c.name);
    const fs::path folder = gameFile().parent_path();
    std::optional<std::string> wholeNew;
    // Run 0 writes undisturbed; run k is killed once the new padding reaches k/(KILLS + 1) of its length,
    // in the save itself or in any file beside it.
    for (int run = 0; run <= KILLS; ++run) {
      SCOPED_TRACE(run);
      if (fs::exists(folder)) fs::permissions(folder, fs::perms::owner_all);
      fs::remove_all(folder);
      writeFile(gameFile(), old);
      if (c.readOnlyFolder) {
        fs::permissions(gameFile(), fs::perms::all);
        fs::permissions(folder, READ_ONLY_FOLDER);
      }
      const fs::path errors = root_ / "stderr.txt";
      const pid_t pid = fork();
      if (pid == 0) {
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errorFile < 0 || dup2(errorFile, 2) < 0) _exit(13);
        if (c.readOnlyFolder && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        SaveSlot::reset();
        SaveSlot slot;
        if (!slot.bind("ThumpPobi")) _exit(11);
        const auto slotOne = slot.data()->get("slotOne").asRecord();
        if (!slotOne || !slot.data()->get("padding").isString()) _exit(12);
        slotOne->set("dice", Value(13));
        slot.data()->set("padding", Value(std::string(slot.data()->get("padding").asString().size(), 'n')));
        _exit(slot.flush() ? 0 : 1);
      }
      const std::size_t killAt = run == 0 ? 0 : old.size() / (KILLS + 1) * run;
      int status = 0;
      bool ended = false;
      for (long spins = 0; !ended && spins < 50'000'000; ++spins) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (ended || run == 0) continue;
        bool reached = false;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end && !reached; it.increment(ec)) {
          reached = byteAt(it->path(), killAt) == 'n';
        }
        if (reached) {
          kill(pid, SIGKILL);
          waitpid(pid, &status, 0);
          ended = true;
        }
        // On a full machine the writer needs the core more than this loop does.
        sched_yield();
      }
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      fs::permissions(folder, fs::perms::owner_all);
      const auto stored = readFile(gameFile());
      ASSERT_TRUE(stored.has_value());
      if (run == 0) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.written ? 0 : 1);
        // A save that cannot be kept says so.
        const std::string said = readFile(errors).value_or("");
        EXPECT_EQ(said.find("progress cannot be kept") != std::string::npos, !c.written) << said;
        if (WEXITSTATUS(status) == 0) {
          ASSERT_NE(*stored, old);
          ASSERT_EQ(stored->size(), old.size());
          wholeNew = stored;
        }
      }
      const bool whole = *stored == old || (wholeNew && *stored == *wholeNew);
      EXPECT_TRUE(whole) << "a torn save of " << stored->size() << " bytes: new from "
                         << stored->find_first_of('n', 100) << ", old from "
                         << stored->find_first_of('o', 100);
    }
  }
}

TEST_F(SaveSlotTest, FolderInPlaceOfTheSaveFileIsNeverReplaced) {
  fs::create_directories(gameFile() / "inside");
  SaveSlot slot;
  ASSERT_TRUE(slot.bind("ThumpPobi"));
  EXPECT_TRUE(slot.data()->empty());
  slot.data()->set("dice", Value(2));
  EXPECT_FALSE(slot.flush());
  EXPECT_EQ(slot.status(), SaveSlot::Status::Error);
  EXPECT_EQ(slot.errorMessage(), SaveSlot::STORAGE_ERROR);
  EXPECT_TRUE(fs::is_directory(gameFile() / "inside"));
  EXPECT_EQ(saveFileCount(), 1u);  // the folder itself; no temporary file left
}

TEST_F(SaveSlotTest, ReadOnlySaveIsKeptAndPutsTheSlotInTheErrorState) {
  // An in-place write could not open a read-only file; replacing it by a rename must not either.
  // Root opens anything, so the write runs as an unprivileged user in a child process.
  const std::string old = "oy7:slotOneoy4:dicei12gg";
  writeFile(gameFile(), old);
  fs::create_directories(storage());
  for (const auto& dir : {root_, root_ / "Quenby", storage()}) fs::permissions(dir, fs::perms::all);
  fs::permissions(gameFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    SaveSlot::reset();
    SaveSlot::bindAtStart("Quenby", "ThumpPobi");
    SaveSlot& slot = SaveSlot::game();
    if (slot.data()->get("slotOne").asRecord() == nullptr) _exit(11);
    slot.data()->get("slotOne").asRecord()->set("dice", Value(13));
    if (slot.flush()) _exit(12);
    if (slot.status() != SaveSlot::Status::Error ||
        slot.errorMessage() != std::string(SaveSlot::STORAGE_ERROR))
      _exit(13);
    SaveSlot::flushAll();
    _exit(0);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(gameFile()), old);
  fs::permissions(gameFile(), fs::perms::owner_all);
}

TEST_F(SaveSlotTest, UnwritableDataGivesTheFlushProblemMessage) {
  writeFile(gameFile(), "oy1:ai1g");
  SaveSlot slot;
  ASSERT_TRUE(slot.bind("ThumpPobi"));
  auto loop = Record::make();
  loop->set("self", Value(loop));
  slot.data()->set("loop", Value(loop));
  EXPECT_FALSE(slot.flush());
  EXPECT_EQ(slot.status(), SaveSlot::Status::Error);
  EXPECT_EQ(slot.errorMessage(), std::string("There was an problem flushing the save data."));
  EXPECT_EQ(readFile(gameFile()), "oy1:ai1g");
  loop->remove("self");
}

}  // namespace
