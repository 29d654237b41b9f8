// The exit write's one state: what each way out of the process writes after the steps a run takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/save_slot.hpp"
#include "engine/save_test_support.hpp"

using engine::SaveSlot;
using engine::Value;

namespace {

// Each step stands for one SaveSlot call in the switch below; a Change sets "dice" to one more
// than the last Change did, so the nth Change stores n.
enum class Step { Hold, Release, Skip, Flush, WriteAtExit, Change };

struct ExitWriteCase {
  // Read by SCOPED_TRACE, so a failing check names the case it came from.
  const char* name;
  // Run in order, on a slot that is reset and has no file at the start of each case.
  std::vector<Step> steps;
  // The dice the file holds afterwards (0: no file), and the state left.
  int diceOnDisk;
  // What exitWrite() must report once every step has run.
  SaveSlot::ExitWrite after;
};

class SaveSlotExitWriteTest : public SaveStorageTest {};

TEST_F(SaveSlotExitWriteTest, WritesOnlyBetweenWholeFramesAndNeverAfterAnErrorReport) {
  using S = Step;
  using E = SaveSlot::ExitWrite;
  // The cases expect repeated writes to follow the order of calls: in "the exit write asked again"
  // the second Flush writes dice 2 over the first Flush's 1, while in "after the exit write" a
  // writeAtExit after a Flush leaves the file at 1.
  const ExitWriteCase cases[] = {
      {"the window closed", {S::Change, S::Flush}, 1, E::Written},
      {"main returned", {S::Change, S::WriteAtExit}, 1, E::Written},
      {"a frame ended whole", {S::Hold, S::Change, S::Release, S::WriteAtExit}, 1, E::Written},
      {"inside a frame", {S::Hold, S::Change, S::WriteAtExit, S::Flush}, 0, E::Held},
      {"a frame threw, then main returned", {S::Hold, S::Change, S::WriteAtExit}, 0, E::Held},
      {"an error report", {S::Change, S::Skip, S::Flush, S::WriteAtExit}, 0, E::Skipped},
      {"a frame threw, then the report", {S::Hold, S::Change, S::Skip, S::Release, S::Flush}, 0, E::Skipped},
      {"the report, then frames", {S::Skip, S::Hold, S::Change, S::Release, S::WriteAtExit}, 0, E::Skipped},
      // Written once: a lost display or main's return after the window's close writes nothing more.
      {"after the exit write", {S::Change, S::Flush, S::Change, S::WriteAtExit}, 1, E::Written},
      {"the exit write asked again", {S::Change, S::Flush, S::Change, S::Flush}, 2, E::Written},
      {"a report after the exit write", {S::Change, S::Flush, S::Change, S::Skip, S::Flush}, 1, E::Skipped},
  };
  for (const ExitWriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSlot::reset();
    // Without removing the file, a case that expects no file would find the one an earlier case
    // wrote.
    std::filesystem::remove(gameFile());
    SaveSlot::bindAtStart("Quenby", "ThumpPobi");
    // Every case starts from Pending.
    ASSERT_EQ(SaveSlot::exitWrite(), SaveSlot::ExitWrite::Pending);
    int dice = 0;
    for (Step step : c.steps) {
      switch (step) {
        case Step::Hold:
          SaveSlot::holdExitWrite();
          break;
        case Step::Release:
          SaveSlot::releaseExitWrite();
          break;
        case Step::Skip:
          SaveSlot::skipExitWrite();
          break;
        case Step::Flush:
          SaveSlot::flushAll();
          break;
        case Step::WriteAtExit:
          SaveSlot::writeAtExit();
          break;
        case Step::Change:
          SaveSlot::game().data()->set("dice", Value(++dice));
          break;
      }
    }
    // With diceOnDisk at 0 the file must not exist at all, not merely be empty.
    EXPECT_EQ(readFile(gameFile()),
              c.diceOnDisk ? std::optional<std::string>("oy4:dicei" + std::to_string(c.diceOnDisk) + "g")
                           : std::nullopt);
    EXPECT_EQ(SaveSlot::exitWrite(), c.after);
  }
}

}  // namespace
