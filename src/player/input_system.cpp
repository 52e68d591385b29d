/*
 * Drives input sets each tick: every entry is a chain of steps, held per player, that advance on a
 * press, a release or elapsed time, and finishing the last step fires the entry's trigger through
 * the script hook. RunInputSystem does this only while no message box is open. For each player it
 * copies that player's enabled flags into the sets and shifts the binding slots, then advances
 * every entry of each enabled set. SetInputSetEnabled completes pending release steps when a set
 * is switched off. Fired scripts run at once, so indices into the tables are checked again after
 * every fire.
 */
#include "player/input_system.h"

#include <array>

#include "core/error.h"
#include "core/math_util.h"
#include "data/game_data.h"
#include "data/project_state.h"
#include "media/controls_table.h"
#include "media/input_binding.h"
#include "media/input_devices.h"
#include "player/message_boxes.h"
#include "player/shell_state.h"
#include "script/script_hooks.h"

namespace kiv {

namespace {

constexpr std::int32_t kKeyReturn = 28;
constexpr std::int32_t kKeyEscape = 1;
struct ArrowKey {
  std::int32_t key;
  std::int32_t bit;
};
// Each arrow key code sets its own bit of arrowKeys: 1, 2, 4 or 8.
constexpr std::array<ArrowKey, 4> kArrows{{{203, 1}, {200, 2}, {205, 4}, {208, 8}}};

bool KeyDown(const input::KeyboardState& state, std::int32_t key) {
  return (state[static_cast<std::size_t>(key)] & input::kDownBit) != 0;
}

// A step is ready when it is the first, when it is under way, or when the one
// before it is complete.
bool StepReady(const InputEntry& entry, std::size_t k, std::size_t p) {
  return k == 0 || entry.steps[k].progress[p] == kStepUnderWay || entry.steps[k - 1].progress[p] == kStepComplete;
}

void Idle(InputStep& step, std::size_t p) {
  step.progress[p] = kStepIdle;
  step.progressTime[p] = 0;
}

// The entry, or nullptr when the tables no longer hold it (a script changed them).
InputEntry* EntryAt(std::int32_t setIndex, std::int32_t entryIndex) {
  // A negative index converts to a huge size_t, so it also yields nullptr.
  if (static_cast<std::size_t>(setIndex) >= gameData.inputSets.size()) return nullptr;
  InputSet& set = gameData.inputSets[static_cast<std::size_t>(setIndex)];
  if (static_cast<std::size_t>(entryIndex) >= set.entries.size()) return nullptr;
  return &set.entries[static_cast<std::size_t>(entryIndex)];
}

// Advances the steps of one input for player p; stops after the input fired.
void AdvanceInput(std::int32_t setIndex, std::int32_t entryIndex, std::int32_t player) {
  InputSet& set = gameData.inputSets[static_cast<std::size_t>(setIndex)];
  const auto p = static_cast<std::size_t>(player);
  // A step that is not ready is skipped, but later steps of the same entry are still tried.
  for (std::size_t k = 0;; ++k) {
    InputEntry& entry = set.entries[static_cast<std::size_t>(entryIndex)];
    if (k >= entry.steps.size()) break;
    if (!StepReady(entry, k, p)) continue;
    InputStep& step = entry.steps[k];
    const std::int32_t kind = step.flags & kInputKindMask;
    bool advanced = false;
    // Press steps advance only while the set is enabled for this player. A step that also wants a
    // release goes under way; a press-only step is complete at once.
    if (step.progress[p] == kStepIdle && (step.flags & kInputStepOnPress) != 0 && set.currentEnabled == 1) {
      if (InputTestBinding(player, kind, step.value, 1, 0)) {
        step.progress[p] = (step.flags & kInputStepOnRelease) != 0 ? kStepUnderWay : kStepComplete;
        advanced = true;
      }
    } else if (step.progress[p] == kStepUnderWay ||
               (step.progress[p] == kStepIdle && (step.flags & kInputStepOnPress) == 0)) {
      if ((step.flags & kInputStepOnRelease) != 0 && InputTestBinding(player, kind, step.value, -1, 0)) {
        step.progress[p] = kStepComplete;
        advanced = true;
      }
    }
    if (!advanced) {
      // For a timed step, value is the wait. With value 500 and 16 ms frames, it completes on the
      // 32nd frame (512). An untimed step left waiting past the timeout falls back to idle, so a
      // half-entered chain starts over.
      step.progressTime[p] = SaturatingAdd(step.progressTime[p], shell.frameElapsed);
      if ((step.flags & kInputStepTimed) != 0) {
        step.progress[p] = kStepUnderWay;
        if (step.progressTime[p] > step.value) {
          step.progress[p] = kStepComplete;
          advanced = true;
        }
      } else if (step.progressTime[p] > kInputStepTimeout) {
        Idle(step, p);
      }
    }
    if (!advanced) continue;
    // Only the latest step reached keeps progress: the one before it returns to idle.
    step.progressTime[p] = 0;
    if (k > 0) Idle(entry.steps[k - 1], p);
    if (k + 1 == entry.steps.size() && step.progress[p] == kStepComplete) {
      // The last step is reset before firing, so the chain can be entered again from its first
      // step.
      Idle(step, p);
      // Read before firing, because the script may replace the entry.
      const bool noControl = entry.noControl;
      FireInput(setIndex, entryIndex, player);
      // The script ran at once and may have changed the tables.
      if (InputEntry* after = EntryAt(setIndex, entryIndex); after != nullptr && noControl) {
        after->firedThisTick = true;
      }
      break;
    }
  }
}

void UpdateMenuKeys() {
  const input::KeyboardState& now = inputDevices.keyboardState;
  const input::KeyboardState& before = inputDevices.previousKeyboardState;
  for (Player& player : projectState.players) {
    player.keyReturnDown = KeyDown(now, kKeyReturn);
    player.keyEscapeDown = KeyDown(now, kKeyEscape);
    player.arrowKeys = 0;
    bool anyArrowHeld = false;
    for (const ArrowKey& arrow : kArrows) {
      if (KeyDown(now, arrow.key)) {
        player.arrowKeys |= arrow.bit;
        if (KeyDown(before, arrow.key)) anyArrowHeld = true;
      }
    }
    // Held turns true only when the key was also down in the previous state, and false on release.
    // The first frame of a press therefore shows down but not held.
    const auto latch = [&](bool& held, std::int32_t key) {
      if (!KeyDown(now, key)) {
        held = false;
      } else if (KeyDown(before, key)) {
        held = true;
      }
    };
    latch(player.keyReturnHeld, kKeyReturn);
    latch(player.keyEscapeHeld, kKeyEscape);
    // The same latch, shared by all arrows: held once any arrow stays down across two states.
    if (player.arrowKeys == 0) {
      player.arrowKeysHeld = false;
    } else if (anyArrowHeld) {
      player.arrowKeysHeld = true;
    }
  }
}

}  // namespace

bool AnyGameBoxShown() {
  // Checks the seven game boxes, 0 through 6.
  for (std::size_t b = 0; b <= 6; ++b) {
    if (messageBoxes[b].visible) return true;
  }
  return false;
}

void FireInput(std::int32_t set, std::int32_t entry, std::int32_t player) {
  TriggerRun run;
  run.ownerKind = kOwnerKindInput;
  run.ownerIndex = set;
  run.subIndex = entry;
  run.player = player;
  // A player without a controlled party member fires with no acting character.
  if (player >= 0 && static_cast<std::size_t>(player) < projectState.players.size()) {
    const Player& record = projectState.players[static_cast<std::size_t>(player)];
    const std::int32_t member = record.controlledMember;
    if (member >= 0 && static_cast<std::size_t>(member) < record.party.size() &&
        record.party[static_cast<std::size_t>(member)].character >= 0) {
      run.map = record.mapIndex;
      run.relateActor = record.party[static_cast<std::size_t>(member)].character;
    }
  }
  // Through the script hook, which start-up points at ScriptRunTrigger.
  scriptHooks.RunTrigger(run);
}

void RunInputSystem() {
  // While boxes are open, no step advances, but activityStep is still reset and the menu keys are
  // still updated.
  if (messageBoxState == 0 && !AnyGameBoxShown()) {
    shell.activityStep = 1;
    for (InputSet& set : gameData.inputSets) {
      // Cleared once per tick, before any player runs. A noControl entry fired by one player is
      // then skipped for the later players of this tick, unless kind4 is set.
      for (InputEntry& entry : set.entries) entry.firedThisTick = false;
    }
    const auto playerCount = static_cast<std::int32_t>(projectState.players.size());
    // Players beyond kInputPlayerCount are ignored.
    for (std::int32_t p = 0; p < playerCount && p < kInputPlayerCount; ++p) {
      const auto pi = static_cast<std::size_t>(p);
      for (InputSet& set : gameData.inputSets) set.currentEnabled = set.enabled[pi];
      for (Control& control : controls) {
        BindingSlot& slot = control.slots[pi];
        // Binding slots shift from pending to current to previous for this player before any step
        // is tested.
        slot.previous = slot.current;
        slot.current = slot.pending;
      }
      for (std::size_t s = 0; s < gameData.inputSets.size(); ++s) {
        if (gameData.inputSets[s].currentEnabled == 0) continue;
        for (std::size_t i = 0; i < gameData.inputSets[s].entries.size(); ++i) {
          const InputEntry& entry = gameData.inputSets[s].entries[i];
          if (entry.firedThisTick && !entry.kind4) continue;
          AdvanceInput(static_cast<std::int32_t>(s), static_cast<std::int32_t>(i), p);
          if (s >= gameData.inputSets.size()) break;
        }
        // A fired script may have removed sets.
        if (s >= gameData.inputSets.size()) break;
      }
    }
  }
  shell.activityStep = 0;
  UpdateMenuKeys();
}

void SetInputSetEnabled(std::int32_t player, std::int32_t setIndex, std::uint8_t value) {
  // Error 9 is raised for a player or set outside the range.
  if (player < 0 || player >= kInputPlayerCount) RaiseError(9, "Subscript out of range");
  if (setIndex < 0 || static_cast<std::size_t>(setIndex) >= gameData.inputSets.size()) {
    RaiseError(9, "Subscript out of range");
  }
  const auto p = static_cast<std::size_t>(player);
  InputSet& set = gameData.inputSets[static_cast<std::size_t>(setIndex)];
  // Setting the value it already has does nothing. Enabling only stores the flag; the work below
  // is done only when a set is switched off.
  if (set.enabled[p] == value) return;
  set.enabled[p] = value;
  if (value != 0) return;
  // Each release step still waiting is completed when its binding tests true with 0, and a
  // completed last step fires the entry. The entry is looked up again at every step because a fire
  // may change the tables, and after a fire the next entry is taken.
  for (std::size_t i = 0;; ++i) {
    if (EntryAt(setIndex, static_cast<std::int32_t>(i)) == nullptr) break;
    for (std::size_t k = 0;; ++k) {
      InputEntry* found = EntryAt(setIndex, static_cast<std::int32_t>(i));
      if (found == nullptr || k >= found->steps.size()) break;
      InputEntry& entry = *found;
      if (!StepReady(entry, k, p)) continue;
      InputStep& step = entry.steps[k];
      const bool waiting = step.progress[p] == kStepUnderWay ||
                           (step.progress[p] == kStepIdle && (step.flags & kInputStepOnPress) == 0);
      if (!waiting || (step.flags & kInputStepOnRelease) == 0) continue;
      if (!InputTestBinding(player, step.flags & kInputKindMask, step.value, 0, 0)) continue;
      step.progress[p] = kStepComplete;
      step.progressTime[p] = 0;
      if (k > 0) Idle(entry.steps[k - 1], p);
      if (k + 1 == entry.steps.size()) {
        Idle(step, p);
        FireInput(setIndex, static_cast<std::int32_t>(i), player);
        break;
      }
    }
  }
}

}  // namespace kiv
