#include "engine/save_slot.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <SDL.h>
#include <fcntl.h>
#include <pcre2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/bounded_file.hpp"
#include "engine/log.hpp"
#include "engine/serializer.hpp"
#include "engine/unserializer.hpp"

namespace engine {

namespace fs = std::filesystem;

struct SaveSlot::Store {
  std::string name;
  std::string folder;
  std::string path;
  std::shared_ptr<Record> data = Record::make();
  bool failed = false;
  std::string error;
  // The file at `path` was there but could not be read: it is kept aside before the first write over it.
  bool unreadable = false;
  // A regular file was found at `path` when the store was opened.
  bool foundAtPath = false;

  enum class WriteResult { Ok, SerializeFailed, StorageFailed };
  // Writes the data; a failure puts the store in the error state with the matching message.
  WriteResult write(std::string& why);
};

namespace {

// A save bigger than this is not a save of ours; it counts as unreadable rather than filling memory.
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{64} << 20;

struct State {
  std::string company;
  std::string file;
  std::map<std::string, std::shared_ptr<SaveSlot::Store>> registry;
  bool exitHookRegistered = false;
  SaveSlot::ExitWrite exitWrite = SaveSlot::ExitWrite::Pending;
  std::optional<double> volume;
  std::optional<bool> mute;
};

State& state() {
  static State s;
  return s;
}

SaveSlot& gameSlot() {
  static SaveSlot slot;
  return slot;
}

// Safety net for an exit that did not go through flushAll() (e.g. a plain return from main).
void exitHook() {
  SaveSlot::writeAtExit();
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = s.find(from, start)) != std::string::npos; start = at + from.size()) {
    out.append(s, start, at - start);
    out.append(to);
  }
  out.append(s, start);
  return out;
}

// Slot name as a relative file name: inner folders get a "#" so they never clash with slot files.
std::string fileStem(std::string_view name) {
  std::string m = replaceAll(replaceAll(std::string(name), "//", "/"), "//", "/");
  if (!m.empty() && m.front() == '/') m.erase(0, 1);
  if (!m.empty() && m.back() == '/') m.pop_back();
  if (m.find('/') == std::string::npos) return m;
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = m.find('/', start)) != std::string::npos; start = at + 1) {
    out += '#';
    out.append(m, start, at - start);
    out += '/';
  }
  out.append(m, start);
  return out;
}

std::string defaultFolder() {
  const std::string cleaned = SaveSlot::cleanName(state().company);
  return cleaned.empty() ? SaveSlot::DEFAULT_FOLDER : cleaned;
}

// Checked and read through one descriptor, so a pipe or device that takes the save's place never blocks.
std::optional<std::string> readFile(const std::string& path) {
  std::string problem;
  const auto bytes = BoundedFile::read(path, MAX_FILE_BYTES, &problem);
  if (!problem.empty()) {
    Log::warn("Save file %s is not a file of at most %ju MB; ignoring it", path.c_str(),
              MAX_FILE_BYTES >> 20);
  }
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// mkostemp makes files only the owner can read; a new save gets the usual permissions.
mode_t currentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A size limit must fail the write, not end the game. Checked at every write: whoever restored the default
// since the last one (a child process, a library) would otherwise let the next write kill the game.
void ignoreSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    std::signal(SIGXFSZ, SIG_IGN);
  }
}

// Temporary files are "<save>.tmp-XXXXXX"; the one old builds used had no suffix.
constexpr const char* TEMP_MARK = ".tmp-";
// A temporary file this old is left from a crash (a write takes milliseconds), not another write under way.
constexpr auto STALE_AFTER = std::chrono::seconds(60);

// Follows a chain of links to the file it names, without needing that file to exist; the save is written
// there and the link stays. Nothing when the chain loops or cannot be read.
std::optional<fs::path> followLinks(fs::path path) {
  std::error_code ec;
  for (int depth = 0; depth < 40; ++depth) {
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) return std::nullopt;
    path = (next.is_absolute() ? next : path.parent_path() / next).lexically_normal();
  }
  return std::nullopt;
}

