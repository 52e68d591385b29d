/*
 * Reads one input set from its package bytes into the slot already made for it in the input set
 * table. The reader checks the header, reads the identifier and names with version gates, then a
 * counted list of entries, each holding a script and a counted list of steps. A step bound to a
 * control is resolved to a control index as it is read. The entry flags are derived last, from the
 * steps just read.
 */
#include "data/input_set.h"

#include <string>

#include "core/data_buffer.h"
#include "core/error.h"
#include "data/find_by_id.h"
#include "data/game_data.h"
#include "data/resource_header.h"
#include "data/script_codec.h"

namespace kiv {

namespace {

constexpr std::int32_t kFirstDisplayName = 100629;
constexpr std::int32_t kFirstKind = 100763;
constexpr std::int32_t kFirstAlwaysOn = 100752;

// These are the per-element sizes handed to BufferReadLastIndex for the entry list and for each
// entry's step list.
constexpr std::int32_t kMinEntrySize = 8;  // a script's smallest form and the step count
constexpr std::int32_t kMinStepSize = 8;

// A bad index raises kErrIndex before any byte is read. The reference points into
// gameData.inputSets and stays valid only while that table is not resized.
InputSet& InputSetAt(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= gameData.inputSets.size())
    RaiseError(kErrIndex, "Subscript out of range: input set " + std::to_string(index) + ".");
  return gameData.inputSets[static_cast<std::size_t>(index)];
}

// A step is a flags Long followed by an identifier for a control step, or by a Long value
// otherwise. For a control step the value becomes the control's index, or -2 when FindControlById
// finds none.
void ReadStep(const ByteList& buffer, std::int32_t& offset, InputStep& step) {
  step.flags = BufferReadLong(buffer, offset);
  if (step.flags & kInputStepControl) {
    step.controlId = BufferReadIdentifier(buffer, offset);
    // An empty identifier that no control has is unresolved here too.
    const std::int32_t control = FindControlById(step.controlId);
    step.value = control >= 0 ? control : -2;
  } else {
    step.value = BufferReadLong(buffer, offset);
  }
}

// For every entry: no-control is set unless a step is bound to a control;
// kind-4 is set by a step of kind 4 that is not a control step.
void DeriveEntryFlags(InputSet& set) {
  for (InputEntry& entry : set.entries) {
    // kind4 is only ever set here, never cleared, so it depends on ReadInputSet giving each entry
    // a fresh default InputEntry first.
    entry.noControl = true;
    for (const InputStep& step : entry.steps) {
      if (step.flags & kInputStepControl)
        entry.noControl = false;
      else if (step.flags & kInputStepKind4)
        entry.kind4 = true;
    }
  }
}

}  // namespace

void ReadInputSet(const ByteList& buffer, std::int32_t index) {
  InputSet& set = InputSetAt(index);
  std::int32_t offset = 0;
  std::int32_t version = 0;
  CheckResourceHeader(buffer, offset, version, kMinSetVersion);
  set.id = ReadSetIdentifier(buffer, offset, version);
  set.name = BufferReadString(buffer, offset);
  // Versions before kFirstDisplayName store no display name, so the name is copied into it.
  // Likewise the kind is empty before kFirstKind, and alwaysOn is left untouched before
  // kFirstAlwaysOn.
  set.displayName = version >= kFirstDisplayName ? BufferReadString(buffer, offset) : set.name.str();
  set.kind = version >= kFirstKind ? BufferReadString(buffer, offset) : std::u16string();
  if (version >= kFirstAlwaysOn) set.alwaysOn = BufferReadByte(buffer, offset);

  // The stored value is a last index, so the count is one more. For example, 2 gives three entries
  // and -1 gives none.
  const std::int32_t entryLast = BufferReadLastIndex(buffer, offset, kMinEntrySize);
  set.entries.assign(static_cast<std::size_t>(entryLast + 1), InputEntry());
  for (InputEntry& entry : set.entries) {
    // Each entry's script comes before its step count in the byte layout.
    ReadScript(buffer, offset, entry.script, false, true, 0, true);
    const std::int32_t stepLast = BufferReadLastIndex(buffer, offset, kMinStepSize);
    entry.steps.assign(static_cast<std::size_t>(stepLast + 1), InputStep());
    for (InputStep& step : entry.steps) ReadStep(buffer, offset, step);
  }
  DeriveEntryFlags(set);
}

}  // namespace kiv
