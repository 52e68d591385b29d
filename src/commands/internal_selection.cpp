/*
 * Maps identifier codes to handler functions through a table indexed by code. The table is built
 * once, on the first lookup, from the named list of each command family. Each name is turned into
 * its fixed code, and an error is raised if a name lies outside the dispatched range or is listed
 * twice. A second table flags the codes of the constructor, text, math, geometry and colour
 * families, which the executor runs without suspending broad-phase trust. Lookups outside 1 to 679
 * answer nullptr or false.
 */
#include "commands/internal_selection.h"

#include <array>
#include <string>

#include "core/error.h"
#include "data/fixed_identifiers.h"
#include "script/script_value.h"

namespace kiv {

namespace {

// The executor's table covers codes 1 to 679; later codes take the fall-back block.
constexpr std::int32_t kLastDispatchedCode = 679;

using Selection = std::array<InternalHandler, kLastDispatchedCode + 1>;

// Both 0 and codes past 679 are rejected: index 0 is never dispatched, and larger codes would fall
// outside both arrays.
std::int32_t FixedCode(std::string_view name) {
  const std::int32_t code = FixedIdentifierCode(name);
  if (code == 0 || code > kLastDispatchedCode) {
    RaiseError(kErrData, "Internal command \"" + std::string(name) + "\" is not a dispatched identifier.");
  }
  return code;
}

const Selection& BuiltSelection() {
  static const Selection selection = [] {
    Selection table{};
    for (const auto family : {ConstructorCommands(), FlowCommands(), CollectionCommands(), TableCommands(),
                               MainCommands(), MessageBoxCommands(), CursorCommands(), InnLoadingCommands(),
                               MusicCommands(), SoundCommands(), ScreenCommands(), ShopCommands(),
                               StructureFunctions(), TextFunctions(), MathFunctions(), GeometryFunctions(),
                               ColourFunctions(), TriggerMemoryFunctions(), MainIdentifiers()}) {
      for (const InternalCommand& command : family) {
        InternalHandler& slot = table[static_cast<std::size_t>(FixedCode(command.name))];
        // A second handler for the same code would silently replace the first. This check turns
        // that into an error while the table is being built.
        if (slot != nullptr) {
          RaiseError(kErrData, "Internal command \"" + std::string(command.name) + "\" is listed twice.");
        }
        slot = command.handler;
      }
    }
    return table;
  }();
  return selection;
}

// The codes of the families that only find or compute: the constructors name
// an object (a map they load marks itself for the broad phase) and the
// functions answer from their arguments; none places or removes anything.
const std::array<bool, kLastDispatchedCode + 1>& BuiltComputing() {
  // Uses the same FixedCode mapping as the handler table, so a flagged code refers to the same
  // slot there.
  static const std::array<bool, kLastDispatchedCode + 1> computing = [] {
    std::array<bool, kLastDispatchedCode + 1> table{};
    for (const auto family :
         {ConstructorCommands(), TextFunctions(), MathFunctions(), GeometryFunctions(), ColourFunctions()}) {
      for (const InternalCommand& command : family) table[static_cast<std::size_t>(FixedCode(command.name))] = true;
    }
    return table;
  }();
  return computing;
}

}  // namespace

// The range check comes before indexing, so codes that are 0, negative or past 679 count as
// possibly placing something.
bool PlacesNothing(std::int32_t code) {
  if (code < 1 || code > kLastDispatchedCode) return false;
  return BuiltComputing()[static_cast<std::size_t>(code)];
}

InternalHandler InternalHandlerFor(std::int32_t code) {
  if (code < 1 || code > kLastDispatchedCode) return nullptr;
  return BuiltSelection()[static_cast<std::size_t>(code)];
}

// Codes are listed in ascending order, each with the single kind kObjectNone.
std::vector<ServedIdentifier> InternalExecutorServes() {
  std::vector<ServedIdentifier> served;
  const Selection& selection = BuiltSelection();
  for (std::int32_t code = 1; code <= kLastDispatchedCode; ++code) {
    if (selection[static_cast<std::size_t>(code)] != nullptr) served.push_back({code, {kObjectNone}});
  }
  return served;
}

}  // namespace kiv
