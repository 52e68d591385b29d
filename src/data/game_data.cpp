/*
 * Defines the global game tables and the map table, which stores map -1 in entries_[0]. Every map
 * index is therefore shifted by one, and entries_[0] is never removed.
 */
#include "data/game_data.h"

#include "core/error.h"
#include "data/project_state.h"
#include "media/controls_table.h"

namespace kiv {

GameData gameData;
DataSettings dataSettings;
SetExtents setExtents;

namespace {
[[noreturn]] void RaiseBadMapIndex() { RaiseError(kErrIndex, "Subscript out of range"); }
}  // namespace

Map& MapTable::operator[](std::int32_t index) {
  // LastIndex is size - 2, so a table holding only the off-map entry has LastIndex -1, and index 0
  // then raises.
  if (index < -1 || index > LastIndex()) RaiseBadMapIndex();
  return entries_[static_cast<std::size_t>(index + 1)];
}

const Map& MapTable::operator[](std::int32_t index) const {
  if (index < -1 || index > LastIndex()) RaiseBadMapIndex();
  return entries_[static_cast<std::size_t>(index + 1)];
}

std::int32_t MapTable::Append() {
  entries_.emplace_back();
  return LastIndex();
}

void MapTable::RemoveLast() {
  // The size check keeps entries_[0], so map -1 survives any number of removals.
  if (entries_.size() > 1) entries_.pop_back();
}

void MapTable::Reset() {
  entries_.clear();
  // Reset drops every map record, including the old off-map one, and puts in a fresh entry for map
  // -1.
  entries_.emplace_back();
}

void InvalidateNameIndexes() {
  gameData.names = GameData::TableNames();
  // The loop starts at -1, so the off-map record's names are included.
  for (std::int32_t map = -1; map <= gameData.maps.LastIndex(); ++map) gameData.maps[map].names.Invalidate();
  projectState.teamNames.Invalidate();
  projectState.equipmentAreaNames.Invalidate();
  soundSetNames.Invalidate();
  controlNames.Invalidate();
}

}  // namespace kiv