// Our own leftovers from crashed writes: regular files (never folders) named after this save.
void removeStaleTemporaries(const fs::path& target) {
  std::error_code ec;
  const std::string name = target.filename().string();
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(target.parent_path().empty() ? "." : target.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string other = it->path().filename().string();
    const bool ours = other == name + ".tmp" || (other.size() == name.size() + std::strlen(TEMP_MARK) + 6 &&
                                                 other.starts_with(name + TEMP_MARK));
    if (!ours || it->is_directory(ec)) continue;
    const auto written = fs::last_write_time(it->path(), ec);
    if (!ec && now - written > STALE_AFTER) fs::remove(it->path(), ec);
  }
}

// Keeps the save at `path` under the name the README gives, replacing an older kept one. A second link to
// the same file costs nothing whatever its size; a copy is made where links cannot be. Says nothing: that
// waits until the new save is in place.
bool keepAside(const std::string& path, std::string& why) {
  const std::string kept = path + SaveSlot::UNREADABLE_SUFFIX;
  std::error_code ec;
  fs::remove(kept, ec);
  if (::link(path.c_str(), kept.c_str()) != 0 &&
      !fs::copy_file(path, kept, fs::copy_options::overwrite_existing, ec)) {
    why = "cannot keep the unreadable save " + path + " as " + kept +
          (ec ? ": " + ec.message() : std::string());
    return false;
  }
  return true;
}

// Writes beside the target, syncs, then renames over it: a crash or a full disk leaves the old file whole.
// The rename must not succeed where writing the file in place would have failed, so a read-only save or
// anything but a file at the path is left alone and the write fails.
bool replaceFile(const std::string& requested, const std::string& text, bool keepOld, std::string& why) {
  ignoreSizeSignal();

  std::error_code ec;
  const auto followed = followLinks(requested);
  if (!followed) {
    why = "cannot follow the links at " + requested;
    return false;
  }
  const fs::path target = *followed;
  const bool linked = target != fs::path(requested);
  const std::string path = target.string();
  const fs::path folder = target.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    // The folder a link points into is not ours to make.
    if (linked) {
      why = "the folder " + folder.string() + " the save links into does not exist";
      return false;
    }
    fs::create_directories(folder, ec);
    if (ec) {
      why = "cannot make folder " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  std::optional<mode_t> oldMode;
  const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe >= 0) {
    struct stat st {};
    const bool regular = ::fstat(probe, &st) == 0 && S_ISREG(st.st_mode);
    ::close(probe);
    if (!regular) {
      why = path + " is not a file";
      return false;
    }
    oldMode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  removeStaleTemporaries(target);
  // A fresh name every time: whatever already sits under some name cannot block the write.
  std::string temp = path + TEMP_MARK + "XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    // Overwriting the save where it is could leave half a save after a crash, so it is not done.
    why = "cannot make a temporary file beside " + path + ": " + std::strerror(errno) +
          "; the save is not overwritten in place, so progress cannot be kept";
    return false;
  }
  ::fchmod(fd, oldMode.value_or(0666 & ~currentUmask()));
  bool ok = writeAll(fd, text);
  if (!ok) why = "cannot write " + temp + ": " + std::strerror(errno);
  if (ok && ::fsync(fd) != 0) {
    why = "cannot sync " + temp + ": " + std::strerror(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = "cannot close " + temp + ": " + std::strerror(errno);
    ok = false;
  }
  const bool keeping = ok && keepOld && oldMode;
  if (keeping && !keepAside(path, why)) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    why = "cannot replace " + path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; the new file is already complete, so a failure here loses nothing.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // Only now: a writer killed before this point leaves no word of a copy or a save that is not there.
  if (keeping)
    Log::warn("The save %s could not be read; it is kept as %s%s", path.c_str(), path.c_str(),
              SaveSlot::UNREADABLE_SUFFIX);
  return true;
}

Value deepCopy(const Value& v) {
  const auto record = v.asRecord();
  if (!record) return v;
  auto copy = Record::make();
  for (const auto& key : record->keys()) copy->set(key, deepCopy(record->get(key)));
  return Value(std::move(copy));
}

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

const pcre2_code* specialRuns() {
  static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
    int err = 0;
    PCRE2_SIZE offset = 0;
    static constexpr char PATTERN[] = R"([ ~%&\\;:"',<>?#]+)";
    pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(PATTERN), PCRE2_ZERO_TERMINATED, 0, &err,
                                  &offset, nullptr);
    if (!c) Log::error("Save name pattern failed to compile (%d)", err);
    return std::unique_ptr<pcre2_code, CodeDeleter>(c);
  }();
  return code.get();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Names and paths

