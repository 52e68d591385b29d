/*
 * Copies zones and lights from one map into another, and moves lights, speakers and fields within
 * a map or between maps. Each step keeps the derived state in step: light maps are regenerated,
 * the sector grid takes out and adds the light, speaker sound is updated, and field state is
 * detached and reset. A move to another map appends a copy to the target's list and returns the
 * copy's index. The old entry stays in its list, with its name cleared (lights, speakers) or a
 * removal mark set (fields).
 */
#include "commands/map_object_copies.h"

#include <cmath>

#include "core/error.h"
#include "data/game_data.h"
#include "data/script_record.h"
#include "data/sector_grid.h"
#include "player/map_speaker_sound.h"
#include "render/light_maps.h"
#include "world/object_resets.h"

namespace kiv {

namespace {

template <typename Record>
Record& Entry(std::vector<Record>& list, std::int32_t index) {
  // Negative or too-large script indices raise a subscript error instead of indexing past the
  // list.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) RaiseError(kErrIndex, "Subscript out of range");
  return list[static_cast<std::size_t>(index)];
}


// Before a light map is made again: no obstacle met within the radius yet, and
// every point traced.
void ResetLightReach(Light& light) {
  // The squared radius plus one is larger than any squared distance within the radius, e.g. radius
  // 10 gives 101.
  light.nearestBlockedSquared = static_cast<float>(light.radius) * static_cast<float>(light.radius) + 1.0f;
  light.clearDistanceSquared = 0.0f;
}

void Relight(std::int32_t map, std::int32_t lightIndex) {
  Light& light = gameData.maps[map].lights[static_cast<std::size_t>(lightIndex)];
  light.enabled = 1;
  GenerateLighting(map, lightIndex, true);
  // The light is taken again after GenerateLighting, so the write does not go through the
  // reference obtained before that call. The clear distance is then set to the nearest blocked
  // distance that the run left.
  Light& lit = gameData.maps[map].lights[static_cast<std::size_t>(lightIndex)];
  lit.clearDistanceSquared = lit.nearestBlockedSquared;
}

}  // namespace

void CopyZone(std::int32_t targetMap, std::int32_t sourceMap, std::int32_t sourceZone, const std::u16string& name,
              const ZoneBox& box) {
  // The zone is copied by value from the source, so the source entry is left unchanged.
  Zone copy = Entry(gameData.maps[sourceMap].zones, sourceZone);
  // The script of each copied trigger is registered for the copy.
  for (Trigger& trigger : copy.triggers) RegisterScript(trigger.script);
  copy.name = name;
  // A zone without rectangles gets one, so the box always lands in rectangle 0. Any further
  // rectangles of the source keep their coordinates.
  if (copy.shape.rectangles.empty()) copy.shape.rectangles.emplace_back();
  CollisionBox& first = copy.shape.rectangles[0];
  first.left = box.xFrom;
  first.top = box.yFrom;
  first.right = box.xTo;
  first.bottom = box.yTo;
  first.front = box.zFrom;
  first.back = box.zTo;
  gameData.maps[targetMap].zones.push_back(std::move(copy));
}

void CopyLight(std::int32_t targetMap, std::int32_t sourceMap, std::int32_t sourceLight, const std::u16string& name,
               std::int32_t x, std::int32_t y, std::int32_t z) {
  // Taking a local copy before the push_back keeps it valid even when the target is the source
  // map.
  Light copy = Entry(gameData.maps[sourceMap].lights, sourceLight);
  copy.name = name;
  copy.x = static_cast<float>(x);
  copy.y = static_cast<float>(y);
  copy.z = static_cast<float>(z);
  Map& target = gameData.maps[targetMap];
  target.lights.push_back(std::move(copy));
  const auto index = static_cast<std::int32_t>(target.lights.size()) - 1;
  const Light& added = target.lights.back();
  // The target's sector grid is built before the new light is added to it. Passing false adds the
  // light, while MoveLight passes true for a light's old position.
  BuildSectorGrid(target);
  SectorGridAddLight(target, index, added.x, added.y, added.z, added.radius, false);
  // Only a copy whose enabled flag is set runs GenerateLighting.
  if (added.enabled != 0) GenerateLighting(targetMap, index, true);
}

void RemoveLight(std::int32_t map, std::int32_t light) {
  Light& entry = Entry(gameData.maps[map].lights, light);
  // An enabled light is switched off and lighting regenerated with it off before its name is
  // cleared.
  if (entry.enabled != 0) {
    entry.enabled = 0;
    GenerateLighting(map, light, true);
  }
  Map& source = gameData.maps[map];
  // The entry keeps its slot in the list; only its name is cleared through the name index.
  source.names.lights.Rename(source.lights, static_cast<std::size_t>(light), std::u16string());
}

std::int32_t MoveLight(std::int32_t light, std::int32_t map, std::int32_t targetMap, float x, float y, float z) {
  Light& entry = Entry(gameData.maps[map].lights, light);
  // Positions are compared rounded to whole units. For example, x going from 10.2 to 10.4 rounds
  // to 10 both times, so with the same map and other coordinates the new values are only stored,
  // with no relighting.
  const bool moved = targetMap != map || std::nearbyint(x) != std::nearbyint(entry.x) ||
                     std::nearbyint(y) != std::nearbyint(entry.y) || std::nearbyint(z) != std::nearbyint(entry.z);
  if (!moved) {
    entry.x = x;
    entry.y = y;
    entry.z = z;
    return light;
  }
  const bool wasLit = entry.enabled != 0;
  // Lighting is regenerated with the light off while it is still at its old position.
  if (wasLit) {
    entry.enabled = 0;
    GenerateLighting(map, light, true);
  }
  {
    Map& source = gameData.maps[map];
    Light& old = source.lights[static_cast<std::size_t>(light)];
    // Passing true takes the light out of the sector grid at its old coordinates, before they are
    // overwritten.
    SectorGridAddLight(source, light, old.x, old.y, old.z, old.radius, true);
    old.x = x;
    old.y = y;
    old.z = z;
    ResetLightReach(old);
  }
  if (targetMap == map) {
    Map& source = gameData.maps[map];
    const Light& placed = source.lights[static_cast<std::size_t>(light)];
    SectorGridAddLight(source, light, placed.x, placed.y, placed.z, placed.radius, false);
    // Only a light that was lit is relit, and Relight sets enabled back to 1.
    if (wasLit) Relight(map, light);
    return light;
  }
  Map& target = gameData.maps[targetMap];
  // The copy carries the new coordinates and the reset reach. Its enabled flag is still 0 if the
  // light was lit, until Relight turns it on in the target map.
  target.lights.push_back(gameData.maps[map].lights[static_cast<std::size_t>(light)]);
  const auto copy = static_cast<std::int32_t>(target.lights.size()) - 1;
  BuildSectorGrid(target);
  const Light& added = target.lights.back();
  SectorGridAddLight(target, copy, added.x, added.y, added.z, added.radius, false);
  if (wasLit) Relight(targetMap, copy);
  Map& source = gameData.maps[map];
  // The old entry stays in the source list with its name cleared. If it was lit, its enabled flag
  // remains 0.
  source.names.lights.Rename(source.lights, static_cast<std::size_t>(light), std::u16string());
  return copy;
}

std::int32_t MoveSpeaker(std::int32_t speaker, std::int32_t map, std::int32_t targetMap, float x, float y, float z) {
  Speaker& entry = Entry(gameData.maps[map].speakers, speaker);
  // The coordinates are stored first, so both the same-map update and the copy to another map
  // carry them.
  entry.x = x;
  entry.y = y;
  entry.z = z;
  if (targetMap == map) {
    // On the same map the speaker is updated in place with true. A move to another map instead
    // switches it off in its source map, with false.
    UpdateMapSpeaker(entry, true);
    return speaker;
  }
  const bool wasEnabled = entry.enabled != 0;
  if (wasEnabled) {
    entry.enabled = 0;
    UpdateMapSpeaker(entry, false);
  }
  Map& target = gameData.maps[targetMap];
  // The copy is taken after the flag was cleared, and it is switched on again only when the
  // speaker was enabled.
  target.speakers.push_back(gameData.maps[map].speakers[static_cast<std::size_t>(speaker)]);
  const auto copy = static_cast<std::int32_t>(target.speakers.size()) - 1;
  if (wasEnabled) {
    Speaker& added = target.speakers.back();
    added.enabled = 1;
    UpdateMapSpeaker(added, false);
  }
  Map& source = gameData.maps[map];
  // The source entry remains in its list, unnamed.
  source.names.speakers.Rename(source.speakers, static_cast<std::size_t>(speaker), std::u16string());
  return copy;
}

std::int32_t MoveField(std::int32_t field, std::int32_t map, std::int32_t targetMap, float x, float y, float z) {
  Field& entry = Entry(gameData.maps[map].fields, field);
  entry.x = x;
  entry.y = y;
  entry.z = z;
  // Within the same map only the coordinates change.
  if (targetMap == map) return field;
  // DetachField runs before the copy is taken and ResetFieldState after it, so the copy keeps the
  // field's state while only the old entry is reset.
  DetachField(map, field);
  Map& target = gameData.maps[targetMap];
  target.fields.push_back(gameData.maps[map].fields[static_cast<std::size_t>(field)]);
  const auto copy = static_cast<std::int32_t>(target.fields.size()) - 1;
  ResetFieldState(map, field);
  // The old entry's removal mark: the map systems take it off the list, its
  // stored references moving to the copy.
  gameData.maps[map].fields[static_cast<std::size_t>(field)].removeMark = copy;
  return copy;
}

}  // namespace kiv
