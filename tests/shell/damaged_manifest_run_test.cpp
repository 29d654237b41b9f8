// The real program, started on a game folder whose manifest is odd or damaged, gets through the
// loading screen into the game.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/harness.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the program beside links to the built assets, with a manifest of the test's making.
class GameFolder {
 public:
  GameFolder() {
    // mkdtemp replaces the XXXXXX in place and creates the folder, giving each instance its own
    // path; null means it failed.
    std::string tmpl = (fs::temp_directory_path() / "pobi-run-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    const fs::path real = Harness::gameDir();
    fs::create_directories(dir_ / "game" / "manifest");
    fs::create_directories(dir_ / "home");
    // A copy, not a link: the program finds its folder through its own file.
    fs::copy_file(real / "ThumpPobi", program());
    // The copy gets full owner permissions so it can be run.
    fs::permissions(program(), fs::perms::owner_all);
    // The assets and licences are linked rather than copied.
    for (const char* part : {"assets", "licences"}) fs::create_symlink(real / part, dir_ / "game" / part);
    std::ifstream in(real / "manifest" / "default.json");
    // The shipped manifest is kept parsed so each case can build its own from it.
    shipped_ = json::parse(in);
  }
  ~GameFolder() {
    std::error_code ec;
    // Removal errors go into ec, so the destructor never throws.
    fs::remove_all(dir_, ec);
  }
  // Copying is deleted because two owners would both remove the same folder.
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  fs::path program() const { return dir_ / "game" / "ThumpPobi"; }
  fs::path manifest() const { return dir_ / "game" / "manifest" / "default.json"; }
  fs::path root() const { return dir_; }
  const json& shipped() const { return shipped_; }

  // Runs the program until the error put in after `steps` game steps ends it; its exit code (-1
  // when it had to be killed) and what it wrote to stderr.
  std::pair<int, std::string> run(int steps) {
    const fs::path errors = dir_ / "stderr.txt";
    // The shell execs the program in its own place, so pid is the program's; $0 and $1 are the
    // program path and the error file. Dummy drivers need no screen or sound, XDG_DATA_HOME keeps
    // saves in the temporary folder, and POBI_FAIL_AT_STEP sets the step of the injected error.
    const pid_t pid =
        process::spawn({"sh", "-c", "exec \"$0\" 2>\"$1\"", program().string(), errors.string()},
                       {{"SDL_VIDEODRIVER", "dummy"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"XDG_DATA_HOME", (dir_ / "home").string()},
                        {"POBI_FAIL_AT_STEP", std::to_string(steps)}});
    const int code = process::waitExit(pid);
    // A missing error file reads as empty.
    return {code, process::readFile(errors).value_or("")};
  }

 private:
  fs::path dir_;
  json shipped_;
};

TEST(DamagedManifestRunTest, OddOrDamagedManifestsStillLoadIntoTheGame) {
  const struct Case {
    const char* what;
    std::function<void(GameFolder&)> make;
  } cases[] = {
      {"every sound between the first picture and the rest",
       [](GameFolder& f) {
         // Entries are split by type, then rebuilt as the first picture, then every non-picture
         // entry, then the remaining pictures.
         json pictures = json::array(), others = json::array();
         for (const auto& a : f.shipped()["assets"])
           (a.value("type", "") == "IMAGE" ? pictures : others).push_back(a);
         // A failed ASSERT here only leaves the lambda, which is why the loop checks
         // HasFatalFailure after make.
         ASSERT_GT(others.size(), 8u);
         json all = json::array({pictures[0]});
         for (const auto& a : others) all.push_back(a);
         for (std::size_t i = 1; i < pictures.size(); ++i) all.push_back(pictures[i]);
         std::ofstream(f.manifest()) << json{{"assets", all}}.dump();
       }},
      {"the list twice, with a device, a path upwards and a huge picture in it",
       [](GameFolder& f) {
         // A short file of a picture header followed by 64 zero bytes, placed outside the game
         // folder.
         std::ofstream(f.root() / "huge.png", std::ios::binary)
             << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29)
             << std::string(64, '\0');
         json all = f.shipped()["assets"];
         // Both extras are inserted at index 3, so the second ends up before the first:
         // ../huge.png at 3 and /dev/zero at 4.
         for (const auto& extra : {json{{"path", "/dev/zero"}, {"type", "IMAGE"}, {"size", 10}},
                                   json{{"path", "../huge.png"}, {"type", "IMAGE"}, {"size", 1500000}}})
           all.insert(all.begin() + 3, extra);
         // The shipped list is then appended again, so every shipped entry appears twice.
         for (const auto& a : f.shipped()["assets"]) all.push_back(a);
         std::ofstream(f.manifest()) << json{{"assets", all}}.dump();
       }},
      {"a hundred thousand entries",
       [](GameFolder& f) {
         json all = f.shipped()["assets"], picture, sound;
         // picture and sound end as the last picture and the last non-picture shipped entry. The
         // list is then padded to 100000, with a picture at each index divisible by 50 and a sound
         // elsewhere.
         for (const auto& a : all) (a.value("type", "") == "IMAGE" ? picture : sound) = a;
         while (all.size() < 100'000) all.push_back(all.size() % 50 ? sound : picture);
         std::ofstream(f.manifest()) << json{{"assets", all}}.dump();
       }},
      {"sizes out of range",
       [](GameFolder& f) {
         json all = f.shipped()["assets"];
         // Odd indexes get 1e300 and even ones -1e300; index 0, for example, gets -1e300.
         for (std::size_t i = 0; i < all.size(); ++i) all[i]["size"] = i % 2 ? json(1e300) : json(-1e300);
         std::ofstream(f.manifest()) << json{{"assets", all}}.dump();
       }},
      {"a pipe in place of the manifest",
       [](GameFolder& f) { ASSERT_EQ(mkfifo(f.manifest().c_str(), 0644), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, removed when its iteration ends. For the pipe case the
    // manifest does not exist yet, so mkfifo can create it.
    GameFolder folder;
    c.make(folder);
    // Stop at once if the case could not build its folder.
    if (HasFatalFailure()) return;
    // A case passes only if the run reaches the error injected at step 30, exiting with code 255
    // and printing its message, rather than ending some other way first.
    const auto [code, errors] = folder.run(30);
    EXPECT_EQ(code, 255) << errors;
    EXPECT_NE(errors.find("ERROR: failure injected at step "), std::string::npos) << errors;
  }
}

}  // namespace
