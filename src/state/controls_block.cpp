/*
 * Writes the global controls table and its stamp into a byte buffer and reads them back at a given
 * stream version. WriteControls always writes the current layout: the stamp, the last index, then
 * for each control its identifier, image, name, display name, a slot bound and each slot's
 * bindings as mode and key pairs. ReadControls parses into a local table through ReadControl and
 * ReadSlot, and gives fields that older versions lack a default value. It sets the stamp, the
 * table and the caller's offset only after every control has been read.
 */
#include "state/controls_block.h"

#include <utility>
#include <vector>

#include "core/data_buffer.h"
#include "core/error.h"
#include "core/record_codecs.h"
#include "media/controls_table.h"

namespace kiv {

// A read takes this from the stream at version 100756 or later and keeps the current value before
// that.
std::int32_t controlsStamp = 0;

namespace {

// These are the stream versions from which the stamp, a separate display name and a stored slot
// bound are present.
constexpr std::int32_t kStampFromVersion = 100756;
constexpr std::int32_t kDisplayNameFromVersion = 100629;
constexpr std::int32_t kSlotsFromVersion = 100674;
// Identifier, image mode, name length and slot bound.
constexpr std::int32_t kMinControlSize = 16 + 1 + 4;
// A binding is two Longs, mode then key. This value is passed as the element size to the
// last-index read.
constexpr std::int32_t kBindingSize = 8;

void ReadSlot(const ByteList& buffer, std::int32_t& offset, BindingSlot& slot) {
  // A stored last index of -1 gives an empty binding list, because last + 1 is 0.
  const std::int32_t last = BufferReadLastIndex(buffer, offset, kBindingSize);
  slot.bindings.resize(static_cast<std::size_t>(last + 1));
  for (InputBinding& binding : slot.bindings) {
    binding.mode = BufferReadLong(buffer, offset);
    binding.key = BufferReadLong(buffer, offset);
  }
}

Control ReadControl(const ByteList& buffer, std::int32_t& offset, std::int32_t version) {
  Control control;
  control.id = BufferReadIdentifier(buffer, offset);
  ReadImageSource(buffer, control.image, offset, version);
  control.name = BufferReadString(buffer, offset);
  // Before 100629 the display name is not stored, so it copies the name.
  control.displayName = version >= kDisplayNameFromVersion ? BufferReadString(buffer, offset) : control.name.str();
  // Older streams imply bound 0, so exactly one slot, slot 0, is read. Slots that are not read
  // keep their defaults.
  const std::int32_t slotBound = version >= kSlotsFromVersion ? BufferReadLong(buffer, offset) : 0;
  // A bound of kPlayerCount or more is refused. A negative bound reads no slot.
  if (slotBound >= kPlayerCount) RaiseError(kErrIndex, "Subscript out of range.");
  for (std::int32_t s = 0; s <= slotBound; ++s) ReadSlot(buffer, offset, control.slots[static_cast<std::size_t>(s)]);
  return control;
}

}  // namespace

void WriteControls(ByteList& buffer, std::int32_t& offset) {
  BufferWriteLong(buffer, controlsStamp, offset);
  BufferWriteLastIndex(buffer, controls.size(), offset);
  for (const Control& control : controls) {
    BufferWriteIdentifier(buffer, control.id, offset);
    WriteImageSource(buffer, control.image, offset);
    BufferWriteString(buffer, control.name, offset);
    BufferWriteString(buffer, control.displayName, offset);
    // The reader reads slots 0 through this bound back.
    BufferWriteLong(buffer, kPlayerCount - 1, offset);
    for (const BindingSlot& slot : control.slots) {
      BufferWriteLastIndex(buffer, slot.bindings.size(), offset);
      for (const InputBinding& binding : slot.bindings) {
        BufferWriteLong(buffer, binding.mode, offset);
        BufferWriteLong(buffer, binding.key, offset);
      }
    }
  }
}

void ReadControls(const ByteList& buffer, std::int32_t& offset, std::int32_t version) {
  // Reads advance a local position, so offset moves only after the whole block has been read.
  std::int32_t position = offset;
  std::int32_t stamp = controlsStamp;
  if (version >= kStampFromVersion) stamp = BufferReadLong(buffer, position);
  const std::int32_t last = BufferReadLastIndex(buffer, position, kMinControlSize);
  std::vector<Control> table;
  if (last >= 0) {
    table.reserve(static_cast<std::size_t>(last + 1));
    for (std::int32_t i = 0; i <= last; ++i) table.push_back(ReadControl(buffer, position, version));
  }
  // Everything read: commit.
  controlsStamp = stamp;
  // An empty stored table (last -1) keeps the current controls instead of clearing them. Only the
  // stamp and the offset change.
  if (last >= 0) controls = std::move(table);
  offset = position;
}

// Reads the Long at position 0. For a buffer that WriteControls filled from offset 0, that is the
// stamp.
std::int32_t ReadControlsKey(const ByteList& buffer) {
  std::int32_t position = 0;
  return BufferReadLong(buffer, position);
}

}  // namespace kiv
