// Identifiers that only maps serve (an interface ignores them): sizes,
// ambient colour, backdrop, weather and fog, music, gravity, the path-finding
// grid, lights at a point, actor searches, pick-ups and the tile layers.
#include <cmath>
#include <string>
#include <vector>

#include "commands/map_command_table.h"
#include "commands/object_executor.h"
#include "commands/tile_layers.h"
#include "commands/number_arguments.h"
#include "core/number_text.h"
#include "data/game_data.h"
#include "data/map_script_fields.h"
#include "data/map_weather_fields.h"
#include "data/template_application.h"
#include "mathkiv/math_init.h"
#include "media/sound_sets.h"
#include "player/game_reset.h"
#include "render/light_maps.h"
#include "render/weather_placement.h"
#include "script/project_options.h"
#include "script/script_actor_resolvers.h"
#include "script/script_convert.h"
#include "script/script_lookups.h"
#include "script/script_object_names.h"
#include "script/script_party_resolvers.h"
#include "script/script_stack_access.h"
#include "script/script_value_ops.h"
#include "world/doors_pickups.h"
#include "world/move_tests.h"
#include "world/relations.h"

namespace kiv {

namespace {

// Pixels per tile edge. Map sizes and pixel arguments convert between pixels and cells by this
// factor.
constexpr std::int32_t kTilePixels = 32;
// The largest Single less two units in the last place: farther than any actor.
constexpr double kFarthest = 3.4028230607370965e38;

void Size(InternalCall& call, std::int32_t lastIndex) {
  if (call.Assigning()) RaiseObjectMessage("You cannot change the dimensions of a map.");
  // Width, height and layer count are stored as last indices. A legacy map size answers last × 32,
  // otherwise (last + 1) × 32, e.g. last index 9 gives 288 or 320 pixels.
  const std::int32_t tiles = LegacyMapSize() ? lastIndex : lastIndex + 1;
  call.Answer(Variant::Long(tiles * kTilePixels));
}

void SizeX(InternalCall& call, std::int32_t map) { Size(call, gameData.maps[map].width); }
void SizeY(InternalCall& call, std::int32_t map) { Size(call, gameData.maps[map].height); }
void SizeZ(InternalCall& call, std::int32_t map) { Size(call, gameData.maps[map].layerCount); }

void Color(InternalCall& call, std::int32_t map) {
  Map& record = gameData.maps[map];
  if (!call.Assigning()) {
    call.Answer(Variant::Long(static_cast<std::int32_t>(record.ambientColor)));
    return;
  }
  const std::int32_t value = VarToLong(call.value);
  record.ambientColor = static_cast<std::uint32_t>(value);
  // The colour is split into its bytes, lowest first. For example, 16744448 gives 16744448 & 255 =
  // 0 → 0.0, then 65408 & 255 = 128 → about 0.502, then 255 → 1.0.
  record.ambientFactors[0] = static_cast<float>(value & 255) / 255.0f;
  record.ambientFactors[1] = static_cast<float>((value / 256) & 255) / 255.0f;
  record.ambientFactors[2] = static_cast<float>((value / 65536) & 255) / 255.0f;
  // Lighting is regenerated after the factors change, with -1 in place of a light index.
  GenerateLighting(map, -1, true);
}

// Lets a slot bind a Long to the unsigned colour fields.
std::int32_t& AsLong(std::uint32_t& colour) { return reinterpret_cast<std::int32_t&>(colour); }

void BackgroundColor1(InternalCall& call, std::int32_t map) {
  call.slot.BindLong(AsLong(gameData.maps[map].backgroundColor1));
}
void BackgroundColor2(InternalCall& call, std::int32_t map) {
  call.slot.BindLong(AsLong(gameData.maps[map].backgroundColor2));
}

// A weather amount: an assignment places the particles anew. An amount whose
// particles cannot be placed (too many) is refused and the old one placed
// again: kept, it would fail every later placing, the load of a save among them.
void WeatherAmount(InternalCall& call, std::int32_t map, float& amount) {
  // Binding first lets a read answer through the slot. An assignment saves the old amount, stores
  // the new value at once and unbinds the slot, so the common tail does not store it a second
  // time.
  call.slot.BindSingle(amount);
  if (!call.Assigning()) return;
  const float before = amount;
  call.slot.Assign(call.value);
  call.slot = PropertySlot();
  try {
    // If placing fails with a KivError, the old amount is restored and placed again, and the same
    // error is rethrown to the script.
    InitMapWeather(map);
  } catch (const KivError&) {
    amount = before;
    InitMapWeather(map);
    throw;
  }
}

// CloudDensity and RainDensity give references into the map record, which WeatherAmount binds and
// restores.
void Clouds(InternalCall& call, std::int32_t map) { WeatherAmount(call, map, CloudDensity(gameData.maps[map])); }
void Rain(InternalCall& call, std::int32_t map) { WeatherAmount(call, map, RainDensity(gameData.maps[map])); }

void Fog(InternalCall& call, std::int32_t map) { call.slot.BindBoolean(gameData.maps[map].fogOn); }
void FogColor(InternalCall& call, std::int32_t map) { call.slot.BindLong(AsLong(gameData.maps[map].fogColor)); }
void FogStart(InternalCall& call, std::int32_t map) { call.slot.BindSingle(gameData.maps[map].fogStart); }
void FogEnd(InternalCall& call, std::int32_t map) { call.slot.BindSingle(gameData.maps[map].fogEnd); }
void Free(InternalCall& call, std::int32_t map) { call.slot.BindBoolean(MapFreeFlag(gameData.maps[map])); }
void Alarm(InternalCall& call, std::int32_t map) { call.slot.BindBoolean(MapAlarm(gameData.maps[map])); }

void Music(InternalCall& call, std::int32_t map) {
  if (!call.Assigning()) {
    const std::int32_t sound = MapMusic(gameData.maps[map]);
    // A music index outside the sound-set list, -1 among them, reads as empty text.
    const bool known = sound >= 0 && static_cast<std::size_t>(sound) < soundSets.size();
    call.Answer(Variant::Text(known ? soundSets[static_cast<std::size_t>(sound)].name : std::u16string()));
    return;
  }
  const std::u16string name = VarToText(call.value);
  // Empty text stores -1 (no music). Any other name is looked up as a sound, and RefreshViewedMaps
  // follows every assignment.
  const std::int32_t sound = name.empty() ? -1 : ScriptLookupSound(name, true);
  MapMusic(gameData.maps[map]) = sound;
  RefreshViewedMaps(false);
}

void ChangeGravity(InternalCall& call, std::int32_t map) {
  // All three arguments are converted before any is stored, so a failing conversion leaves the
  // gravity unchanged.
  const float x = VarToSingle(call.Argument(0));
  const float y = VarToSingle(call.Argument(1));
  const float z = VarToSingle(call.Argument(2));
  Map& record = gameData.maps[map];
  MapGravityX(record) = x;
  MapGravityY(record) = y;
  MapGravityZ(record) = z;
}

// Takes no arguments. The map's path collision is painted with -1 for both index arguments.
void AIScan(InternalCall&, std::int32_t map) { PaintPathCollision(map, -1, -1, false); }

void LightAtPos(InternalCall& call, std::int32_t map) {
  // Assigning is ignored without an error, as in the other read-only queries below.
  if (call.Assigning()) return;
  const float x = VarToSingle(call.Argument(0));
  const float y = VarToSingle(call.Argument(1));
  const float z = VarToSingle(call.Argument(2));
  call.Answer(Variant::Long(static_cast<std::int32_t>(LightColorAt(map, x, y, z, 0xFFFFFFFFu))));
}

// The template an actor must be of (or descend from); -1 any.
std::int32_t TemplateFilter(const std::u16string& name) {
  // Empty text means any template. Otherwise the lookup's value is taken as a template index.
  if (name.empty()) return -1;
  return VarToLong(ScriptLookupActorTemplate(name, true).value);
}

bool MatchesTemplate(const Actor& actor, std::int32_t filter) {
  if (actor.removed != 0) return false;
  // Removed actors never match. A filter below 0 accepts every other actor; otherwise the actor's
  // template must be the filter or descend from it.
  return filter < 0 || IsSameOrDescendant(actor.templateIndex, filter);
}

bool IsCharacterInPlay(const Actor& actor) {
  if (actor.removed != 0) return false;
  // Leading spaces are skipped, then the rest must start with "character ". For example, "
  // character 7" matches, while "characters" and an all-space name do not.
  const std::size_t first = actor.name.find_first_not_of(u' ');
  return first != std::u16string::npos &&
         StartsWithText(std::u16string_view(actor.name).substr(first), u"character ");
}

std::u16string FullName(std::int32_t map, const Actor& actor) {
  // Builds the same "|map:name" text as MapObjectFullName.
  return u"|" + gameData.maps[map].fileName + u":" + actor.name;
}

// The nearest matching actor in list order (ties keep the earlier one); -1 none.
template <typename Matches>
std::int32_t Closest(InternalCall& call, std::int32_t map, Matches matches) {
  const double x = VarToDouble(call.Argument(0));
  const double y = VarToDouble(call.Argument(1));
  const double z = VarToDouble(call.Argument(2));
  double best = kFarthest;
  std::int32_t found = -1;
  const std::vector<Actor>& actors = gameData.maps[map].actors;
  for (std::size_t i = 0; i < actors.size(); ++i) {
    if (!matches(actors[i])) continue;
    const double dx = x - actors[i].x;
    const double dy = y - actors[i].y;
    const double dz = z - actors[i].z;
    // Squared distances are compared without a square root, which keeps the order. For example,
    // from (0,0,0), actors at (3,4,0) and (0,0,6) give 25 and 36, so the first is chosen.
    const double distance = dx * dx + dy * dy + dz * dz;
    if (distance < best) {
      best = distance;
      found = static_cast<std::int32_t>(i);
    }
  }
  return found;
}

void ClosestActor(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  const std::int32_t filter = TemplateFilter(call.ArgumentText(3));
  // The answer is the nearest matching actor's full name, or empty text when none matches.
  const std::int32_t found = Closest(call, map, [filter](const Actor& a) { return MatchesTemplate(a, filter); });
  call.Answer(Variant::Text(found < 0 ? std::u16string()
                                      : FullName(map, gameData.maps[map].actors[static_cast<std::size_t>(found)])));
}

void ClosestChar(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  // A character answers with the scripting id parsed from its actor name as kObjectCharacter, not
  // with a full name.
  const std::int32_t found = Closest(call, map, IsCharacterInPlay);
  call.Answer(Variant::Text(
      found < 0 ? std::u16string()
                : ScriptParseScriptingId(gameData.maps[map].actors[static_cast<std::size_t>(found)].name,
                                         kObjectCharacter)));
}

void Actors(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  const std::int32_t filter = TemplateFilter(call.ArgumentText(0));
  std::vector<Variant> names;
  for (const Actor& actor : gameData.maps[map].actors) {
    if (MatchesTemplate(actor, filter)) names.push_back(Variant::Text(FullName(map, actor)));
  }
  // The answer is a Variant array of full names, in list order, and it is empty when no actor
  // matches.
  call.Answer(Variant::Array(kVarVariant, std::move(names)));
}

void ActorCreated(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  const ScriptValue actor = ScriptResolveActor(call.ArgumentText(0), map, false, false);
  // The answer is 0 when the actor does not resolve (an empty value or a negative index), and 1
  // otherwise.
  call.Answer(Variant::Long(actor.value.IsEmpty() || VarToLong(actor.value) < 0 ? 0 : 1));
}

void AddItem(InternalCall& call, std::int32_t map, std::int32_t look) {
  const std::int32_t item = VarToLong(ScriptLookupItem(call.ArgumentText(0), true, false).value);
  // Argument 4 is read as a scaled currency value, arguments 7 to 9 give the position, and
  // argument 6 is the look that the caller resolved.
  const std::int64_t scaled = VarToCurrencyScaled(call.Argument(4));
  AddPickUp(map, VarToSingle(call.Argument(7)), VarToSingle(call.Argument(8)),
            VarToSingle(call.Argument(9)), item, call.ArgumentLong(1), call.ArgumentLong(2),
            call.ArgumentLong(3), scaled, call.ArgumentLong(5), look);
}

void SpawnItem(InternalCall& call, std::int32_t map) {
  // SpawnItem resolves its look as an effect, SpawnItem2 as a sprite. Both pass the remaining
  // arguments to AddItem.
  const std::int32_t look = VarToLong(ScriptLookupEffect(call.ArgumentText(6), true, true).value);
  AddItem(call, map, look);
}

void SpawnItem2(InternalCall& call, std::int32_t map) {
  const std::int32_t look = VarToLong(ScriptLookupSprite(call.ArgumentText(6), -1, true, true).value);
  AddItem(call, map, look);
}

// Argument 0 names the tile layer for every tile command here.
std::int32_t Layer(const InternalCall& call) { return ScriptConvertTileSetLayer(call.ArgumentText(0), true); }

void SwitchTileSet(InternalCall& call, std::int32_t map) {
  const std::int32_t layer = Layer(call);
  const std::int32_t from = ScriptLookupTileSet(call.ArgumentText(1), layer, false, true);
  const std::int32_t to = ScriptLookupTileSet(call.ArgumentText(2), layer, true, true);
  SwitchTileSetInLayer(map, layer, from, to);
}

void SwitchTile(InternalCall& call, std::int32_t map) {
  const std::int32_t layer = Layer(call);
  const std::int32_t from = ScriptLookupTileSet(call.ArgumentText(1), layer, false, true);
  const std::uint8_t fromTile = VarToByte(call.Argument(2));
  const std::int32_t to = ScriptLookupTileSet(call.ArgumentText(3), layer, true, true);
  const std::uint8_t toTile = VarToByte(call.Argument(4));
  SwitchTileInLayer(map, layer, from, fromTile, to, toTile);
}

struct TileCell {
  std::int32_t x, y, z;
};

// The cell of the pixel arguments first..first+2, checked against the map.
TileCell CheckedCell(const InternalCall& call, std::int32_t map, std::int32_t first) {
  // Pixels are divided by 32 toward zero, e.g. (70, 31, 64) gives cell (2, 0, 2). The cell is then
  // checked against the map's bounds.
  const TileCell cell{call.ArgumentLong(first) / kTilePixels, call.ArgumentLong(first + 1) / kTilePixels,
                      call.ArgumentLong(first + 2) / kTilePixels};
  ScriptCheckTileBounds(map, cell.x, cell.y, cell.z);
  return cell;
}

void ChangeTile(InternalCall& call, std::int32_t map) {
  // The cell comes from arguments 3 to 5 and the tile number from argument 2.
  const TileCell cell = CheckedCell(call, map, 3);
  const std::int32_t layer = Layer(call);
  const std::int32_t set = ScriptLookupTileSet(call.ArgumentText(1), layer, true, true);
  SetTileInLayer(map, layer, set, VarToByte(call.Argument(2)), cell.x, cell.y, cell.z);
}

// The tile set of a cell's slot, -1 for no tile or a slot without a set.
std::int32_t CellTileSet(const TileLayerGroup& group, const TileCell& cell) {
  // Slots count from 1, so slot n maps to slotTileSets[n - 1]. A set index outside the tile-set
  // list also reads as none.
  const std::uint8_t slot = group.slotGrid.At(cell.x, cell.y, cell.z);
  if (slot == 0 || slot > group.slotTileSets.size()) return -1;
  const std::int32_t set = group.slotTileSets[slot - 1u];
  return set >= 0 && static_cast<std::size_t>(set) < gameData.tileSets.size() ? set : -1;
}

const TileLayerGroup& ReadGroup(const InternalCall& call, std::int32_t map) {
  return gameData.maps[map].tileLayerGroups[static_cast<std::size_t>(Layer(call))];
}

void GetTileSet(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  const TileCell cell = CheckedCell(call, map, 1);
  const std::int32_t set = CellTileSet(ReadGroup(call, map), cell);
  call.Answer(Variant::Text(set < 0 ? std::u16string() : gameData.tileSets[static_cast<std::size_t>(set)].name));
}

void GetTile(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  const TileCell cell = CheckedCell(call, map, 1);
  // Only the low six bits are the tile number (0 to 63), e.g. a grid byte of 69 reads as 5.
  call.Answer(Variant::Long(ReadGroup(call, map).tileGrid.At(cell.x, cell.y, cell.z) & 63));
}

void GetTileName(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  const TileCell cell = CheckedCell(call, map, 1);
  const TileLayerGroup& group = ReadGroup(call, map);
  const std::int32_t set = CellTileSet(group, cell);
  std::u16string name;
  if (set >= 0) {
    const auto& tiles = gameData.tileSets[static_cast<std::size_t>(set)].tiles;
    const std::size_t tile = group.tileGrid.At(cell.x, cell.y, cell.z) & 63u;
    // A tile number past the set's tile list answers empty text, as does a cell without a set.
    if (tile < tiles.size()) name = tiles[tile].name;
  }
  call.Answer(Variant::Text(name));
}

void AICollision(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  const Map& record = gameData.maps[map];
  const std::int32_t px = call.ArgumentLong(0);
  const std::int32_t py = call.ArgumentLong(1);
  const std::int32_t pz = call.ArgumentLong(2);
  // A negative pixel is outside, also from -1 to -31, which division would put in cell 0.
  if (px < 0 || py < 0 || pz < 0) {
    call.Answer(Variant::Long(1));
    return;
  }
  const std::int32_t x = px / kTilePixels;
  const std::int32_t y = py / kTilePixels;
  const std::int32_t z = pz / kTilePixels;
  // Width, height and layer count are last indices, as in Size, so only cells past them are
  // outside.
  if (x > record.width || y > record.height || z > record.layerCount) {
    call.Answer(Variant::Long(1));
    return;
  }
  const std::int32_t cellSize = mathKivSettings.pathCellSize;
  // Each tile edge splits into perTile path cells, e.g. a cell size of 8 gives a 4×4 block to
  // scan. A cell size of 0 or less scans nothing and answers 0.
  const std::int32_t perTile = cellSize > 0 ? kTilePixels / cellSize : 0;
  const ByteGrid3& grid = record.workingCollision;
  // Layer 0 of the grid holds the ground heights; the solids of tile layer z are in layer z + 1.
  const std::int32_t layer = z + 1;
  std::int32_t blocked = 0;
  for (std::int32_t i = 0; i < perTile && blocked == 0; ++i) {
    for (std::int32_t j = 0; j < perTile; ++j) {
      const std::int32_t gx = x * perTile + i;
      const std::int32_t gy = y * perTile + j;
      // Path cells past the grid are skipped, not counted as blocked.
      if (gx >= grid.columns || gy >= grid.rows || layer >= grid.layers) continue;
      const std::uint8_t value = grid.At(gx, gy, layer);
      // Values 0 and 255 count as open. Any other value blocks and ends both loops.
      if (value != 0 && value != 255) {
        blocked = 1;
        break;
      }
    }
  }
  call.Answer(Variant::Long(blocked));
}

void LineCollision(InternalCall& call, std::int32_t map) {
  if (call.Assigning()) return;
  // Both ends must share one height. It is compared as a Double and then used as a Single for the
  // trace height.
  if (VarToDouble(call.Argument(2)) != VarToDouble(call.Argument(5))) {
    RaiseObjectMessage("Line testing with different Z-values is currently not possible.");
  }
  LineSegment segment;
  segment.x1 = call.ArgumentLong(0);
  segment.y1 = call.ArgumentLong(1);
  segment.x2 = call.ArgumentLong(3);
  segment.y2 = call.ArgumentLong(4);
  SegmentTrace trace;
  trace.height = VarToSingle(call.Argument(2));
  // Two teams and two actors (arguments 6 to 9) are given to the trace to skip. An actor whose
  // value is empty gives -1.
  trace.skipTeams[0] = ScriptResolveTeam(call.ArgumentText(6), true, true);
  trace.skipTeams[1] = ScriptResolveTeam(call.ArgumentText(7), true, true);
  for (std::int32_t k = 0; k < 2; ++k) {
    const ScriptValue actor = ScriptResolveActor(call.ArgumentText(8 + k), map, true, true);
    trace.skipCharacters[static_cast<std::size_t>(k)] = actor.value.IsEmpty() ? -1 : VarToLong(actor.value);
  }
  trace.zoneSwitch = -2;
  // The answer is 1 when TraceSegment returns true, else 0.
  call.Answer(Variant::Long(TraceSegment(map, segment, trace) ? 1 : 0));
}

// Each name must be a fixed identifier, and MapCommandTable raises on a name it is given twice.
constexpr MapCommand kMapOnly[] = {
    {"SizeX", SizeX},
    {"SizeY", SizeY},
    {"SizeZ", SizeZ},
    {"Color", Color},
    {"BackgroundColor1", BackgroundColor1},
    {"BackgroundColor2", BackgroundColor2},
    {"Clouds", Clouds},
    {"Rain", Rain},
    {"Fog", Fog},
    {"FogColor", FogColor},
    {"FogStart", FogStart},
    {"FogEnd", FogEnd},
    {"Free", Free},
    {"Alarm", Alarm},
    {"Music", Music},
    {"ChangeGravity", ChangeGravity},
    {"AIScan", AIScan},
    {"LightAtPos", LightAtPos},
    {"ClosestActor", ClosestActor},
    {"ClosestChar", ClosestChar},
    {"Actors", Actors},
    {"ActorCreated", ActorCreated},
    {"SpawnItem", SpawnItem},
    {"SpawnItem2", SpawnItem2},
    {"SwitchTileSet", SwitchTileSet},
    {"SwitchTile", SwitchTile},
    {"ChangeTile", ChangeTile},
    {"GetTileSet", GetTileSet},
    {"GetTile", GetTile},
    {"GetTileName", GetTileName},
    {"AICollision", AICollision},
    {"LineCollision", LineCollision},
};

}  // namespace

// The span views a static array, so it stays valid for the program's life.
std::span<const MapCommand> MapOnlyCommands() { return kMapOnly; }

}  // namespace kiv
