#include "engine/bounded_file.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::BoundedFile;

class BoundedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pobi-bounded-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A file of `size` bytes counting up, so a byte out of place shows.
  fs::path fileOf(std::uint64_t size) const {
    const fs::path file = dir_ / ("file-" + std::to_string(size));
    std::ofstream out(file, std::ios::binary);
    for (std::uint64_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
    return file;
  }

  // Everything a reader gets from the stream, as a decoder reads: in small pieces until it gives none.
  static std::vector<std::uint8_t> drain(SDL_RWops* stream) {
    std::vector<std::uint8_t> out;
    std::uint8_t piece[97];
    while (const size_t n = SDL_RWread(stream, piece, 1, sizeof piece))
      out.insert(out.end(), piece, piece + n);
    return out;
  }

  fs::path dir_;
};

struct BoundCase {
  const char* name;
  std::uint64_t size;
  bool taken;
};

// The bound is the largest size taken, by every way of opening, and a refusal says why.
TEST_F(BoundedFileTest, AFileOfExactlyTheBoundIsTakenOneByteMoreIsRefused) {
  constexpr std::uint64_t LIMIT = 4096;
  const std::vector<BoundCase> cases = {
      {"empty", 0, true},
      {"one byte under", LIMIT - 1, true},
      {"exactly the bound", LIMIT, true},
      {"one byte over", LIMIT + 1, false},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = fileOf(c.size);
    std::string problem;
    const auto bytes = BoundedFile::read(file, LIMIT, &problem);
    EXPECT_EQ(bytes.has_value(), c.taken);
    if (bytes) {
      EXPECT_EQ(bytes->size(), c.size);
    }
    EXPECT_EQ(problem.empty(), c.taken) << problem;
    if (!c.taken) {
      EXPECT_NE(problem.find("Too large"), std::string::npos) << problem;
    }

    problem.clear();
    SDL_RWops* stream = BoundedFile::stream(file, LIMIT, &problem);
    EXPECT_EQ(stream != nullptr, c.taken);
    if (stream) {
      EXPECT_EQ(SDL_RWsize(stream), static_cast<Sint64>(c.size));
      EXPECT_EQ(drain(stream), *bytes);
      SDL_RWclose(stream);
    }
    EXPECT_EQ(problem.empty(), c.taken) << problem;
  }
}

// A file that grows while open: the stream, like read(), never hands out more than the bound, whatever
// its reader asks for or where it seeks.
TEST_F(BoundedFileTest, AStreamKeepsTheBoundWhileTheFileGrows) {
  constexpr std::uint64_t LIMIT = 1000;
  const fs::path file = fileOf(600);
  SDL_RWops* stream = BoundedFile::stream(file, LIMIT, nullptr);
  ASSERT_NE(stream, nullptr);
  {
    std::ofstream more(file, std::ios::binary | std::ios::app);
    for (int i = 0; i < 5000; ++i) more.put('x');
  }
  EXPECT_EQ(SDL_RWsize(stream), static_cast<Sint64>(LIMIT));
  EXPECT_EQ(SDL_RWseek(stream, 0, RW_SEEK_END), static_cast<Sint64>(LIMIT));
  std::uint8_t byte = 0;
  EXPECT_EQ(SDL_RWread(stream, &byte, 1, 1), 0u);
  ASSERT_EQ(SDL_RWseek(stream, LIMIT - 10, RW_SEEK_SET), static_cast<Sint64>(LIMIT - 10));
  std::vector<std::uint8_t> piece(64);
  EXPECT_EQ(SDL_RWread(stream, piece.data(), 1, piece.size()), 10u);
  ASSERT_EQ(SDL_RWseek(stream, 0, RW_SEEK_SET), 0);
  const auto whole = drain(stream);
  SDL_RWclose(stream);

  // What the stream gave is the file's first bytes, as far as the bound.
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> expected(LIMIT);
  in.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(LIMIT));
  EXPECT_EQ(whole, expected);
}

}  // namespace
