// Measures the generated sounds and music as a listener would hear them: nothing clips, nothing
// sits off centre, one-shots start and stop without a click, loudness follows each sound's role,
// the music loops without a bump at the join and is not all fizz.
#define STB_VORBIS_HEADER_ONLY
#include <gtest/gtest.h>
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path GAME = POBI_GAME_DIR;
constexpr double CEILING = 0.891;  // -1 dBFS

// Mono samples in [-1, 1]; stereo is kept interleaved in `s` with `channels` = 2.
struct Pcm {
  int rate = 0, channels = 0;
  std::vector<float> s;
  size_t frames() const { return channels ? s.size() / channels : 0; }
  float at(size_t frame, int ch) const { return s[frame * channels + ch]; }
};

Pcm readWav(const std::string& rel) {
  std::ifstream in(GAME / rel, std::ios::binary);
  std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Pcm p;
  if (b.size() < 44) return p;
  p.channels = b[22] | (b[23] << 8);
  p.rate = b[24] | (b[25] << 8) | (b[26] << 16);
  for (size_t i = 44; i + 1 < b.size(); i += 2)
    p.s.push_back(static_cast<int16_t>(b[i] | (b[i + 1] << 8)) / 32768.0f);
  return p;
}

Pcm readOgg(const std::string& rel) {
  Pcm p;
  short* out = nullptr;
  int n = stb_vorbis_decode_filename((GAME / rel).c_str(), &p.channels, &p.rate, &out);
  if (n <= 0 || !out) return {};
  p.s.reserve(static_cast<size_t>(n) * p.channels);
  for (size_t i = 0; i < static_cast<size_t>(n) * p.channels; ++i) p.s.push_back(out[i] / 32768.0f);
  std::free(out);
  return p;
}

double peak(const Pcm& p) {
  double m = 0;
  for (float v : p.s) m = std::max(m, static_cast<double>(std::abs(v)));
  return m;
}

double mean(const Pcm& p) {
  double sum = 0;
  for (float v : p.s) sum += v;
  return p.s.empty() ? 0 : sum / p.s.size();
}

// Loudest RMS over any 50 ms window, in dB: how loud the sound is heard at its strongest.
double loudnessDb(const Pcm& p) {
  size_t w = static_cast<size_t>(p.rate / 20) * p.channels;
  double best = 0;
  for (size_t at = 0; at < p.s.size(); at += w / 4) {
    size_t end = std::min(p.s.size(), at + w);
    double sum = 0;
    for (size_t i = at; i < end; ++i) sum += static_cast<double>(p.s[i]) * p.s[i];
    best = std::max(best, sum / w);
    if (end == p.s.size()) break;
  }
  return 10 * std::log10(best + 1e-20);
}

// ---- one-shot sounds ----

const char* const SOUNDS[] = {"click",         "blipSelect",    "dice",          "explosion",
                              "scream",        "step_1",        "step_2",        "step_3",
                              "step_4",        "step_5",        "step_forest_1", "step_forest_2",
                              "step_forest_3", "step_forest_4", "step_forest_5"};

class SoundLevelTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SoundLevelTest, StaysBelowFullScaleCentredAndFadesAtBothEnds) {
  std::string rel = std::string("assets/sounds/") + GetParam() + ".wav";
  Pcm p = readWav(rel);
  ASSERT_EQ(p.channels, 1) << rel;
  ASSERT_GT(p.frames(), 100u) << rel;
  EXPECT_LT(peak(p), CEILING) << rel << " clips";
  EXPECT_LT(std::abs(mean(p)), 0.005) << rel << " has a DC offset";
  // A sound that starts or stops away from zero clicks; the first and last millisecond ramp.
  size_t ms = static_cast<size_t>(p.rate / 1000);
  double head = 0, tail = 0;
  for (size_t i = 0; i < ms; ++i) {
    head = std::max(head, static_cast<double>(std::abs(p.s[i])) / (i + 1));
    tail = std::max(tail, static_cast<double>(std::abs(p.s[p.s.size() - 1 - i])) / (i + 1));
  }
  EXPECT_LT(head, 0.01) << rel << " starts with a jump";
  EXPECT_LT(tail, 0.01) << rel << " stops with a jump";
}

INSTANTIATE_TEST_SUITE_P(Assets, SoundLevelTest, ::testing::ValuesIn(SOUNDS),
                         [](const auto& info) { return std::string(info.param); });

