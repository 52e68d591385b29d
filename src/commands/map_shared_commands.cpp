// Identifiers that maps and interfaces share: their variables, file name and
// title.
#include "commands/map_command_table.h"
#include "commands/object_executor.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

// Looks up the property whose interned symbol matches the first argument; the first match is
// written from call.value on assignment or answered on a read. If no property matches, the loop
// ends and an object message is raised naming the map's file name and the missing variable.
void Variable(InternalCall& call, std::int32_t map) {
  const std::u16string name = call.ArgumentText(0);
  const std::int32_t symbol = SymbolIntern(name);
  for (ScriptVariable& variable : gameData.maps[map].properties) {
    if (variable.symbol != symbol) continue;
    if (call.Assigning()) {
      variable.value = call.value;
    } else {
      call.Answer(variable.value);
    }
    return;
  }
  RaiseObjectMessage(u"Map/interface (\"" + gameData.maps[map].fileName + u"\") variable \"" +
                     std::u16string(name) + u"\" does not exist.");
}

// Assignment converts the assigned value to text and stores it in the referenced string; a read
// answers that string as a Text value.
void TextProperty(InternalCall& call, std::u16string& text) {
  if (call.Assigning()) {
    text = VarToText(call.value);
  } else {
    call.Answer(Variant::Text(text));
  }
}

// Name reads or writes the map's file name, which is also the name Variable's error message shows.
void Name(InternalCall& call, std::int32_t map) { TextProperty(call, gameData.maps[map].fileName); }
void Title(InternalCall& call, std::int32_t map) { TextProperty(call, gameData.maps[map].displayName); }

constexpr MapCommand kShared[] = {
    {"Variable", Variable},
    {"Name", Name},
    {"Title", Title},
};

}  // namespace

// Exposes the three shared identifiers as a span over the constant table.
std::span<const MapCommand> MapSharedCommands() { return kShared; }

}  // namespace kiv
