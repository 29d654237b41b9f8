#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/record.hpp"

namespace engine {

// A named store whose data is one record, kept in memory for the run and written to one text file in the
// user's storage folder. Every store opened during the run is kept in a registry and written once more at
// exit: by flushAll() from the application's exit path, or else by writeAtExit() from a std::atexit hook
// (registered at the first open) or a lost display; whether it writes is the ExitWrite state's to say.
// std::_Exit skips it. Writes replace the file atomically: the file on disk is always either the old save
// or the new one. A save in a folder that takes no new file is never overwritten in place; the write fails
// instead.
class SaveSlot {
 public:
  enum class Status { Empty, Bound, Error };

  // Older slot merged into an empty game slot at start.
  static constexpr const char* LEGACY_SLOT_NAME = "legacy";
  // Folder used when the application has no company name.
  static constexpr const char* DEFAULT_FOLDER = "pobi";
  static constexpr const char* STORAGE_ERROR = "The save data requests extra storage space.";
  static constexpr const char* SERIALIZE_ERROR = "There was an problem flushing the save data.";
  // A save that could not be read is kept under its own name plus this before it is first written over.
  static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";

  SaveSlot() = default;

  // Opens (or finds in the registry) slot `name` in `folder` (empty: the default folder); both are cleaned
  // first. True when bound; an empty name or no storage folder leaves the slot empty.
  bool bind(std::string_view name, std::string_view folder = {});
  // Writes the data to disk. False when not bound, in the error state, or when this write fails (which
  // puts the slot in the error state for the rest of the run). An empty record writes nothing.
  bool flush();

  // Every handle on one registered slot shares its state: a failed write (the exit write included) puts
  // the slot itself in the error state.
  Status status() const;
  const std::string& errorMessage() const;
  // For a file that was read yet holds nothing its reader can use: like an unreadable one, it is kept aside
  // before the first write over it. Does nothing when no file was found.
  void keepAsideBeforeWrite();
  // The slot's top-level record; null until bound. Stays usable in the error state.
  std::shared_ptr<Record> data() const;
  // Where the slot writes; empty until bound.
  std::string path() const;

  // --- The game's slot ---
  // Application meta used for the storage folder and the default folder.
  static void setMeta(std::string company, std::string file);
  // Binds the game's slot once (later calls do nothing), merges the legacy slot into it when it is empty
  // and reads the saved sound settings.
  static void bindAtStart(std::string company, std::string file);
  static SaveSlot& game();
  // Sound settings found in the game's slot at bind (volume clamped to 0..1).
  static std::optional<double> savedVolume();
  static std::optional<bool> savedMute();

  // --- Exit ---
  // Whether the exit write may run, one state for the run:
  //   Pending -> Held     holdExitWrite(): a frame starts changing the record.
  //   Held    -> Pending  releaseExitWrite(): the frame ended whole. A frame that threw never releases.
  //   Pending -> Written  the exit write ran (flushAll() or writeAtExit()).
  //   any     -> Skipped  skipExitWrite(): an error was reported; final until reset().
  // flushAll() writes in Pending and Written; writeAtExit() only in Pending. Held and Skipped keep the last
  // good save on disk whatever ends the process.
  enum class ExitWrite { Pending, Held, Written, Skipped };
  static ExitWrite exitWrite();
  static void holdExitWrite();
  static void releaseExitWrite();
  static void skipExitWrite();
  // The exit write from the application's own exit path: every registered slot, whatever its status.
  // Nothing while Held or Skipped.
  static void flushAll();
  // The exit write for an end the application does not see coming (a return from main, exit(), a lost
  // display): flushAll() once, only while Pending. Never throws; touches nothing but the save files.
  static void writeAtExit();
  // Forgets every opened slot and the game slot's binding, without writing (a fresh start, e.g. in tests).
  static void reset();

  // --- Names and paths ---
  // Every run of  ~%&\;:"',<>?#  and space becomes one "-".
  static std::string cleanName(std::string_view name);
  static std::string normalize(std::string_view path);
  // The per-user storage folder, ending with a separator; empty when the platform gives none.
  static std::string storageFolder();
  // Write path for slot `name` in `folder` (empty: the default folder) under storage folder `storage`.
  static std::string writePath(std::string_view storage, std::string_view folder, std::string_view name);
  // Read when nothing is at the write path; `folder` as given, before the default applies.
  static std::string fallbackPath(std::string_view storage, std::string_view folder, std::string_view name);

  // One opened store as the registry keeps it (defined in the source file).
  struct Store;

 private:
  static std::shared_ptr<Store> open(std::string_view name, std::string_view folder, std::string& why);

  std::shared_ptr<Store> store_;
};

}  // namespace engine