std::string SaveSlot::cleanName(std::string_view name) {
  const pcre2_code* code = specialRuns();
  if (!code || name.empty()) return std::string(name);
  static constexpr char HYPHEN[] = "-";
  std::string out(name.size() + 1, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    const int rc = pcre2_substitute(code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0,
                                    PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, nullptr,
                                    nullptr, reinterpret_cast<PCRE2_SPTR>(HYPHEN), 1,
                                    reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc >= 0) {
      out.resize(length);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) break;
    out.assign(length + 1, '\0');
  }
  Log::error("Could not clean save name \"%.*s\"", static_cast<int>(name.size()), name.data());
  return std::string(name);
}

std::string SaveSlot::normalize(std::string_view path) {
  const std::string unified = replaceAll(std::string(path), "\\", "/");
  const bool absolute = !unified.empty() && unified.front() == '/';
  std::vector<std::string> kept;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = unified.find('/', start);
    const std::string segment =
        unified.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (segment == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else {
        kept.push_back(segment);
      }
    } else if (segment.empty()) {
      if (!kept.empty() || absolute) kept.push_back(segment);
    } else if (segment != ".") {
      kept.push_back(segment);
    }
    if (at == std::string::npos) break;
    start = at + 1;
  }
  std::string joined;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) joined += '/';
    joined += kept[i];
  }
  // Collapse runs of slashes, except a run right after a colon ("c://" style prefixes).
  std::string out;
  for (std::size_t i = 0; i < joined.size();) {
    if (joined[i] != '/') {
      out += joined[i++];
      continue;
    }
    std::size_t end = i;
    while (end < joined.size() && joined[end] == '/') ++end;
    if (i > 0 && joined[i - 1] == ':') {
      out.append(joined, i, end - i);
    } else {
      out += '/';
    }
    i = end;
  }
  return out;
}

