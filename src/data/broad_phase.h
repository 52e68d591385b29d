#pragma once
// The collision broad phase of a map. Every character, zone, door, pick-up
// and map shape keeps its box, computed when it was last placed, and is listed
// in the 128-pixel columns of the map that its box reaches. A query returns
// the objects whose boxes meet a box, in index order, so exact tests run on
// them in the order a loop over the whole list would and give the same hits.
//
// Boxes are widened by one pixel, so that boxes that do not meet prove that
// the shapes inside do not overlap whatever the rounding of the box.
//
// A stale box is found again in four ways: a character that moves is noted
// (NoteActorMoved); the character whose turn runs is re-checked before every
// query; a map marked dirty (after loads, removals, script commands) re-checks
// every object before its next query; and every candidate of a query is
// re-checked before it is returned.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/record_codecs.h"
#include "data/broad_phase_grid.h"
#include "data/map_record.h"
#include "mathkiv/placement.h"

namespace kiv {

// On (the default), the collision tests look only at the objects the broad
// phase lists near them and reject by box before each exact test; off, they
// test every object of every list, the reference the broad phase must match.
extern bool useBroadPhase;

// The box of the placed shape widened by one pixel on every side.
Box BroadBoxOf(const CollisionShape& shape, const ShapePlacement& placement);

// The same from the shape's box (GetCollisionRect's, kRectPlaced).
Box BroadBoxOfRect(const Box& box);

// The widened box of a line test's segment at its height (the pixel layer at height + 0.5).
Box BroadBoxOfSegment(const LineSegment& segment, float height);

// Widened boxes that share no space cannot hold shapes that overlap.
bool BroadBoxesMeet(const Box& a, const Box& b);

// The placement at which the tests place a character's collision shape.
ShapePlacement ActorShapePlacement(const Actor& a);

// Every object is re-checked before the next query.
void MarkBroadPhaseDirty(Map& map);

// While on, every move of a character is noted and queries trust the boxes
// between notes. Off (the default), the collision tests loop over every
// object instead (BroadPhaseInUse): code outside the Character System's pass
// places objects without notes, and re-checking every box before each query
// would cost more than the loop. Either way the map is re-checked once.
void SetBroadPhaseMovesNoted(Map& map, bool noted);

// A trust scope: code that runs collision tests outside the Character
// System's pass (a script's run, the projectiles' flight) while nothing else
// places objects. On opening, every box is re-checked once before the next
// query; from then on the boxes are trusted until something that may place
// objects without a note ends the trust (BroadPhaseTrustBroken). Scopes nest.
class BroadPhaseTrustScope {
 public:
  BroadPhaseTrustScope();
  ~BroadPhaseTrustScope();
  BroadPhaseTrustScope(const BroadPhaseTrustScope&) = delete;
  BroadPhaseTrustScope& operator=(const BroadPhaseTrustScope&) = delete;
};

// Withholds the trust of the open scopes while it lives: for world operations
// (a script command that may move, add or remove objects) that place objects
// without notes and may test collisions between their own moves. The trust
// is broken on entry and again on leaving, and every map re-checks every
// object before its next query, as before the operation.
class BroadPhaseTrustSuspended {
 public:
  BroadPhaseTrustSuspended();
  ~BroadPhaseTrustSuspended();
  BroadPhaseTrustSuspended(const BroadPhaseTrustSuspended&) = delete;
  BroadPhaseTrustSuspended& operator=(const BroadPhaseTrustSuspended&) = delete;

 private:
  std::int32_t keptDepth_;
};

// Something may have placed objects without a note: every map re-checks every
// object before its next query, in or out of a trust scope.
void BroadPhaseTrustBroken();

// True inside a trust scope that no suspension withholds.
bool BroadPhaseTrusted();

// True when the collision tests of the map use the broad phase: switched on,
// and with moves noted or inside a trust scope.
bool BroadPhaseInUse(const Map& map);

// For tests: the objects whose listed boxes no longer match where they are,
// although the map is neither dirty nor has them noted (a move nobody told
// the broad phase of). Empty when every later query is sound.
std::vector<std::pair<BroadPhaseKind, std::int32_t>> BroadPhaseUnnotedChanges(const Map& map);

// A character whose position, turn, scale or shape changed: placed again
// before the next query, however many were noted since the last.
void NoteActorMoved(Map& map, std::int32_t actor);

// The same, only when the character's placement or shape differs from what
// its listed box was computed from: for callers that may or may not have
// placed it, as a script's property call, which mostly reads.
void NoteActorIfMoved(Map& map, std::int32_t actor);

// The character whose turn runs (-1: none); while moves are noted it is
// re-checked before every query whether its moves were noted or not.
void SetBroadPhaseTurnActor(Map& map, std::int32_t actor);

// Every map re-checks every object before its next query: after anything
// that may have placed objects without a note, as a script command.
void MarkEveryBroadPhaseDirty();

// The objects of the kind whose boxes meet box, ascending. The list is valid
// until the next query of the same kind on the map.
const std::vector<std::int32_t>& BroadPhaseCandidates(Map& map, BroadPhaseKind kind, const Box& box);

// The same, with an index above after, as a list of its own that later
// queries leave alone: for loops whose bodies run scripts, which query again
// from the index they reached. With the broad phase not in use, every such object.
std::vector<std::int32_t> BroadPhaseCandidatesAfter(Map& map, BroadPhaseKind kind, const Box& box,
                                                    std::int32_t after);

// The widened box of one object, brought up to date first.
const Box& BroadPhaseBox(Map& map, BroadPhaseKind kind, std::int32_t index);

}  // namespace kiv
