/*
 * Builds a lookup from fixed-identifier code to map command handler. The constructor resolves each
 * listed name to its code once, and For then answers by direct index. A name that is not a fixed
 * identifier, or that appears twice, raises a data error while the table is built.
 */
#include "commands/map_command_table.h"

#include <string>

#include "core/error.h"
#include "data/fixed_identifiers.h"

namespace kiv {

namespace {

std::int32_t MapCommandCode(std::string_view name) {
  const std::int32_t code = FixedIdentifierCode(name);
  // FixedIdentifierCode gives 0 for an unknown name, so code 0 never reaches the handler vector.
  if (code == 0) RaiseError(kErrData, "Map command \"" + std::string(name) + "\" is not a fixed identifier.");
  return code;
}

}  // namespace

MapCommandTable::MapCommandTable(std::span<const MapCommand> commands)
    : handlers_(static_cast<std::size_t>(kFixedIdentifierCount) + 1, nullptr) {
  for (const MapCommand& command : commands) {
    MapHandler& slot = handlers_[static_cast<std::size_t>(MapCommandCode(command.name))];
    if (slot != nullptr) RaiseError(kErrData, "Map command \"" + std::string(command.name) + "\" is listed twice.");
    slot = command.handler;
  }
}

MapHandler MapCommandTable::For(std::int32_t code) const {
  // Valid codes run from 1 to kFixedIdentifierCount, and the vector has one more slot than the
  // count. Other codes, and any code with no listed command, give nullptr.
  if (code < 1 || code > kFixedIdentifierCount) return nullptr;
  return handlers_[static_cast<std::size_t>(code)];
}

}  // namespace kiv
