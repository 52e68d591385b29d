/*
 * Keeps the live colours of fields in step with their state, passes states down the parent tree,
 * places fields for the current screen and builds per-cell light constants. Each colour kind has
 * five entries: SetFieldStateDefaults fills entries 1 to 4 from the style presets, and
 * CopyStateToLive copies the current state's entry into entry 0. The ApplyFieldState functions set
 * children's states to their parent's and refresh their live colours and applied selectable flags.
 * ApplyLayoutToField and RescaleFieldToScreen are alternative ways of placing a field.
 */
#include "data/field_state.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/math_util.h"
#include "data/game_data.h"
#include "data/map_object_settings.h"

namespace kiv {

namespace {

constexpr std::int32_t kAnchorLeft = 1;
constexpr std::int32_t kAnchorTop = 2;
constexpr std::int32_t kAnchorRight = 4;
constexpr std::int32_t kAnchorBottom = 8;
constexpr std::int32_t kAnchorScale = 0x20;

// Style 5 keeps its live values. Otherwise state s copies entry s + 1, so kFieldDisabled (3) reads
// entry 4; a state of 4 or more changes nothing.
void CopyStateToLive(Field& field) {
  if (field.style == 5) return;
  const std::size_t state = static_cast<std::size_t>(field.state) + 1;
  if (state >= kFieldStateCount) return;
  field.colorsA[0] = field.colorsA[state];
  field.colorsB[0] = field.colorsB[state];
  field.colorsC[0] = field.colorsC[state];
}

// One axis of the rescale: position and size from design extent d to current extent w.
void RescaleAxis(float& position, float& size, double d, double w, std::int32_t flags, std::int32_t nearFlag,
                 std::int32_t farFlag, bool keepSize) {
  if (d == w) return;
  double p = position;
  if (d != 0.0) {
    const bool scale = (flags & kAnchorScale) != 0;
    // A field anchored at both ends scales its position, and its size unless KeepSize, by w / d.
    if ((flags & nearFlag) != 0 && (flags & farFlag) != 0) {
      p = p / d * w;
      if (!keepSize) size = static_cast<float>(static_cast<double>(size) * w / d);
    } else if ((flags & farFlag) != 0) {
      // Example: with d 640, w 800 and only the far anchor, position 100 moves to 260.
      p = scale ? p / d * w : p + w - d;
    } else if ((flags & nearFlag) == 0) {
      // With no anchor, the field takes half the change: 100 becomes 100 + (800 - 640) / 2 = 180,
      // with the half truncated.
      p = p + static_cast<double>(static_cast<std::int64_t>(w - d) / 2);
    } else if (scale) {
      p = p / d * w;
    }
  }
  // The position is rounded, then snapped to a multiple of 8, so 260 becomes 256 and 180 becomes
  // 176. A zero design extent only snaps.
  position = static_cast<float>(8 * (RoundToLong(p) / 8));
}

}  // namespace

void SetFieldStateDefaults(Field& field) {
  const FieldStylePresets& presets = mapObjectSettings.stylePresets;
  // Entries 1 to 4 get the presets for states 0 to 3. A style outside 1 to 4 returns at once and
  // leaves the entries as read.
  for (std::size_t state = 0; state < 4; ++state) {
    const std::size_t entry = state + 1;
    switch (field.style) {
      case 1:
      case 2: {
        const std::uint32_t value = field.style == 1 ? presets.style1 : presets.style2;
        field.colorsA[entry] = value;
        field.colorsB[entry] = value;
        field.colorsC[entry] = 0;
        break;
      }
      case 3:
        field.colorsA[entry] = presets.style3A[state];
        field.colorsB[entry] = presets.style3B[state];
        field.colorsC[entry] = presets.style3C;
        break;
      case 4: {
        // States 0 and 1 share the first preset; states 2 and 3 take the second and third.
        const std::uint32_t value = presets.style4[state <= 1 ? 0 : state - 1];
        field.colorsA[entry] = value;
        field.colorsB[entry] = value;
        field.colorsC[entry] = 0;
        break;
      }
      default:
        return;
    }
  }
}

namespace {

// Every field of the list, as candidate children of any field.
struct AllFields {
  std::size_t count;
  std::size_t size() const { return count; }
  // Candidate k is field k, so each step of a walk scans the whole list.
  std::int32_t operator[](std::size_t k) const { return static_cast<std::int32_t>(k); }
};

// ApplyFieldState over the candidates that candidatesOf(field) gives for each
// field, in ascending order; a candidate counts when its parent is the field.
template <typename CandidatesOf>
void ApplyFieldStateOver(Map& map, std::int32_t f, CandidatesOf candidatesOf) {
  if (f < 0 || f >= static_cast<std::int32_t>(map.fields.size())) return;
  // Depth-first over the tree of child fields, with an explicit stack so that
  // a long chain of fields cannot exhaust the call stack. A child is visited
  // only when its state differs, so a cycle of parents ends.
  using Candidates = decltype(candidatesOf(f));
  struct Frame {
    std::int32_t field;
    Candidates candidates;
    std::size_t next;
  };
  std::vector<Frame> stack;
  auto enter = [&](std::int32_t index) {
    Field& field = map.fields[static_cast<std::size_t>(index)];
    CopyStateToLive(field);
    field.appliedSelectable = field.selectable;
    stack.push_back({index, candidatesOf(index), 0});
  };
  enter(f);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const Field& parent = map.fields[static_cast<std::size_t>(frame.field)];
    bool descended = false;
    while (frame.next < frame.candidates.size()) {
      const auto g = static_cast<std::size_t>(frame.candidates[frame.next++]);
      Field& child = map.fields[g];
      // A candidate whose parent link names another field is skipped, which also drops stale
      // snapshot candidates whose link was cleared.
      if (child.parent != frame.field || child.state == parent.state) continue;
      child.state = parent.state;
      // enter may reallocate the stack and leave frame dangling, so the loop breaks right after it
      // and the next pass takes stack.back() afresh.
      enter(static_cast<std::int32_t>(g));
      descended = true;
      break;
    }
    if (descended) continue;
    // Leaving a child: it takes its parent's selectable flag as applied.
    const std::int32_t done = frame.field;
    stack.pop_back();
    if (!stack.empty()) {
      // A finished child's applied flag is replaced with its parent's selectable flag.
      map.fields[static_cast<std::size_t>(done)].appliedSelectable =
          map.fields[static_cast<std::size_t>(stack.back().field)].selectable;
    }
  }
}

}  // namespace