std::string SaveSlot::storageFolder() {
  std::string s;
#if defined(__unix__) && !defined(__APPLE__)
  // The same folder the platform names, worked out without making it: the save sits beside it, so
  // reading must not leave an empty folder behind, nor fail where the folder cannot be made.
  const char* base = std::getenv("XDG_DATA_HOME");
  if (base && *base) {
    s = base;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    s = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  if (s != "/") s += '/';
  if (!state().company.empty()) s += state().company + "/";
  s += state().file + "/";
#else
  char* pref = SDL_GetPrefPath(state().company.c_str(), state().file.c_str());
  if (!pref) return {};
  s = pref;
  SDL_free(pref);
#endif
  if (s.empty()) return {};
  if (s.back() != '/' && s.back() != '\\') s += '\\';
  return s;
}

std::string SaveSlot::writePath(std::string_view storage, std::string_view folder, std::string_view name) {
  const std::string f = folder.empty() ? defaultFolder() : std::string(folder);
  return normalize(std::string(storage) + "/../../../" + f) + "/" + fileStem(name) + ".sol";
}

std::string SaveSlot::fallbackPath(std::string_view storage, std::string_view folder, std::string_view name) {
  return std::string(storage) + "/" + std::string(folder) + "/" + fileStem(name) + ".sol";
}

// ---------------------------------------------------------------------------------------------------------
// Opening and writing

std::shared_ptr<SaveSlot::Store> SaveSlot::open(std::string_view name, std::string_view folder,
                                                std::string& why) {
  if (name.empty()) {
    why = "invalid slot name";
    return nullptr;
  }
  State& st = state();
  const std::string key = std::string(folder) + "/" + std::string(name);
  if (auto it = st.registry.find(key); it != st.registry.end()) return it->second;

  const std::string storage = storageFolder();
  if (storage.empty()) {
    why = std::string("no storage folder: ") + SDL_GetError();
    return nullptr;
  }

  auto store = std::make_shared<Store>();
  store->name = std::string(name);
  store->folder = std::string(folder);
  store->path = writePath(storage, folder, name);

  std::optional<std::string> text;
  bool atWritePath = false;
  const std::string f(folder);
  const bool climbsOut = f.starts_with("../") || f.find("/../") != std::string::npos;
  if (!climbsOut) {
    std::error_code ec;
    if (fs::exists(store->path, ec)) {
      atWritePath = true;
      text = readFile(store->path);
    } else if (ec) {
      // A folder that cannot be searched hides whether a save is there: a new game starts, and a save
      // that shows up there later is kept aside before it is written over.
      Log::warn(
          "Cannot look for the save %s (%s); a new game starts, and no save there is written over "
          "without being kept as %s%s",
          store->path.c_str(), ec.message().c_str(), store->path.c_str(), UNREADABLE_SUFFIX);
      store->unreadable = true;
    } else {
      const std::string fallback = fallbackPath(storage, folder, name);
      if (fs::exists(fallback, ec)) text = readFile(fallback);
    }
  }
  bool readWell = text && text->empty();
  if (text && !text->empty()) {
    // A broken file just leaves the slot empty; the next write replaces it.
    if (auto parsed = Unserializer::parse(*text)) {
      if (auto record = parsed->asRecord()) {
        store->data = std::move(record);
        readWell = true;
      }
    }
  }
  // The next write replaces a file of ours that could not be read, so what it held is kept aside first. An
  // empty file held nothing; the fallback file is never written over.
  if (atWritePath) {
    std::error_code ec;
    store->foundAtPath = fs::is_regular_file(store->path, ec);
    if (!readWell) store->unreadable = store->foundAtPath;
  }

  st.registry.emplace(key, store);
  if (!st.exitHookRegistered) {
    st.exitHookRegistered = true;
    std::atexit(exitHook);
  }
  return store;
}

SaveSlot::Store::WriteResult SaveSlot::Store::write(std::string& why) {
  if (data->empty()) return WriteResult::Ok;
  const auto text = Serializer::serialize(Value(data));
  WriteResult result = WriteResult::Ok;
  if (!text) {
    why = "the data cannot be serialised";
    result = WriteResult::SerializeFailed;
  } else if (!replaceFile(path, *text, unreadable, why)) {
    result = WriteResult::StorageFailed;
  } else {
    unreadable = false;
  }
  if (result != WriteResult::Ok) {
    failed = true;
    error = result == WriteResult::SerializeFailed ? SERIALIZE_ERROR : STORAGE_ERROR;
  }
  return result;
}

bool SaveSlot::bind(std::string_view name, std::string_view folder) {
  std::string why;
  auto store = open(cleanName(name), cleanName(folder), why);
  if (!store) {
    Log::error("Could not open save slot \"%.*s\" in folder \"%.*s\": %s", static_cast<int>(name.size()),
               name.data(), static_cast<int>(folder.size()), folder.data(), why.c_str());
    return false;
  }
  store_ = std::move(store);
  return true;
}

SaveSlot::Status SaveSlot::status() const {
  if (!store_) return Status::Empty;
  return store_->failed ? Status::Error : Status::Bound;
}

const std::string& SaveSlot::errorMessage() const {
  static const std::string none;
  return store_ ? store_->error : none;
}

bool SaveSlot::flush() {
  if (!store_) {
    Log::warn("A save slot must be bound before it is written");
    return false;
  }
  if (store_->failed) {
    Log::warn("%s", store_->error.c_str());
    return false;
  }
  std::string why;
  if (store_->write(why) == Store::WriteResult::Ok) return true;
  Log::warn("%s (%s)", store_->error.c_str(), why.c_str());
  return false;
}

void SaveSlot::keepAsideBeforeWrite() {
  if (store_ && store_->foundAtPath) store_->unreadable = true;
}

std::shared_ptr<Record> SaveSlot::data() const {
  return store_ ? store_->data : nullptr;
}

std::string SaveSlot::path() const {
  return store_ ? store_->path : std::string();
}

// ---------------------------------------------------------------------------------------------------------
// The game's slot and the exit

void SaveSlot::setMeta(std::string company, std::string file) {
  state().company = std::move(company);
  state().file = std::move(file);
}

void SaveSlot::bindAtStart(std::string company, std::string file) {
  SaveSlot& slot = gameSlot();
  if (slot.status() != Status::Empty) return;
  setMeta(std::move(company), std::move(file));
  if (!slot.bind(state().file)) return;

  if (slot.data()->empty()) {
    SaveSlot legacy;
    if (legacy.bind(LEGACY_SLOT_NAME)) {
      // Copies, so that the legacy file keeps its own content when it is written again at exit.
      for (const auto& key : legacy.data()->keys()) {
        if (!slot.data()->has(key)) slot.data()->set(key, deepCopy(legacy.data()->get(key)));
      }
    }
    slot.flush();
  }

  State& st = state();
  const Value volume = slot.data()->get("volume");
  // Only a number (or a Boolean) is a volume; a stray text would otherwise read as silence.
  if ((volume.isNumber() || volume.isBool()) && !std::isnan(volume.toFloat()))
    st.volume = std::clamp(volume.toFloat(), 0.0, 1.0);
  const Value mute = slot.data()->get("mute");
  if (!mute.isNull()) st.mute = mute.toBool();
}

SaveSlot& SaveSlot::game() {
  return gameSlot();
}

std::optional<double> SaveSlot::savedVolume() {
  return state().volume;
}

std::optional<bool> SaveSlot::savedMute() {
  return state().mute;
}

SaveSlot::ExitWrite SaveSlot::exitWrite() {
  return state().exitWrite;
}

void SaveSlot::holdExitWrite() {
  if (state().exitWrite == ExitWrite::Pending) state().exitWrite = ExitWrite::Held;
}

void SaveSlot::releaseExitWrite() {
  if (state().exitWrite == ExitWrite::Held) state().exitWrite = ExitWrite::Pending;
}

void SaveSlot::skipExitWrite() {
  state().exitWrite = ExitWrite::Skipped;
}

void SaveSlot::writeAtExit() {
  if (state().exitWrite != ExitWrite::Pending) return;
  try {
    flushAll();
  } catch (...) {
    // Nothing sensible is left to do while the process ends.
  }
}

void SaveSlot::flushAll() {
  if (state().exitWrite == ExitWrite::Held || state().exitWrite == ExitWrite::Skipped) return;
  state().exitWrite = ExitWrite::Written;
  for (const auto& [key, store] : state().registry) {
    std::string why;
    if (store->write(why) != Store::WriteResult::Ok) {
      Log::warn("Save slot %s was not written at exit: %s", key.c_str(), why.c_str());
    }
  }
}

void SaveSlot::reset() {
  State& st = state();
  st.registry.clear();
  st.exitWrite = ExitWrite::Pending;
  st.volume.reset();
  st.mute.reset();
  gameSlot() = SaveSlot();
}

}  // namespace engine
