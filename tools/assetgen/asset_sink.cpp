/*
 * Writes generated images, sounds, music and fonts under the game folder and keeps a list of what
 * was written for the manifest. Each writer first calls prepare to make the parent directories,
 * then writes, and on success calls record, which reads the file's size back from disk and appends
 * an entry under the mutex. Errors go through fail, which prints them and sets the failure flag
 * under the same mutex. writeManifest lists only entries recorded before it runs, so it comes
 * after the writers.
 */
#include "tools/assetgen/asset_sink.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "stb/stb_image_write.h"

namespace assetgen {
namespace fs = std::filesystem;

AssetSink::AssetSink(fs::path gameDir) : dir_(std::move(gameDir)) {}

// Errors from create_directories are dropped here; a folder that could not be made shows up as the
// write or copy that follows failing.
fs::path AssetSink::prepare(const std::string& rel) {
  fs::path p = dir_ / rel;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  return p;
}

void AssetSink::fail(const std::string& what) {
  std::lock_guard<std::mutex> lock(mu_);
  std::cerr << "assetgen: " << what << "\n";
  failed_ = true;
}

// The size is read from disk after the write, by path; a file that cannot be stat'ed is reported
// and left out of the manifest.
void AssetSink::record(const std::string& rel, const char* type) {
  std::error_code ec;
  uintmax_t size = fs::file_size(dir_ / rel, ec);
  if (ec) {
    fail("cannot stat " + rel);
    return;
  }
  std::lock_guard<std::mutex> lock(mu_);
  entries_.push_back({rel, type, size});
}

void AssetSink::image(const std::string& rel, const Image& img) {
  fs::path p = prepare(rel);
  std::vector<unsigned char> rgba = img.toRgba8();
  int ok = 0;
  // JPEG has no alpha channel, so each colour channel is multiplied by the pixel's alpha, which
  // lays it over black: red 200 at alpha 128 becomes 200*128/255 = 100 with integer division.
  if (p.extension() == ".jpg") {
    std::vector<unsigned char> rgb(static_cast<size_t>(img.width()) * img.height() * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i)
      for (int k = 0; k < 3; ++k)
        rgb[i * 3 + k] = static_cast<unsigned char>(rgba[i * 4 + k] * rgba[i * 4 + 3] / 255);
    // 92 is the JPEG quality on stb's 1 to 100 scale.
    ok = stbi_write_jpg(p.c_str(), img.width(), img.height(), 3, rgb.data(), 92);
  } else {
    ok = stbi_write_png(p.c_str(), img.width(), img.height(), 4, rgba.data(), img.width() * 4);
  }
  if (!ok) return fail("cannot write " + p.string());
  record(rel, "IMAGE");
}

void AssetSink::wav(const std::string& rel, const std::vector<float>& samples, int rate) {
  fs::path p = prepare(rel);
  std::ofstream out(p, std::ios::binary);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  // Two bytes per mono 16-bit sample; the header below is the 44-byte PCM one, so 36 + dataBytes
  // is the file length minus the 8 bytes of the RIFF tag and its size field.
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Byte rate, then block align 2 and 16 bits per sample, all for one channel of two-byte samples.
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float s : samples) {
    // Samples are clamped to [-1, 1] and scaled to ±32767, so 0.5 becomes lround(16383.5) = 16384
    // and out-of-range input saturates instead of wrapping.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  // The stream is checked before close, so a failed write is reported and the file is not
  // recorded.
  if (!out) return fail("cannot write " + p.string());
  out.close();
  record(rel, "SOUND");
}

void AssetSink::music(const std::string& rel, const std::vector<unsigned char>& bytes) {
  fs::path p = prepare(rel);
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Empty input counts as a failure even though writing zero bytes succeeds.
  if (!out || bytes.empty()) return fail("cannot write " + p.string());
  out.close();
  record(rel, "MUSIC");
}

void AssetSink::copyFont(const std::string& rel, const fs::path& from, const fs::path& licence) {
  fs::path p = prepare(rel);
  std::error_code ec;
  fs::copy_file(from, p, fs::copy_options::overwrite_existing, ec);
  if (ec) return fail("cannot copy font " + from.string() + ": " + ec.message());
  if (!licence.empty()) {
    // The licence name comes from the font's stem: fonts/body.ttf gives licences/body-font.txt.
    // The licence itself is never recorded, and a failed licence copy returns before the font is
    // recorded.
    fs::path l = prepare("licences/" + fs::path(rel).stem().string() + "-font.txt");
    fs::copy_file(licence, l, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot copy the licence " + licence.string() + ": " + ec.message());
  }
  record(rel, "FONT");
}

void AssetSink::writeManifest() {
  std::vector<Entry> list;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Entries are copied under the lock and sorted outside it, so other threads can keep recording
    // meanwhile; the manifest file is never recorded, so it does not list itself.
    list = entries_;
  }
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
  fs::path p = prepare("manifest/default.json");
  std::ofstream out(p);
  out << "{\"name\":\"default\",\"assets\":[";
  for (size_t i = 0; i < list.size(); ++i) {
    out << (i ? ",\n" : "\n") << "  {\"path\":\"" << list[i].path << "\",\"type\":\"" << list[i].type
        << "\",\"size\":" << list[i].size << "}";
  }
  out << "\n]}\n";
  if (!out) fail("cannot write " + p.string());
}

}  // namespace assetgen