void ApplyFieldState(Map& map, std::int32_t f) {
  const AllFields all{map.fields.size()};
  ApplyFieldStateOver(map, f, [all](std::int32_t) { return all; });
}

void ApplyFieldState(Map& map, std::int32_t f, const FieldChildIndex& children) {
  ApplyFieldStateOver(map, f, [&children](std::int32_t field) { return children.Candidates(field); });
}

// Only the listed children are set, with no walk below them, and their parent links are not
// checked.
void ApplyFieldStateToFamily(Map& map, std::int32_t f, const std::vector<std::int32_t>& children) {
  if (f < 0 || f >= static_cast<std::int32_t>(map.fields.size())) return;
  Field& parent = map.fields[static_cast<std::size_t>(f)];
  CopyStateToLive(parent);
  parent.appliedSelectable = parent.selectable;
  for (std::int32_t c : children) {
    if (c < 0 || c >= static_cast<std::int32_t>(map.fields.size())) continue;
    Field& child = map.fields[static_cast<std::size_t>(c)];
    if (child.state == parent.state) continue;
    child.state = parent.state;
    CopyStateToLive(child);
    // Entered and left at once: it ends with its parent's selectable flag.
    child.appliedSelectable = parent.selectable;
  }
}

bool ApplyLayoutToField(Map& map, std::int32_t f, std::int32_t k) {
  if (k < 0 || k >= static_cast<std::int32_t>(map.screenLayouts.size())) return false;
  if (f < 0 || f >= static_cast<std::int32_t>(map.fields.size())) return false;
  for (const FieldPlacement& placement : map.screenLayouts[static_cast<std::size_t>(k)].placements) {
    // The first placement whose first value is this field's index wins. Values 1 to 4 give x, y,
    // width and height, and value 5 is kept.
    if (placement.values[0] != f) continue;
    Field& field = map.fields[static_cast<std::size_t>(f)];
    field.x = static_cast<float>(placement.values[1]);
    field.y = static_cast<float>(placement.values[2]);
    field.width = static_cast<float>(placement.values[3]);
    field.height = static_cast<float>(placement.values[4]);
    field.placementValue = placement.values[5];
    return true;
  }
  return false;
}

void RescaleFieldToScreen(Map& map, std::int32_t f) {
  if (f < 0 || f >= static_cast<std::int32_t>(map.fields.size())) return;
  // The game video size is used unless a valid screen layout is chosen.
  double currentWidth = dataSettings.gameVideoWidth;
  double currentHeight = dataSettings.gameVideoHeight;
  if (map.chosenScreenLayout >= 0 && map.chosenScreenLayout < static_cast<std::int32_t>(map.screenLayouts.size())) {
    const ScreenLayout& layout = map.screenLayouts[static_cast<std::size_t>(map.chosenScreenLayout)];
    currentWidth = layout.width;
    currentHeight = layout.height;
  }
  Field& field = map.fields[static_cast<std::size_t>(f)];
  RescaleAxis(field.x, field.width, map.designWidth, currentWidth, field.anchorFlags, kAnchorLeft, kAnchorRight,
              field.KeepSize());
  RescaleAxis(field.y, field.height, map.designHeight, currentHeight, field.anchorFlags, kAnchorTop,
              kAnchorBottom, field.KeepSize());
}

std::array<CellLight, 4> EnableCellLights(Map& map, const std::array<std::int32_t, 4>& cellLights,
                                          float worldScale) {
  std::array<CellLight, 4> result;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::int32_t index = cellLights[i];
    // A slot whose index is outside the light list, whose radius is 0 or less, or whose world
    // scale is zero keeps its default CellLight.
    if (index < 0 || index >= static_cast<std::int32_t>(map.lights.size())) continue;
    Light& light = map.lights[static_cast<std::size_t>(index)];
    // A light that reaches nowhere lights nothing (and has no finite falloff).
    if (light.radius <= 0 || worldScale == 0.0f) continue;
    CellLight& cell = result[i];
    cell.enabled = true;
    cell.x = light.x;
    cell.y = light.y;
    cell.z = light.z;
    const float intensity = light.currentIntensity;
    cell.diffuse = {light.red / 255.0f * intensity, light.green / 255.0f * intensity,
                    light.blue / 255.0f * intensity};
    cell.range = static_cast<float>(light.radius);
    const float scaledRadius = worldScale * static_cast<float>(light.radius);
    // The falloff is also written into the map's light. Example: scale 0.5 and radius 200 give 1 /
    // (100 * 100) = 0.0001.
    light.shaderFalloff = 1.0f / (scaledRadius * scaledRadius);
    cell.vertexConstant = {worldScale * light.x, worldScale * light.y, worldScale * light.z, light.shaderFalloff};
    cell.pixelConstant = {cell.diffuse[0], cell.diffuse[1], cell.diffuse[2], 1.0f};
  }
  return result;
}

}  // namespace kiv
