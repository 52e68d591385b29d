/*
 * Builds a table for each object kind that maps fixed-identifier codes to command handlers, and
 * runs a call through the handler for its code. Codes that the table leaves empty are reported as
 * not run.
 */
#include "commands/object_kind_commands.h"

#include <string_view>

#include "core/error.h"
#include "core/text_encoding.h"
#include "data/fixed_identifiers.h"

namespace kiv {

std::int32_t ObjectCommandCode(std::string_view name) {
  const std::int32_t code = FixedIdentifierCode(name);
  // Code 0 means the name is not a fixed identifier.
  if (code == 0) RaiseError(kErrData, "Object command \"" + std::string(name) + "\" is not a fixed identifier.");
  return code;
}

// Codes 1 to kFixedIdentifierCount index the vector directly, so slot 0 is never filled. A name
// listed twice raises an error instead of replacing the first handler.
ObjectCommandTable::ObjectCommandTable(std::span<const InternalCommand> commands)
    : handlers_(static_cast<std::size_t>(kFixedIdentifierCount) + 1, nullptr) {
  for (const InternalCommand& command : commands) {
    InternalHandler& slot = handlers_[static_cast<std::size_t>(ObjectCommandCode(command.name))];
    if (slot != nullptr) RaiseError(kErrData, "Object command \"" + std::string(command.name) + "\" is listed twice.");
    slot = command.handler;
  }
}

InternalHandler ObjectCommandTable::For(std::int32_t code) const {
  // An out-of-range code returns nullptr instead of indexing past the vector.
  if (code < 1 || code > kFixedIdentifierCount) return nullptr;
  return handlers_[static_cast<std::size_t>(code)];
}

bool ObjectCommandTable::Run(InternalCall& call) const {
  const InternalHandler handler = For(call.code);
  // Returns false so the caller can tell that nothing ran.
  if (handler == nullptr) return false;
  handler(call);
  return true;
}

void RaiseObjectError(const std::u16string& text) { RaiseObjectMessage(text); }

}  // namespace kiv
