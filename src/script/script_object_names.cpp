/*
 * Prepares script names for matching and strips the kind prefix from scripting IDs.
 * ScriptPrepareName records whether loose matching is on and holds the argument trimmed and
 * lowered when it is. ScriptLooseNameEquals compares a stored name with a name already prepared
 * that way. ScriptParseScriptingId returns the text after the prefix of the given object kind, or
 * raises a data error naming the expected prefix.
 */
#include "script/script_object_names.h"

#include "core/error.h"
#include "core/number_text.h"
#include "core/text_encoding.h"
#include "platform/os/letter_case.h"
#include "script/call_frame.h"
#include "script/project_options.h"
#include "script/script_text.h"
#include "script/script_value.h"

namespace kiv {

namespace {

// The system trigger that area damage runs for each character it hits; its
// scripts may name a vehicle where a character is expected.
constexpr std::int32_t kAreaDamageSystemTrigger = 2;

bool InAreaDamageTrigger() {
  // A callTop below 0 means no frame is running, and it is checked before TopFrame is read.
  if (scriptEngine.callTop < 0) return false;
  const CallFrame& frame = TopFrame();
  return frame.ownerKind == kOwnerSystem && frame.ownerIndex == kAreaDamageSystemTrigger;
}

[[noreturn]] void RaiseUnidentified(std::u16string_view name, const char* what, const char* prefix) {
  RaiseError(kErrData, u"Cannot identify \"" + std::u16string(name) + u"\" as " + AnsiToUtf16(what) +
                           u", since the scripting ID does not begin with '" + AnsiToUtf16(prefix) + u"'.");
}

}  // namespace

ScriptSearchName ScriptPrepareName(std::u16string_view argument) {
  ScriptSearchName name;
  name.loose = ScriptLooseNameMatching();
  name.text = name.loose ? TrimLowered(argument) : std::u16string(argument);
  return name;
}

bool ScriptLooseNameEquals(std::u16string_view stored, std::u16string_view prepared) {
  // Only spaces are trimmed. A stored name made only of spaces equals only an empty prepared name.
  const std::size_t first = stored.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return prepared.empty();
  const std::size_t last = stored.find_last_not_of(u' ');
  // For stored "  Gate ", first is 2 and last is 5, so the length is 5 - 2 + 1 = 4 and "Gate" is
  // compared with the prepared name ignoring case.
  return os::EqualIgnoringCase(stored.substr(first, last - first + 1), prepared);
}

std::u16string ScriptParseScriptingId(std::u16string_view name, std::int32_t kind) {
  if (name.empty()) return std::u16string();
  const std::u16string trimmed = TrimBlanks(name);
  switch (kind) {
    case kObjectCharacter:
      // The offsets are the prefix lengths: "character " is 10, "vehicle " is 8, and "turret " and
      // "effect " are 7 each.
      if (StartsWithText(trimmed, u"character ")) return TextFrom(trimmed, 10);
      // A vehicle ID stands in for a character only inside the area damage system trigger.
      if (StartsWithText(trimmed, u"vehicle ") && InAreaDamageTrigger()) return TextFrom(trimmed, 8);
      RaiseUnidentified(name, "a character", "Character ");
    case kObjectVehicle:
      if (StartsWithText(trimmed, u"vehicle ")) return TextFrom(trimmed, 8);
      RaiseUnidentified(name, "a vehicle", "Vehicle ");
    case kObjectTurret:
      if (StartsWithText(trimmed, u"turret ")) return TextFrom(trimmed, 7);
      RaiseUnidentified(name, "a turret", "Turret ");
    case kObjectEffect:
      if (StartsWithText(trimmed, u"effect ")) return TextFrom(trimmed, 7);
      RaiseUnidentified(name, "an effect", "Effect ");
    case kObjectActor:
    case kObjectSprite:
      // Actors and sprites take no prefix: the trimmed text is used under loose matching, and the
      // name as given otherwise.
      return ScriptLooseNameMatching() ? trimmed : std::u16string(name);
    default:
      RaiseError(kErrData, u"Cannot identify \"" + std::u16string(name) + u"\".");
  }
}

}  // namespace kiv
