#pragma once
// Where generated files go: writes them under the game folder and remembers each one for the
// manifest. Safe to call from several threads.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tools/assetgen/image.hpp"

namespace assetgen {

class AssetSink {
 public:
  explicit AssetSink(std::filesystem::path gameDir);

  // PNG or JPEG by the path's extension; rel is relative to the game folder.
  void image(const std::string& rel, const Image& img);
  // Mono 16-bit PCM WAV.
  void wav(const std::string& rel, const std::vector<float>& samples, int rate);
  void music(const std::string& rel, const std::vector<unsigned char>& oggBytes);
  // Copies a font, and its licence (when given) as licences/<name>-font.txt in the game folder: the
  // fonts' licences ask to travel with them.
  void copyFont(const std::string& rel, const std::filesystem::path& from,
                const std::filesystem::path& licence = {});

  // Writes manifest/default.json listing every file written so far, sorted by path.
  void writeManifest();
  bool failed() const { return failed_; }
  void reportFailure(const std::string& what) { fail(what); }

 private:
  struct Entry {
    std::string path, type;
    uintmax_t size;
  };
  std::filesystem::path prepare(const std::string& rel);
  void record(const std::string& rel, const char* type);
  void fail(const std::string& what);

  std::filesystem::path dir_;
  std::mutex mu_;
  std::vector<Entry> entries_;
  bool failed_ = false;
};

}  // namespace assetgen
