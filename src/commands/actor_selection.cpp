/*
 * Maps fixed identifier codes to the actor property entries that serve them. The six property
 * families are gathered once into a table indexed by code, and building it checks that each name
 * is an actor identifier and is listed only once. ActorPropertyFor looks codes up in that table,
 * and ActorExecutorServes lists every code that has an entry together with the five actor object
 * kinds.
 */
#include "commands/actor_selection.h"

#include <array>
#include <string>

#include "core/error.h"
#include "data/fixed_identifiers.h"
#include "script/script_value.h"

namespace kiv {

namespace {

// The codes the actor executor may serve: one block of the fixed vocabulary,
// the vehicle-control block and three single names.
bool InActorRange(std::int32_t code) {
  // The accepted codes are the block 2 through 161, the block 396 through 407, and the single
  // codes 170, 411 and 610; any other code is refused by ActorCode.
  return (code >= 2 && code <= 161) || (code >= 396 && code <= 407) || code == 170 || code == 411 || code == 610;
}

std::int32_t ActorCode(std::string_view name) {
  const std::int32_t code = FixedIdentifierCode(name);
  // A code of 0 from FixedIdentifierCode means the name is unknown, and it is reported with the
  // same error as a known name outside the actor ranges.
  if (code == 0 || !InActorRange(code)) {
    RaiseError(kErrData, "Actor property \"" + std::string(name) + "\" is not an actor identifier.");
  }
  return code;
}

using Selection = std::array<const ActorProperty*, kFixedIdentifierCount + 1>;

const Selection& BuiltSelection() {
  // The table is built on the first call only, as a function-local static; if building raises an
  // error, the static stays unset and the next call tries again.
  static const Selection selection = [] {
    Selection table{};
    for (const auto family : {ActorIdentityProperties(), ActorPositionProperties(), ActorMotionProperties(),
                              ActorAppearanceProperties(), ActorItemProperties(), ActorStatisticProperties()}) {
      for (const ActorProperty& property : family) {
        // The table holds kFixedIdentifierCount + 1 slots so a code indexes it directly; slot 0 is
        // never filled, because ActorCode refuses code 0.
        const ActorProperty*& slot = table[static_cast<std::size_t>(ActorCode(property.name))];
        if (slot != nullptr) {
          RaiseError(kErrData, "Actor property \"" + std::string(property.name) + "\" is listed twice.");
        }
        slot = &property;
      }
    }
    return table;
  }();
  return selection;
}

}  // namespace

const ActorProperty* ActorPropertyFor(std::int32_t code) {
  // Codes outside 1 through kFixedIdentifierCount answer null without building the table.
  if (code < 1 || code > kFixedIdentifierCount) return nullptr;
  return BuiltSelection()[static_cast<std::size_t>(code)];
}

std::vector<ServedIdentifier> ActorExecutorServes() {
  std::vector<ServedIdentifier> served;
  for (std::int32_t code = 1; code <= kFixedIdentifierCount; ++code) {
    if (ActorPropertyFor(code) != nullptr) {
      // Every served code is offered for the same five object kinds.
      served.push_back({code, {kObjectActor, kObjectCharacter, kObjectVehicle, kObjectTurret, kObjectDynamic}});
    }
  }
  return served;
}

}  // namespace kiv
