// Music: a small sequencer that renders two looping pieces from written-out parts.
// Each piece is rendered twice in a row through its effects and the second pass is kept, so
// every tail that rings over the loop point is already in the loop's beginning: no click.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/assetgen/families.hpp"
#include "tools/assetgen/ogg_encoder.hpp"
#include "tools/assetgen/synth.hpp"

namespace assetgen {
namespace {

// Selects both the voice set-up and the per-sample synthesis in renderNote; the drum kinds share a
// fixed tail and no hold.
enum class Inst { LEAD, FLUTE, BASS, SOFT_BASS, ARP, PAD, PLUCK, KICK, SNARE, HAT, OPEN_HAT, SHAKER, RIM };

struct Note {
  double beat, beats;  // start and length in beats
  float midi, vel;
};

// gain and the note's vel multiply the signal. pan runs from -1 (left only) to 1 (right only) as
// equal-power weights, and reverb is the share sent to the reverb bus.
struct Track {
  Inst inst;
  float gain, pan, reverb;
  std::vector<Note> notes;
};

struct Song {
  double bpm;
  int bars;
  std::vector<Track> tracks;
};

int pitchClass(char c) {
  static const int pcs[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  return pcs[c - 'A'];
}

// "G#4" -> 68
float parsePitch(const std::string& s) {
  // Example "G#4": G gives 7, the sharp makes 8, and octave 4 gives 12 * 5 + 8 = 68; "Bb4" gives
  // 12 * 5 + 10 = 70.
  int pc = pitchClass(s[0]);
  size_t i = 1;
  if (i < s.size() && s[i] == '#')
    pc++, i++;
  else if (i < s.size() && s[i] == 'b')
    pc--, i++;
  return static_cast<float>(12 * (std::stoi(s.substr(i)) + 1) + pc);
}

// A bar of "pitch:eighths" tokens; "-" is a rest. Each bar must fill eight eighths.
void addMelodyBar(Track& t, int bar, const std::string& text, float vel) {
  std::istringstream in(text);
  std::string tok;
  // Bar n starts at beat 4n. Each eighth is half a beat, so "A4:3" lasts 1.5 beats and the next
  // token starts 1.5 beats later.
  double at = bar * 4.0;
  int total = 0;
  while (in >> tok) {
    size_t colon = tok.find(':');
    int eighths = std::stoi(tok.substr(colon + 1));
    std::string p = tok.substr(0, colon);
    if (p != "-") t.notes.push_back({at, eighths * 0.5, parsePitch(p), vel});
    at += eighths * 0.5;
    total += eighths;
  }
  // Each bar restarts at beat 4 * bar, so a short bar would leave a gap and a long one would
  // overlap the next; the throw stops the job instead.
  if (total != 8)
    throw std::runtime_error("melody bar " + std::to_string(bar) + " has " + std::to_string(total) +
                             " eighths");
}

// Chord symbol ("Am", "Bb", "Gm") to root pitch class and minor flag.
struct Chord {
  int root;
  bool minor;
  // third and fifth may exceed 11 (Am gives 12 and 16); callers reduce them with % 12.
  int third() const { return root + (minor ? 3 : 4); }
  int fifth() const { return root + 7; }
};
Chord parseChord(const std::string& s) {
  int pc = pitchClass(s[0]);
  size_t i = 1;
  if (i < s.size() && s[i] == '#')
    pc++, i++;
  else if (i < s.size() && s[i] == 'b')
    pc--, i++;
  // Flats are brought back into 0..11 here, so "Cb" gives 11. The minor flag is set by an 'm'
  // right after the letter and any accidental.
  return {(pc + 12) % 12, i < s.size() && s[i] == 'm'};
}
// Nearest pitch of pitch class pc at or above `low`.
float above(int pc, int low) {
  // The double modulo keeps the offset in 0..11 despite C++'s negative remainders. Example: F (5)
  // above 33 gives (5 - 33) % 12 = -4, then 8, so 41; A (9) above 33 gives 33 itself.
  return static_cast<float>(low + ((pc - low) % 12 + 12) % 12);
}

// ---- rendering ----

struct Mix {
  std::vector<float> l, r, send;
};

void renderNote(Mix& mix, const Track& tr, const Note& n, double spb, size_t offset, uint32_t seed) {
  // offset is 0 for the first pass and the loop length for the second, so both passes place the
  // note at the same point in their loop.
  size_t start = offset + static_cast<size_t>(std::llround(n.beat * spb * RATE));
  float hold = static_cast<float>(n.beats * spb);
  float rel = 0.08f, tail = 0.0f;
  switch (tr.inst) {
    case Inst::PAD:
      rel = 0.7f;
      break;
    case Inst::PLUCK:
      tail = 1.2f;
      break;
    case Inst::FLUTE:
      rel = 0.15f;
      break;
    case Inst::KICK:
    case Inst::SNARE:
    case Inst::HAT:
    case Inst::OPEN_HAT:
    case Inst::SHAKER:
    case Inst::RIM:
      // Drums ignore the note length: they sound for the 0.08 s release plus a 0.5 s tail, 0.58 s
      // in all.
      tail = 0.5f;
      hold = 0;
      break;
    default:
      break;
  }
  // Example: a pluck held 0.5 s runs 0.5 + 0.08 + 1.2 = 1.78 s.
  size_t len = static_cast<size_t>((hold + rel + tail) * RATE);
  float hz = midiHz(n.midi);
  // Seeded per note, so the noise and the pluck's excitation come out the same on both passes.
  Rng rng(seed);
  Biquad f1;
  OnePole op;
  std::unique_ptr<Pluck> pluck;
  switch (tr.inst) {
    case Inst::LEAD:
      f1.lowpass(3600, 0.8f);
      break;
    case Inst::BASS:
      f1.lowpass(700, 1.2f);
      break;
    case Inst::ARP:
      f1.lowpass(2400, 0.7f);
      break;
    case Inst::PAD:
      f1.lowpass(1300, 0.7f);
      break;
    case Inst::KICK:
      f1.lowpass(2500, 0.7f);  // a soft beater tick, not a burst of white noise
      break;
    case Inst::SNARE:
      f1.bandpass(1800, 0.8f);
      break;
    case Inst::RIM:
      f1.bandpass(1700, 4);
      break;
    case Inst::HAT:
    case Inst::OPEN_HAT:
      f1.highpass(7000, 0.7f);
      break;
    case Inst::SHAKER:
      f1.bandpass(6000, 1.5f);
      break;
    case Inst::PLUCK:
      pluck = std::make_unique<Pluck>(hz, 0.45f, rng);
      f1.lowpass(3000, 0.7f);
      break;
    case Inst::FLUTE:
      op.setLowpass(2500);
      break;
    default:
      break;
  }
  double ph[3] = {0, 0.33, 0.66};
  // Equal-power pan: pan 0 gives 0.707 on each side, and the lead's 0.15 gives 0.652 left and
  // 0.758 right.
  float panL = std::sqrt(0.5f * (1 - tr.pan)), panR = std::sqrt(0.5f * (1 + tr.pan));
  // Samples past the end of the doubled buffer are dropped. Tails from the first pass run on into
  // the second, which is how the kept loop gets its wrap-around tails.
  for (size_t i = 0; i < len && start + i < mix.l.size(); ++i) {
    float t = static_cast<float>(i) / RATE;
    float v = 0;
    switch (tr.inst) {
      case Inst::LEAD: {
        // Vibrato of 0.6% at 5.5 Hz starts only after 0.15 s, so attacks are in tune. The second
        // oscillator runs 0.4% sharp to thicken the tone.
        float vib = t > 0.15f ? 1 + 0.006f * std::sin(t * TAU * 5.5f) : 1.0f;
        for (int k = 0; k < 2; ++k) {
          ph[k] += hz * vib * (k ? 1.004 : 1.0) / RATE;
          ph[k] -= std::floor(ph[k]);
        }
        // The filter opens on the attack and settles darker, so held notes do not buzz.
        if (i % 32 == 0) f1.lowpass(1700 + 1900 * std::exp(-t * 6), 0.8f);
        float dt = hz * vib / RATE;
        v = f1.run(blepPulse(static_cast<float>(ph[0]), 0.3f, dt) * 0.6f +
                   blepSaw(static_cast<float>(ph[1]), dt) * 0.35f) *
            adsr(t, 0.01f, 0.15f, 0.7f, rel, hold);
        break;
      }
      case Inst::FLUTE: {
        float vib = 1 + 0.008f * std::sin(t * TAU * 5.0f) * std::min(1.0f, t * 3);
        ph[0] += hz * vib / RATE;
        ph[0] -= std::floor(ph[0]);
        float p = static_cast<float>(ph[0]);
        v = (oscSine(p) * 0.8f + oscTri(p) * 0.25f + op.low(rng.range(-1, 1)) * 0.08f) *
            adsr(t, 0.05f, 0.1f, 0.85f, rel, hold);
        break;
      }
      case Inst::BASS: {
        ph[0] += hz / RATE;
        ph[0] -= std::floor(ph[0]);
        // Sweeps from 1650 Hz toward 250 Hz, reaching about 600 Hz after 0.1 s.
        if (i % 32 == 0) f1.lowpass(250 + 1400 * std::exp(-t * 14), 1.3f);
        v = f1.run(blepSaw(static_cast<float>(ph[0]), hz / RATE)) * adsr(t, 0.004f, 0.1f, 0.75f, rel, hold);
        break;
      }
      case Inst::SOFT_BASS: {
        ph[0] += hz / RATE;
        ph[0] -= std::floor(ph[0]);
        float p = static_cast<float>(ph[0]);
        v = (oscTri(p) * 0.7f + oscSine(p) * 0.5f) * adsr(t, 0.01f, 0.3f, 0.7f, 0.12f, hold);
        break;
      }
      case Inst::ARP: {
        ph[0] += hz / RATE;
        ph[0] -= std::floor(ph[0]);
        // A plucky square: bright for a moment, then the filter closes.
        if (i % 32 == 0) f1.lowpass(900 + 2600 * std::exp(-t * 30), 0.7f);
        v = f1.run(blepPulse(static_cast<float>(ph[0]), 0.5f, hz / RATE)) *
            adsr(t, 0.003f, 0.09f, 0.25f, 0.05f, hold);
        break;
      }
      case Inst::PAD: {
        for (int k = 0; k < 3; ++k) {
          ph[k] += hz * (1 + (k - 1) * 0.005) / RATE;
          ph[k] -= std::floor(ph[k]);
          v += blepSaw(static_cast<float>(ph[k]), hz / RATE) * 0.33f;
        }
        v = f1.run(v) * adsr(t, 0.35f, 0.5f, 0.75f, rel, hold);
        break;
      }
      case Inst::PLUCK:
        // The gain falls from 1 at hold + 0.75 s to 0 at hold + 1 s.
        v = f1.run(pluck->next()) * std::min(1.0f, (hold + 1.0f - t) * 4);
        break;
      case Inst::KICK: {
        // Pitch drops from 155 Hz toward 45 Hz, tanh rounds the sine, and a 4 ms filtered noise
        // burst adds the beater click.
        float f = 45 + 110 * std::exp(-t * 28);
        ph[0] += f / RATE;
        ph[0] -= std::floor(ph[0]);
        v = std::tanh(oscSine(static_cast<float>(ph[0])) * 1.6f) * std::exp(-t * 9) +
            f1.run(t < 0.004f ? rng.range(-0.5f, 0.5f) * (1 - t / 0.004f) : 0.0f);
        break;
      }
      case Inst::SNARE: {
        ph[0] += 190.0 / RATE;
        ph[0] -= std::floor(ph[0]);
        v = f1.run(rng.range(-1, 1)) * 1.4f * std::exp(-t * 18) +
            oscSine(static_cast<float>(ph[0])) * 0.5f * std::exp(-t * 30);
        break;
      }
      case Inst::RIM:
        v = f1.run(rng.range(-1, 1)) * 3 * std::exp(-t * 60);
        break;
      case Inst::HAT:
        v = f1.run(rng.range(-1, 1)) * std::exp(-t * 70);
        break;
      case Inst::OPEN_HAT:
        v = f1.run(rng.range(-1, 1)) * std::exp(-t * 12);
        break;
      case Inst::SHAKER:
        v = f1.run(rng.range(-1, 1)) * std::min(1.0f, t * 200) * std::exp(-t * 40);
        break;
    }
    v *= n.vel * tr.gain;
    mix.l[start + i] += v * panL;
    mix.r[start + i] += v * panR;
    mix.send[start + i] += v * tr.reverb;
  }
}

struct Rendered {
  std::vector<float> l, r;
};

Rendered render(const Song& song, float reverbSize, float reverbMix) {
  double spb = 60.0 / song.bpm;
  // Example: the cave song at 140 bpm has spb 0.4286 s and 32 bars, so the loop is about 54.86 s
  // of samples.
  size_t loop = static_cast<size_t>(std::llround(song.bars * 4 * spb * RATE));
  // Two loops long: the first pass only warms up the note tails, the reverb and the DC blocker.
  Mix mix{std::vector<float>(loop * 2), std::vector<float>(loop * 2), std::vector<float>(loop * 2)};
  for (size_t ti = 0; ti < song.tracks.size(); ++ti)
    for (size_t ni = 0; ni < song.tracks[ti].notes.size(); ++ni)
      for (int pass = 0; pass < 2; ++pass)
        renderNote(mix, song.tracks[ti], song.tracks[ti].notes[ni], spb, pass * loop,
                   static_cast<uint32_t>(ti * 100003 + ni * 7 + 1));
  Reverb rv(reverbSize);
  // A DC blocker on the bus: it runs through both passes, so it is settled by the kept one.
  float dcK = 1.0f - std::exp(-TAU * 18.0f / RATE), dcL = 0, dcR = 0;
  for (size_t i = 0; i < mix.l.size(); ++i) {
    float a, b;
    // The reverb runs over both passes, so its tail from the first pass is already present at the
    // start of the kept one.
    rv.run(mix.send[i], a, b);
    mix.l[i] += a * reverbMix;
    mix.r[i] += b * reverbMix;
    // dcL and dcR follow the signal through a one-pole lowpass near 18 Hz; subtracting them leaves
    // a highpass that removes offset and rumble.
    dcL += dcK * (mix.l[i] - dcL);
    dcR += dcK * (mix.r[i] - dcR);
    mix.l[i] -= dcL;
    mix.r[i] -= dcR;
  }
  Rendered out{std::vector<float>(mix.l.begin() + loop, mix.l.end()),
               std::vector<float>(mix.r.begin() + loop, mix.r.end())};
  float peak = 0;
  for (size_t i = 0; i < loop; ++i) peak = std::max({peak, std::abs(out.l[i]), std::abs(out.r[i])});
  // -2 dBFS: the encoder's ripple must not push the decoded peaks to full scale.
  float g = peak > 0 ? 0.79f / peak : 1.0f;
  for (size_t i = 0; i < loop; ++i) {
    out.l[i] *= g;
    out.r[i] *= g;
  }
  return out;
}

// ---- the pieces ----

void drums(Track& t, int bar, const std::string& pattern, float midi, float vel) {
  // One character per sixteenth: 'x' hit, 'o' soft hit, '.' nothing.
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == 'x') t.notes.push_back({bar * 4.0 + i * 0.25, 0.25, midi, vel});
    if (pattern[i] == 'o') t.notes.push_back({bar * 4.0 + i * 0.25, 0.25, midi, vel * 0.55f});
  }
}

// The caves: A minor, driving, a little dark.
Song caveSong() {
  Song s{140, 32, {}};
  const char* chords[16] = {"Am", "F",  "G", "E",  "Am", "F", "G",  "E",
                            "Dm", "Am", "E", "Am", "F",  "G", "Am", "E"};
  const char* melody[16] = {
      "A4:3 E5:1 D5:2 C5:2",       "C5:2 A4:1 C5:1 F5:2 E5:2",
      "D5:3 B4:1 G4:2 D5:2",       "E5:4 B4:2 G#4:2",
      "A4:3 E5:1 D5:2 C5:2",       "C5:2 A4:1 C5:1 F5:2 A5:2",
      "G5:2 F5:1 E5:1 D5:2 B4:2",  "E5:6 -:2",
      "F5:2 E5:1 D5:1 A5:3 F5:1",  "E5:2 C5:1 A4:1 E5:4",
      "G#5:2 F5:1 E5:1 D5:2 B4:2", "C5:2 B4:1 A4:1 A4:4",
      "A5:2 G5:1 F5:1 C5:2 F5:2",  "B5:2 A5:1 G5:1 D5:2 G5:2",
      "C6:3 B5:1 A5:2 E5:2",       "G#5:4 E5:2 B4:2",
  };
  Track lead{Inst::LEAD, 0.30f, 0.15f, 0.25f, {}}, bass{Inst::BASS, 0.55f, 0, 0.05f, {}},
      arp{Inst::ARP, 0.16f, -0.35f, 0.2f, {}};
  Track pad{Inst::PAD, 0.10f, 0, 0.3f, {}}, kick{Inst::KICK, 0.9f, 0, 0, {}},
      snare{Inst::SNARE, 0.45f, 0.05f, 0.15f, {}};
  Track hat{Inst::HAT, 0.16f, 0.3f, 0, {}}, ohat{Inst::OPEN_HAT, 0.12f, 0.3f, 0.05f, {}};
  for (int bar = 0; bar < 32; ++bar) {
    int i = bar % 16;
    bool second = bar >= 16;
    Chord c = parseChord(chords[i]);
    // Melody; in the second half it rests for the first four bars so the arpeggio can lead.
    if (!(second && bar < 20)) addMelodyBar(lead, bar, melody[i], second ? 1.0f : 0.9f);
    float root = above(c.root, 33);  // A1..G#2
    // Offsets per eighth: root, root, octave, root, root, octave, root, fifth. Notes last 0.45 of
    // the 0.5-beat step, so each stops short of the next; off-beats play at 0.75.
    const int bassPat[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    for (int e = 0; e < 8; ++e)
      bass.notes.push_back({bar * 4.0 + e * 0.5, 0.45, root + bassPat[e], e % 2 ? 0.75f : 1.0f});
    // Sixteenth arpeggio up and down the chord.
    float tones[4] = {above(c.root, 57), above(c.third() % 12, 57), above(c.fifth() % 12, 57),
                      above(c.root, 57) + 12};
    // Only the lower three are sorted; the fourth is root + 12, which stays above them because all
    // three lie in 57..68. Example: F gives 65, 57, 60, sorted to 57, 60, 65, with 77 on top.
    std::sort(tones, tones + 3);
    const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int k = 0; k < 16; ++k)
      arp.notes.push_back(
          {bar * 4.0 + k * 0.25, 0.2, tones[order[k % 8]] + (second ? 12 : 0), k % 4 == 0 ? 1.0f : 0.7f});
    for (float p : {above(c.root, 52), above(c.third() % 12, 52), above(c.fifth() % 12, 52)})
      pad.notes.push_back({bar * 4.0, 3.9, p, 1.0f});
    // Bars 7 and 15 of each half get busier kick and snare patterns at the end of the phrase.
    bool fill = i == 7 || i == 15;
    drums(kick, bar, fill ? "x.....x.x...x..." : "x.....x.x.......", 36, 1.0f);
    drums(snare, bar, fill ? "....x.......xoxx" : "....x.......x...", 38, 1.0f);
    drums(hat, bar, "x.o.x.o.x.o.x...", 42, 1.0f);
    drums(ohat, bar, "..............x.", 46, 1.0f);
  }
  s.tracks = {lead, bass, arp, pad, kick, snare, hat, ohat};
  return s;
}

// The hub: F major, warm and unhurried.
Song hubSong() {
  // 92 bpm and 24 bars. Bars 16 to 23 repeat the first eight chords and, except for the last bar,
  // their melody.
  Song s{92, 24, {}};
  const char* chords[24] = {"F",  "Am", "Bb", "C", "F", "Dm", "Gm", "C", "Bb", "C",  "Am", "Dm",
                            "Gm", "C",  "F",  "F", "F", "Am", "Bb", "C", "F",  "Dm", "Gm", "C"};
  const char* melody[24] = {
      "C5:2 A4:2 C5:3 F5:1",  "E5:4 C5:2 A4:2",       "D5:2 F5:2 Bb4:3 C5:1", "C5:6 -:2",
      "A4:2 C5:2 F5:3 G5:1",  "A5:4 F5:2 D5:2",       "G5:2 F5:2 D5:2 Bb4:2", "C5:4 E5:2 G5:2",
      "F5:3 D5:1 Bb4:4",      "E5:3 G5:1 C5:4",       "A5:2 G5:2 E5:2 C5:2",  "D5:4 F5:2 A5:2",
      "Bb5:3 A5:1 G5:2 D5:2", "E5:2 G5:2 C6:2 Bb5:2", "A5:6 G5:1 F5:1",       "F5:4 -:4",
      "C5:2 A4:2 C5:3 F5:1",  "E5:4 C5:2 A4:2",       "D5:2 F5:2 Bb4:3 C5:1", "C5:6 -:2",
      "A4:2 C5:2 F5:3 G5:1",  "A5:4 F5:2 D5:2",       "G5:2 F5:2 D5:2 Bb4:2", "C5:4 -:2 E5:1 G5:1",
  };
  Track flute{Inst::FLUTE, 0.34f, -0.1f, 0.45f, {}}, bass{Inst::SOFT_BASS, 0.5f, 0, 0.05f, {}};
  Track pluck{Inst::PLUCK, 0.45f, 0.3f, 0.35f, {}}, pad{Inst::PAD, 0.07f, -0.2f, 0.5f, {}};
  Track kick{Inst::KICK, 0.5f, 0, 0, {}}, rim{Inst::RIM, 0.12f, -0.2f, 0.3f, {}},
      shaker{Inst::SHAKER, 0.10f, 0.35f, 0.1f, {}};
  for (int bar = 0; bar < 24; ++bar) {
    Chord c = parseChord(chords[bar]);
    bool intro = bar < 2;
    addMelodyBar(flute, bar, melody[bar], intro ? 0.8f : 1.0f);
    float root = above(c.root, 36);
    // Bass per bar: the root at beat 0 for 1.9 beats, the fifth at beat 2, and the octave as a
    // pickup at beat 3.5.
    bass.notes.push_back({bar * 4.0, 1.9, root, 1.0f});
    bass.notes.push_back({bar * 4.0 + 2, 1.4, root + 7, 0.8f});
    bass.notes.push_back({bar * 4.0 + 3.5, 0.45, root + 12, 0.6f});
    // Root, fifth and octave above 53, plus the third above 60; order walks them as a broken-chord
    // figure in eighths.
    float tones[4] = {above(c.root, 53), above(c.fifth() % 12, 53), above(c.root, 53) + 12,
                      above(c.third() % 12, 60)};
    const int order[8] = {0, 1, 2, 3, 2, 1, 3, 1};
    for (int e = 0; e < 8; ++e)
      pluck.notes.push_back({bar * 4.0 + e * 0.5, 0.5, tones[order[e]], e % 2 ? 0.7f : 1.0f});
    for (float p : {above(c.root, 55), above(c.third() % 12, 55), above(c.fifth() % 12, 55)})
      pad.notes.push_back({bar * 4.0, 3.95, p, 1.0f});
    drums(kick, bar, "x.......x.....o.", 36, 1.0f);
    drums(rim, bar, "....x.......x...", 37, 1.0f);
    drums(shaker, bar, "x.o.x.o.x.o.x.oo", 70, 1.0f);
  }
  s.tracks = {flute, bass, pluck, pad, kick, rim, shaker};
  return s;
}

void writeSong(AssetSink& sink, const std::string& rel, const Song& song, float reverbSize, float reverbMix) {
  // render returns exactly one loop per channel, and that loop is what gets encoded.
  Rendered r = render(song, reverbSize, reverbMix);
  sink.music(rel, encodeOggVorbis(r.l, r.r, RATE, 0.3f));
}

}  // namespace

// Two independent jobs; each builds its own Song, so they can run on separate threads.
Jobs musicJobs() {
  return {
      [](AssetSink& s) { writeSong(s, "assets/music/bgm.ogg", caveSong(), 1.0f, 0.6f); },
      [](AssetSink& s) { writeSong(s, "assets/music/hub.ogg", hubSong(), 1.3f, 0.9f); },
  };
}

}  // namespace assetgen
