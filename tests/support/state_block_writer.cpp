/*
 * Serializes the project state block into a ByteList with a running offset o, which is passed by
 * reference to each helper; the list is resized to o at the end. Every list is stored as its last
 * index (size − 1, so −1 when empty), then its entries. Some fields are written only from a given
 * format version on. StateBlockPayload writes settings, statistics, equipment areas, controls,
 * system scripts, players, global lists and teams in that order. ProjectStateBytes puts a resource
 * header in front, and ControlsFileBytes writes the controls section alone at the current version.
 */
#include "support/state_block_writer.h"

#include "core/data_buffer.h"
#include "core/format_version.h"
#include "core/record_codecs.h"
#include "support/buffer_writer.h"
#include "support/map_object_writer.h"
#include "support/resource_header_writer.h"

namespace kiv::test {

namespace {

// The system-script slots that are stored, in write order; other entries of systemScripts are
// never written.
constexpr std::size_t kStoredSlots[] = {0, 8, 5, 1, 2, 9, 10, 11, 12};

// Counts are stored as a last index: an empty list gives -1, three entries give 2.
std::int32_t LastOf(std::size_t size) { return static_cast<std::int32_t>(size) - 1; }

// An empty image: a zero count before the mode byte was stored.
void EmptyImage(ByteList& b, std::int32_t& o, std::int32_t version) {
  // From 100747 an image is written as an empty image source; before that, as a single zero long.
  if (version >= 100747) {
    WriteImageSource(b, EmptyImageSource(), o);
  } else {
    BufferWriteLong(b, 0, o);
  }
}

void IdList(ByteList& b, std::int32_t& o, const std::vector<Identifier>& ids) {
  BufferWriteLong(b, LastOf(ids.size()), o);
  for (const Identifier& id : ids) BufferWriteIdentifier(b, id, o);
}

void Member(ByteList& b, std::int32_t& o, std::int32_t version, const PartyMemberFixture& m) {
  // Fixed values come first, then the statistic rows, each with its identifier and one value per
  // level.
  for (std::int32_t value : {m.character, m.value2, m.firstLevel, m.lastLevel}) BufferWriteLong(b, value, o);
  for (std::int32_t value : m.values5to7) BufferWriteLong(b, value, o);
  BufferWriteLong(b, LastOf(m.statisticRows.size()), o);
  for (const StatisticRowFixture& row : m.statisticRows) {
    BufferWriteIdentifier(b, row.id, o);
    for (std::int32_t value : row.levels) BufferWriteLong(b, value, o);
  }
  // No count comes before these lists, so a reader takes their number from the levels; a readable
  // member has one list per level from firstLevel to lastLevel.
  for (const std::vector<Identifier>& level : m.levelItems) IdList(b, o, level);
  IdList(b, o, m.items);
  if (version >= 100681) BufferWriteLong(b, m.player, o);
  WriteActorFixture(b, o, m.actor, version, true);
}

// Slots 1 to 3 are stored from 100674, display names from 100629.
void Controls(ByteList& b, std::int32_t& o, std::int32_t version, std::int32_t stamp,
              const std::vector<Control>& controls) {
  // The stamp comes before the control list only from 100756.
  if (version >= 100756) BufferWriteLong(b, stamp, o);
  BufferWriteLong(b, LastOf(controls.size()), o);
  for (const Control& control : controls) {
    BufferWriteIdentifier(b, control.id, o);
    EmptyImage(b, o, version);
    BufferWriteString(b, control.name.str(), o);
    if (version >= 100629) BufferWriteString(b, control.displayName, o);
    // Below 100674 only the first slot is written, with no slot count, so control.slots must hold
    // at least one entry.
    const std::size_t slots = version >= 100674 ? control.slots.size() : 1;
    if (version >= 100674) BufferWriteLong(b, LastOf(slots), o);
    for (std::size_t s = 0; s < slots; ++s) {
      const std::vector<InputBinding>& bindings = control.slots[s].bindings;
      BufferWriteLong(b, LastOf(bindings.size()), o);
      for (const InputBinding& binding : bindings) {
        // Each binding is stored as its mode, then its key.
        BufferWriteLong(b, binding.mode, o);
        BufferWriteLong(b, binding.key, o);
      }
    }
  }
}

void Player(ByteList& b, std::int32_t& o, std::int32_t version, const PlayerFixture& p) {
  // The 64-bit money is split into two longs, low half first; -1 becomes two all-ones words.
  const auto money = static_cast<std::uint64_t>(p.money);
  BufferWriteLong(b, static_cast<std::int32_t>(static_cast<std::uint32_t>(money)), o);
  BufferWriteLong(b, static_cast<std::int32_t>(static_cast<std::uint32_t>(money >> 32)), o);
  BufferWriteLong(b, p.value1, o);
  if (version >= 100732) BufferWriteLong(b, p.value2, o);
  BufferWriteLong(b, LastOf(p.items.size()), o);
  for (const InventoryFixture& item : p.items) {
    BufferWriteIdentifier(b, item.id, o);
    BufferWriteLong(b, item.quantity, o);
    BufferWriteLong(b, item.ammunition, o);
  }
  BufferWriteLong(b, p.controlledMember, o);
  BufferWriteLong(b, LastOf(p.party.size()), o);
  for (const PartyMemberFixture& member : p.party) Member(b, o, version, member);
}

}  // namespace

ByteList GlobalListsBytes(std::int32_t version, const GlobalListsFixture& f) {
  BufferWriter w;
  // Each of the lists is written as its last index, then its entries; the chained writes put each
  // name before its value.
  w.WriteLong(static_cast<std::int32_t>(f.variables.size()) - 1);
  for (const auto& [name, value] : f.variables) w.WriteString(name).WriteVariant(value);
  w.WriteLong(static_cast<std::int32_t>(f.switches.size()) - 1);
  for (const auto& [name, state] : f.switches) w.WriteString(name).WriteInt16(state);
  w.WriteLong(static_cast<std::int32_t>(f.collections.size()) - 1);
  for (const auto& [name, elements] : f.collections) {
    w.WriteString(name).WriteLong(static_cast<std::int32_t>(elements.size()) - 1);
    for (const Variant& element : elements) w.WriteVariant(element);
  }
  if (version >= 100665) {
    w.WriteLong(static_cast<std::int32_t>(f.tables.size()) - 1);
    for (const GlobalTableFixture& table : f.tables) {
      // Cells follow with no count of their own; their extent is carried by the three last
      // indices, so lastX=1, lastY=0, lastZ=2 describe 2×1×3 = 6 cells.
      w.WriteString(table.name).WriteLong(table.lastX).WriteLong(table.lastY).WriteLong(table.lastZ);
      for (const Variant& cell : table.cells) w.WriteVariant(cell);
    }
  }
  return w.Bytes();
}

ByteList StateBlockPayload(std::int32_t version, const StateBlockFixture& f) {
  ByteList b;
  // The settings section returns the offset where it ends; every later section continues from
  // there.
  std::int32_t o = WriteProjectSettingsSection(b, version, f.settings);

  BufferWriteLong(b, LastOf(f.statistics.size()), o);
  for (const StatisticFixture& s : f.statistics) {
    BufferWriteIdentifier(b, s.id, o);
    EmptyImage(b, o, version);
    BufferWriteString(b, s.name, o);
    BufferWriteString(b, s.displayName, o);
    BufferWriteString(b, s.kind, o);
  }
  BufferWriteLong(b, LastOf(f.equipmentAreas.size()), o);
  for (const EquipmentAreaFixture& a : f.equipmentAreas) {
    BufferWriteIdentifier(b, a.id, o);
    EmptyImage(b, o, version);
    BufferWriteString(b, a.name, o);
    BufferWriteString(b, a.displayName, o);
    BufferWriteLong(b, a.value, o);
  }
  Controls(b, o, version, f.controlsStamp, f.controls);

  for (std::size_t slot : kStoredSlots) {
    // A slot without a script gets an empty script in the long form that the editor's files use.
    ScriptFixture empty = EmptyScriptFixture();
    empty.shortForm = false;
    // systemScripts is indexed by slot number, so slot 12 needs all 13 entries of the array.
    WriteScriptFixture(b, o, f.systemScripts[slot] ? *f.systemScripts[slot] : empty);
  }

  BufferWriteLong(b, LastOf(f.players.size()), o);
  for (const PlayerFixture& p : f.players) Player(b, o, version, p);

  if (f.globalLists.empty()) {
    // With no global lists given, one empty list is written for each kind: four from 100665, when
    // tables are stored, and three before.
    for (int list = 0; list < (version >= 100665 ? 4 : 3); ++list) BufferWriteLong(b, -1, o);
  } else {
    // Given bytes are copied as they are, so they must match the version, for example
    // GlobalListsBytes at the same version.
    BufferWriteBytes(b, f.globalLists.data(), static_cast<std::int32_t>(f.globalLists.size()), o);
  }

  BufferWriteLong(b, LastOf(f.teams.size()), o);
  for (const TeamFixture& t : f.teams) {
    BufferWriteIdentifier(b, t.id, o);
    BufferWriteString(b, t.name, o);
    // Relations are written with no count, as many as the team holds.
    for (std::int32_t relation : t.relations) BufferWriteLong(b, relation, o);
  }
  b.resize(static_cast<std::size_t>(o));
  return b;
}

ByteList ProjectStateBytes(std::int32_t version, const StateBlockFixture& fixture) {
  return MakeResourceFile(version, StateBlockPayload(version, fixture));
}

ByteList ControlsFileBytes(std::int32_t stamp, const std::vector<Control>& controls) {
  ByteList b;
  std::int32_t o = 0;
  // Uses the same controls layout as the state block, at the current format version, so every
  // version-gated field is present.
  Controls(b, o, kCurrentFormatVersion, stamp, controls);
  b.resize(static_cast<std::size_t>(o));
  return b;
}

// Joins the words with single spaces into the script text and gives its single statement one token
// per word, each holding the word as text. For example {u"a", u"b"} gives the text "a b" and two
// tokens.
ScriptFixture EditorScriptNaming(const std::vector<std::u16string>& words) {
  ScriptFixture script;
  script.shortForm = false;
  ScriptStatementFixture statement;
  for (const std::u16string& word : words) {
    std::u16string line = script.text.empty() ? word : script.text + u" " + word;
    script.text = line;
    statement.tokens.push_back({2, Variant::Text(word), std::nullopt});
  }
  script.statements.push_back(statement);
  return script;
}

}  // namespace kiv::test
