
/*
 * Keeps a grid of 128-pixel cells per map. For each object kind (actors, zones, doors, pick-ups,
 * boundaries) it lists every object's cached, slightly widened box in the cells that box reaches,
 * and queries return the sorted indexes whose boxes meet a given box. Sync runs before each query.
 * It rebuilds the grid when the map's size changes and re-lists a kind whose count changed. It
 * then either re-checks every object, or, when boxes may be trusted, refreshes only the actors
 * noted through NoteActorMoved plus the turn actor. Trust scopes and suspensions move one global
 * stamp, so a map trusted earlier re-checks after any break. Each candidate is still re-placed
 * before its box is tested.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/broad_phase.h"
#include "data/game_data.h"
#include "mathkiv/collision.h"

namespace kiv {

namespace {

// A tile is 32 pixels, so four tiles share a cell. For example, a last tile index of 99 gives 3200
// pixels and 25 columns.
constexpr std::int32_t kColumnSize = 128;
// Larger maps share their outer columns: answers stay right, only slower.
constexpr std::int32_t kMostColumns = 512;

// The open trust scopes, and the stamp that every break of trust, opening and
// closing of a scope moves on (a map trusted at an older stamp re-checks).
std::int32_t trustDepth = 0;
std::uint64_t trustStamp = 1;

// Whether the map's boxes may be trusted between notes right now.
bool BoxesTrusted(const MapBroadPhase& bp) {
  // A map whose moves are noted always trusts its boxes. Any other map trusts them only inside an
  // open scope, and only if it was fully synced at the current stamp.
  return bp.movesNoted || (trustDepth > 0 && bp.trustedAt == trustStamp);
}

std::int32_t Widen(std::int32_t v, std::int32_t by) {
  // The sum is formed in 64 bits and clamped, so widening an edge near the int32 limits saturates
  // instead of wrapping.
  const std::int64_t w = static_cast<std::int64_t>(v) + by;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(w, INT32_MIN, INT32_MAX));
}

std::int32_t PixelFloor(double v) {
  // Infinities and NaN (which fails v > 0) map to values two inside the int32 range, and finite
  // values are clamped before the cast. This keeps the cast defined and leaves room for Widen.
  if (!std::isfinite(v)) return v > 0 ? INT32_MAX - 2 : INT32_MIN + 2;
  return static_cast<std::int32_t>(std::clamp(std::floor(v), -2147483000.0, 2147483000.0));
}

std::int32_t PixelCeil(double v) {
  if (!std::isfinite(v)) return v > 0 ? INT32_MAX - 2 : INT32_MIN + 2;
  return static_cast<std::int32_t>(std::clamp(std::ceil(v), -2147483000.0, 2147483000.0));
}

std::int32_t ColumnsFor(std::int32_t lastTile) {
  const std::int64_t pixels = (std::max<std::int64_t>(lastTile, 0) + 1) * 32;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>((pixels + kColumnSize - 1) / kColumnSize, 1, kMostColumns));
}

std::int32_t CellOf(std::int32_t pixel, std::int32_t count) {
  // Negative pixels become -1 before clamping, and anything past the last cell is clamped to it.
  // Boxes outside the map therefore land in the edge cells: pixel 300 gives cell 2, and pixel -5
  // gives cell 0.
  const std::int32_t cell = pixel >= 0 ? pixel / kColumnSize : -1;
  return std::clamp(cell, 0, count - 1);
}

bool SamePlacement(const ShapePlacement& a, const ShapePlacement& b) {
  // Bitwise, so that a NaN placement counts as unchanged.
  return std::memcmp(&a, &b, sizeof(ShapePlacement)) == 0;
}

bool Noted(const MapBroadPhase& bp, std::int32_t actor) {
  return actor >= 0 && static_cast<std::size_t>(actor) < bp.actorNoted.size() &&
         bp.actorNoted[static_cast<std::size_t>(actor)] != 0;
}

// Empties the list of noted moves.
void ForgetNotedMoves(MapBroadPhase& bp) {
  // Only the flags of listed actors are cleared, so actorNoted keeps its size and stays all zero
  // afterwards.
  for (std::int32_t actor : bp.movedActors) bp.actorNoted[static_cast<std::size_t>(actor)] = 0;
  bp.movedActors.clear();
}

std::size_t CountOf(const Map& m, BroadPhaseKind kind) {
  switch (kind) {
    case kBroadActors: return m.actors.size();
    case kBroadZones: return m.zones.size();
    case kBroadDoors: return m.doors.size();
    case kBroadPickUps: return m.pickUps.size();
    default: return m.boundaries.size();
  }
}

// Where the tests place object index of the kind, and its shape.
const CollisionShape& SourceOf(const Map& m, BroadPhaseKind kind, std::size_t index, ShapePlacement& placement) {
  switch (kind) {
    case kBroadActors: {
      const Actor& a = m.actors[index];
      placement = ActorShapePlacement(a);
      return a.collisionShape;
    }
    case kBroadZones:
      placement = ShapePlacement{};
      return m.zones[index].shape;
    case kBroadDoors: {
      const Door& d = m.doors[index];
      placement = ShapePlacement{d.x, d.y, d.z};
      return d.collisionShape;
    }
    case kBroadPickUps: {
      const PickUp& p = m.pickUps[index];
      placement = ShapePlacement{p.x, p.y, p.z};
      return p.collisionShape;
    }
    default:
      placement = ShapePlacement{};
      return m.boundaries[index];
  }
}

// Removes the index by swapping it with the cell's last entry, so the order within a cell is not
// kept. That is why query results are sorted at the end.
void Unlist(MapBroadPhase& bp, BroadPhaseList& list, BroadPhaseObject& o, std::int32_t index) {
  for (std::int32_t r = o.row0; r <= o.row1; ++r)
    for (std::int32_t c = o.column0; c <= o.column1; ++c) {
      auto& cell = list.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(bp.columns) +
                              static_cast<std::size_t>(c)];
      const auto found = std::find(cell.begin(), cell.end(), index);
      if (found != cell.end()) {
        *found = cell.back();
        cell.pop_back();
      }
    }
  // A row and column range of 0 to -1 is empty, so a later Unlist of this object visits no cell.
  o.column0 = o.row0 = 0;
  o.column1 = o.row1 = -1;
}

// Brings one object's box up to date and lists it in the columns it reaches.
void Refresh(Map& m, BroadPhaseKind kind, std::int32_t index) {
  MapBroadPhase& bp = m.broadPhase;
  BroadPhaseList& list = bp.lists[kind];
  BroadPhaseObject& o = list.objects[static_cast<std::size_t>(index)];
  ShapePlacement placement;
  const CollisionShape& shape = SourceOf(m, kind, static_cast<std::size_t>(index), placement);
  // An object whose placement and shape are both unchanged keeps its box and listing.
  if (o.cached && SamePlacement(o.placement, placement) && o.shape == shape) return;
  o.cached = true;
  o.placement = placement;
  o.shape = shape;
  o.box = BroadBoxOf(shape, placement);
  const std::int32_t c0 = CellOf(o.box.left, bp.columns), c1 = CellOf(o.box.right, bp.columns);
  const std::int32_t r0 = CellOf(o.box.top, bp.rows), r1 = CellOf(o.box.bottom, bp.rows);
  // The box changed but still reaches the same cells, so only the stored box is updated.
  if (c0 == o.column0 && c1 == o.column1 && r0 == o.row0 && r1 == o.row1) return;
  Unlist(bp, list, o, index);
  for (std::int32_t r = r0; r <= r1; ++r)
    for (std::int32_t c = c0; c <= c1; ++c)
      list.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(bp.columns) + static_cast<std::size_t>(c)]
          .push_back(index);
  o.column0 = c0;
  o.column1 = c1;
  o.row0 = r0;
  o.row1 = r1;
}

void Reset(MapBroadPhase& bp, std::int32_t columns, std::int32_t rows) {
  bp.columns = columns;
  bp.rows = rows;
  for (BroadPhaseList& list : bp.lists) {
    list.objects.clear();
    list.seen.clear();
    // Every cell is emptied and every object list cleared, so the MatchCount calls in Sync then
    // re-list every kind at the new size.
    list.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), {});
  }
  ForgetNotedMoves(bp);
  bp.dirty = true;
}

// A list whose count changed is listed anew (indexes may have shifted).
void MatchCount(Map& m, BroadPhaseKind kind) {
  BroadPhaseList& list = m.broadPhase.lists[kind];
  const std::size_t count = CountOf(m, kind);
  // Equal counts are taken to mean the indexes still name the same objects.
  if (list.objects.size() == count) return;
  for (auto& cell : list.cells) cell.clear();
  list.objects.assign(count, BroadPhaseObject());
  list.seen.assign(count, 0);
  // With the stamp and all seen marks at 0, the next query's increment to 1 starts clean.
  list.stamp = 0;
  // Every object starts uncached, so each Refresh computes its box and lists it.
  for (std::size_t i = 0; i < count; ++i) Refresh(m, kind, static_cast<std::int32_t>(i));
}

void Sync(Map& m) {
  MapBroadPhase& bp = m.broadPhase;
  // The map's width and height are passed as last tile indexes.
  const std::int32_t columns = ColumnsFor(m.width);
  const std::int32_t rows = ColumnsFor(m.height);
  if (columns != bp.columns || rows != bp.rows) Reset(bp, columns, rows);
  for (std::int32_t k = 0; k < kBroadKindCount; ++k) MatchCount(m, static_cast<BroadPhaseKind>(k));
  // Full pass, taken when the map is marked dirty or its boxes may not be trusted.
  if (bp.dirty || !BoxesTrusted(bp)) {
    bp.dirty = false;
    ForgetNotedMoves(bp);
    for (std::int32_t k = 0; k < kBroadKindCount; ++k) {
      const auto kind = static_cast<BroadPhaseKind>(k);
      const auto count = static_cast<std::int32_t>(bp.lists[kind].objects.size());
      for (std::int32_t i = 0; i < count; ++i) Refresh(m, kind, i);
    }
    // Recording the stamp lets later syncs inside the same scope take the noted-only path below.
    if (trustDepth > 0) bp.trustedAt = trustStamp;
    return;
  }
  // The noted records lie apart and whatever placed them has mostly pushed
  // them out of the cache: fetching a few ahead overlaps their loads.
  constexpr std::size_t kFetchAhead = 4;
  const std::vector<std::int32_t>& moved = bp.movedActors;
  const std::vector<BroadPhaseObject>& listed = bp.lists[kBroadActors].objects;
  for (std::size_t k = 0; k < moved.size(); ++k) {
    if (k + kFetchAhead < moved.size()) {
      const auto ahead = static_cast<std::size_t>(moved[k + kFetchAhead]);
      if (ahead < m.actors.size() && ahead < listed.size()) {
        __builtin_prefetch(&m.actors[ahead].x);
        __builtin_prefetch(&m.actors[ahead].collisionShape);
        __builtin_prefetch(&listed[ahead]);
        __builtin_prefetch(&listed[ahead].box);
      }
    }
    // An index beyond the actor list is skipped.
    if (static_cast<std::size_t>(moved[k]) < m.actors.size()) Refresh(m, kBroadActors, moved[k]);
  }
  ForgetNotedMoves(bp);
  // The turn actor is refreshed on every sync, whether or not it was noted.
  if (bp.turnActor >= 0 && static_cast<std::size_t>(bp.turnActor) < m.actors.size())
    Refresh(m, kBroadActors, bp.turnActor);
}

}  // namespace

// When this is off, BroadPhaseInUse is false and the After query falls back to listing every
// index.
bool useBroadPhase = true;

BroadPhaseTrustScope::BroadPhaseTrustScope() {
  // Scopes nest through the depth. The stamp moves on both entry and exit, so a map synced in an
  // earlier scope does not keep its trust.
  ++trustDepth;
  ++trustStamp;
}

BroadPhaseTrustScope::~BroadPhaseTrustScope() {
  --trustDepth;
  ++trustStamp;
}

// Saves the depth, marks every map dirty and sets the depth to 0. Until the destructor restores
// the depth, only maps whose moves are noted trust their boxes.
BroadPhaseTrustSuspended::BroadPhaseTrustSuspended() : keptDepth_(trustDepth) {
  BroadPhaseTrustBroken();
  trustDepth = 0;
}

BroadPhaseTrustSuspended::~BroadPhaseTrustSuspended() {
  trustDepth = keptDepth_;
  BroadPhaseTrustBroken();
}

void BroadPhaseTrustBroken() {
  ++trustStamp;
  MarkEveryBroadPhaseDirty();
}

bool BroadPhaseTrusted() { return trustDepth > 0; }

// A map uses the grid only when the switch is on and its moves are noted or a trust scope is open.
bool BroadPhaseInUse(const Map& map) { return useBroadPhase && (map.broadPhase.movesNoted || trustDepth > 0); }

// Returns the objects whose current placement or shape differs from the cached one while the map
// trusts its boxes, leaving out the noted actors and the turn actor.
std::vector<std::pair<BroadPhaseKind, std::int32_t>> BroadPhaseUnnotedChanges(const Map& map) {
  std::vector<std::pair<BroadPhaseKind, std::int32_t>> stale;
  const MapBroadPhase& bp = map.broadPhase;
  // A dirty or untrusted map re-checks everything at its next query anyway.
  if (bp.dirty || !BoxesTrusted(bp)) return stale;
  for (std::int32_t k = 0; k < kBroadKindCount; ++k) {
    const auto kind = static_cast<BroadPhaseKind>(k);
    const BroadPhaseList& list = bp.lists[kind];
    // A list whose count changed is listed anew.
    if (list.objects.size() != CountOf(map, kind)) continue;
    for (std::size_t i = 0; i < list.objects.size(); ++i) {
      const auto index = static_cast<std::int32_t>(i);
      if (kind == kBroadActors && (index == bp.turnActor || Noted(bp, index))) continue;
      ShapePlacement placement;
      const CollisionShape& shape = SourceOf(map, kind, i, placement);
      const BroadPhaseObject& o = list.objects[i];
      if (!o.cached || !SamePlacement(o.placement, placement) || !(o.shape == shape)) stale.emplace_back(kind, index);
    }
  }
  return stale;
}

Box BroadBoxOf(const CollisionShape& shape, const ShapePlacement& placement) {
  Box box;
  GetCollisionRect(box, shape, placement, kRectPlaced);
  return BroadBoxOfRect(box);
}

// Each face is pushed out by one pixel, so boxes that only touch still meet.
Box BroadBoxOfRect(const Box& box) {
  return Box{Widen(box.left, -1), Widen(box.top, -1),   Widen(box.right, 1),
             Widen(box.bottom, 1), Widen(box.front, -1), Widen(box.back, 1)};
}

// The box spans the segment's ends, with two extra pixels on the right and bottom, and a thin
// depth slab around height + 0.5.
Box BroadBoxOfSegment(const LineSegment& segment, float height) {
  const double z = static_cast<double>(height) + 0.5;
  return Box{Widen(std::min(segment.x1, segment.x2), -1), Widen(std::min(segment.y1, segment.y2), -1),
             Widen(std::max(segment.x1, segment.x2), 2),  Widen(std::max(segment.y1, segment.y2), 2),
             Widen(PixelFloor(z), -1),                    Widen(PixelCeil(z), 1)};
}

bool BroadBoxesMeet(const Box& a, const Box& b) { return IntersectRectRect(a, b); }

ShapePlacement ActorShapePlacement(const Actor& a) {
  // The x rotation is always passed as 0; the y rotation and the heading come from the actor.
  return ShapePlacement{a.x, a.y, a.z, 0.0f, a.rotationY, a.heading, a.scaleX, a.scaleY, a.scaleZ};
}

void MarkBroadPhaseDirty(Map& map) {
  map.broadPhase.dirty = true;
  // The noted list is dropped because the full pass at the next sync covers those actors.
  ForgetNotedMoves(map.broadPhase);
}

void SetBroadPhaseMovesNoted(Map& map, bool noted) {
  map.broadPhase.movesNoted = noted;
  MarkBroadPhaseDirty(map);
}

void SetBroadPhaseTurnActor(Map& map, std::int32_t actor) { map.broadPhase.turnActor = actor; }

void MarkEveryBroadPhaseDirty() {
  // The loop starts at index -1, so the map stored there is marked too.
  for (std::int32_t m = -1; m <= gameData.maps.LastIndex(); ++m) MarkBroadPhaseDirty(gameData.maps[m]);
}

void NoteActorMoved(Map& map, std::int32_t actor) {
  MapBroadPhase& bp = map.broadPhase;
  // A dirty map needs no notes, because its next sync re-checks everything.
  if (bp.dirty || actor < 0) return;
  const std::size_t index = static_cast<std::size_t>(actor);
  // A character that is not (yet) in the list has no box to place again:
  // the whole map is re-checked, as after any change of the list.
  if (index >= map.actors.size()) {
    MarkBroadPhaseDirty(map);
    return;
  }
  // The flag array grows only when the actor list has grown.
  if (bp.actorNoted.size() < map.actors.size()) bp.actorNoted.resize(map.actors.size(), 0);
  // Listed once however often it moves before the next query.
  if (bp.actorNoted[index] != 0) return;
  bp.actorNoted[index] = 1;
  bp.movedActors.push_back(actor);
}

void NoteActorIfMoved(Map& map, std::int32_t actor) {
  const MapBroadPhase& bp = map.broadPhase;
  if (bp.dirty || Noted(bp, actor)) return;
  const BroadPhaseList& list = bp.lists[kBroadActors];
  if (actor >= 0 && static_cast<std::size_t>(actor) < map.actors.size() &&
      list.objects.size() == map.actors.size()) {
    const BroadPhaseObject& listed = list.objects[static_cast<std::size_t>(actor)];
    const Actor& a = map.actors[static_cast<std::size_t>(actor)];
    // An actor whose cached placement and shape still match is not noted. When the listed count
    // differs from the actor count, the actor is noted anyway.
    if (listed.cached && SamePlacement(listed.placement, ActorShapePlacement(a)) &&
        listed.shape == a.collisionShape)
      return;
  }
  NoteActorMoved(map, actor);
}

const std::vector<std::int32_t>& BroadPhaseCandidates(Map& map, BroadPhaseKind kind, const Box& box) {
  Sync(map);
  MapBroadPhase& bp = map.broadPhase;
  BroadPhaseList& list = bp.lists[kind];
  list.candidates.clear();
  // When the stamp wraps to 0, every seen mark is cleared and counting restarts at 1, so old marks
  // cannot match.
  if (++list.stamp == 0) {
    std::fill(list.seen.begin(), list.seen.end(), 0u);
    list.stamp = 1;
  }
  const std::int32_t c0 = CellOf(box.left, bp.columns), c1 = CellOf(box.right, bp.columns);
  const std::int32_t r0 = CellOf(box.top, bp.rows), r1 = CellOf(box.bottom, bp.rows);
  for (std::int32_t r = r0; r <= r1; ++r)
    for (std::int32_t c = c0; c <= c1; ++c)
      for (std::int32_t index : list.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(bp.columns) +
                                           static_cast<std::size_t>(c)]) {
        std::uint32_t& seen = list.seen[static_cast<std::size_t>(index)];
        // An object listed in several of the visited cells is collected only once per query.
        if (seen == list.stamp) continue;
        seen = list.stamp;
        list.candidates.push_back(index);
      }
  // A candidate that changed unnoticed is re-placed before its box is read.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < list.candidates.size(); ++k) {
    const std::int32_t index = list.candidates[k];
    // Refresh may move the object to other cells. Only candidates whose refreshed box truly meets
    // the query box are kept.
    Refresh(map, kind, index);
    if (BroadBoxesMeet(list.objects[static_cast<std::size_t>(index)].box, box)) list.candidates[kept++] = index;
  }
  list.candidates.resize(kept);
  // Sorting keeps the results in index order whatever the order of the cells and the swaps.
  std::sort(list.candidates.begin(), list.candidates.end());
  return list.candidates;
}

std::vector<std::int32_t> BroadPhaseCandidatesAfter(Map& map, BroadPhaseKind kind, const Box& box,
                                                    std::int32_t after) {
  std::vector<std::int32_t> out;
  if (!BroadPhaseInUse(map)) {
    const auto count = static_cast<std::int32_t>(CountOf(map, kind));
    // Brute-force path: every index after the given one, with negative values starting at 0.
    for (std::int32_t i = std::max(after + 1, 0); i < count; ++i) out.push_back(i);
    return out;
  }
  for (std::int32_t index : BroadPhaseCandidates(map, kind, box))
    if (index > after) out.push_back(index);
  return out;
}

// The index must lie within the kind's list. The returned reference points into the list's cached
// objects.
const Box& BroadPhaseBox(Map& map, BroadPhaseKind kind, std::int32_t index) {
  Sync(map);
  Refresh(map, kind, index);
  return map.broadPhase.lists[kind].objects[static_cast<std::size_t>(index)].box;
}

}  // namespace kiv