TEST(AssetSoundLevels, LoudnessFollowsEachSoundsRole) {
  auto loud = [](const std::string& name) { return loudnessDb(readWav("assets/sounds/" + name + ".wav")); };
  double blast = loud("explosion");
  double quietest = 0, loudest = -200;
  for (const char* set : {"step_", "step_forest_"})
    for (int i = 1; i <= 5; ++i) {
      double db = loud(set + std::to_string(i));
      quietest = std::min(quietest, db);
      loudest = std::max(loudest, db);
      // Steps repeat all the time; the blast must stand far above them.
      EXPECT_LT(db, blast - 12) << set << i;
    }
  EXPECT_LT(loudest - quietest, 4.0) << "footsteps differ too much in loudness";
  // The two menu sounds are heard side by side.
  EXPECT_NEAR(loud("click"), loud("blipSelect"), 3.0);
  for (const char* name : {"click", "blipSelect", "dice", "scream"}) EXPECT_LT(loud(name), blast) << name;
}

// ---- music ----

struct MusicCase {
  const char* path;
  int bars;
};
void PrintTo(const MusicCase& c, std::ostream* os) {
  *os << c.path;
}

class MusicLevelTest : public ::testing::TestWithParam<MusicCase> {
 protected:
  void SetUp() override {
    pcm = readOgg(GetParam().path);
    ASSERT_EQ(pcm.channels, 2) << GetParam().path;
    ASSERT_GT(pcm.frames(), static_cast<size_t>(pcm.rate)) << GetParam().path;
  }
  Pcm pcm;
};

TEST_P(MusicLevelTest, StaysBelowFullScaleWithoutDc) {
  EXPECT_LT(peak(pcm), CEILING);
  EXPECT_LT(std::abs(mean(pcm)), 0.003);
}

TEST_P(MusicLevelTest, IsMostlyBodyNotFizz) {
  // Sample-to-sample change against level: raw square waves and white noise score high, filtered
  // and enveloped voices low. A full-scale naive square at 440 Hz scores about 0.28.
  double sig = 0, diff = 0;
  for (int ch = 0; ch < 2; ++ch)
    for (size_t i = 1; i < pcm.frames(); ++i) {
      double d = pcm.at(i, ch) - pcm.at(i - 1, ch);
      sig += static_cast<double>(pcm.at(i, ch)) * pcm.at(i, ch);
      diff += d * d;
    }
  EXPECT_LT(std::sqrt(diff / sig), 0.1);
}

// The sharpest bend of the signal within 10 ms either side of `line`, after smoothing over 32
// samples so a drum's noisy tick counts little: a cut-off tail or a jump shows as a kink.
double sharpestBend(const Pcm& p, int ch, size_t line) {
  const long w = 32, win = p.rate / 100, n = static_cast<long>(p.frames());
  std::vector<double> avg;
  for (long k = -win; k <= win; ++k) {
    double sum = 0;
    for (long j = 0; j < w; ++j)
      sum += p.at(static_cast<size_t>(((static_cast<long>(line) + k + j - w / 2) % n + n) % n), ch);
    avg.push_back(sum / w);
  }
  double most = 0;
  for (size_t k = 2; k < avg.size(); ++k)
    most = std::max(most, std::abs(avg[k] - 2 * avg[k - 1] + avg[k - 2]));
  return most;
}

TEST_P(MusicLevelTest, LoopJoinIsNoRougherThanAnyOtherBarLine) {
  // Every bar of these pieces starts on the same kind of beat, so the join (the last bar running
  // into the first) is held against every other bar line.
  size_t n = pcm.frames();
  int bars = GetParam().bars;
  for (int ch = 0; ch < 2; ++ch) {
    double others = 0;
    for (int bar = 1; bar < bars; ++bar)
      others = std::max(
          others,
          sharpestBend(pcm, ch, static_cast<size_t>(std::llround(static_cast<double>(bar) * n / bars))));
    EXPECT_LE(sharpestBend(pcm, ch, 0), others * 1.25) << "channel " << ch;
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, MusicLevelTest,
                         ::testing::Values(MusicCase{"assets/music/bgm.ogg", 32},
                                           MusicCase{"assets/music/hub.ogg", 24}),
                         [](const auto& info) {
                           return std::string(info.param.bars == 32 ? "Caves" : "Hub");
                         });

}  // namespace
