/*
 * Builds the scripts section of the dump from the script globals: variables as text keyed by
 * symbol name, switches as booleans, collections as arrays of text, tables with their size and
 * cells, the count of registered scripts and the error log's text. CaptureScripts builds that
 * object into a file-level value and ScriptsDump returns a copy of it, so ScriptsDump gives an
 * empty object until CaptureScripts has run, and each capture replaces the one before.
 */
#include "kivplay_dump_scripts.h"

#include <algorithm>
#include <string>

#include "core/folders.h"
#include "core/log.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/script_record.h"
#include "script/script_globals.h"
#include "script/script_value_ops.h"

namespace kivplay {

namespace {

using nlohmann::json;

std::string Name(std::int32_t symbol) { return kiv::Utf16ToUtf8(kiv::SymbolName(symbol)); }
std::string Text(const kiv::Variant& value) { return kiv::Utf16ToUtf8(kiv::VarToTextLenient(value)); }

// The json library's dump throws type_error on an invalid UTF-8 sequence, so a string that dumps
// without throwing is taken as UTF-8.
bool IsUtf8(const std::string& text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

// "ERROR.LOG" as UTF-8. The player writes it in UTF-8; a line that is not
// UTF-8 (written by an older player in Windows-1252) is converted from that.
std::string ErrorLogText() {
  const std::string path = kiv::JoinPath(kiv::GetUserGameFolder(), "ERROR.LOG");
  if (!kiv::FileExists(path)) return "";
  const kiv::ByteList bytes = kiv::ReadFileBytes(path);
  const std::string raw(bytes.begin(), bytes.end());
  std::string text;
  for (std::size_t start = 0; start < raw.size();) {
    // The min turns npos on a last line that has no newline into the final byte, so "ab\ncd"
    // splits into "ab\n" and "cd". Each line keeps its newline and is checked on its own, so a log
    // that mixes UTF-8 and Windows-1252 lines converts line by line.
    const std::size_t end = std::min(raw.find('\n', start), raw.size() - 1) + 1;
    const std::string line = raw.substr(start, end - start);
    text += IsUtf8(line) ? line : kiv::AnsiToUtf8(line);
    start = end;
  }
  return text;
}

json captured = json::object();

}  // namespace

void CaptureScripts() {
  json variables = json::object();
  for (const kiv::ScriptVariable& variable : kiv::scriptGlobals.variables) variables[Name(variable.symbol)] = Text(variable.value);
  json switches = json::object();
  for (const kiv::GlobalSwitch& s : kiv::scriptGlobals.switches) switches[Name(s.symbol)] = s.state != 0;
  json collections = json::object();
  for (const kiv::ScriptCollection& collection : kiv::scriptGlobals.collections) {
    json elements = json::array();
    for (const kiv::Variant& element : collection.elements) elements.push_back(Text(element));
    collections[Name(collection.symbol)] = elements;
  }
  json tables = json::object();
  for (const kiv::ScriptTable3& table : kiv::scriptGlobals.tables) {
    json cells = json::array();
    for (const kiv::Variant& cell : table.cells) cells.push_back(Text(cell));
    // Each axis size is its last index plus one, so a table whose last X, Y and Z are 2, 0 and 4
    // is reported as [3, 1, 5].
    tables[Name(table.symbol)] = {{"size", {table.lastX + 1, table.lastY + 1, table.lastZ + 1}}, {"cells", cells}};
  }
  captured = {{"variables", variables},
              {"switches", switches},
              {"collections", collections},
              {"tables", tables},
              {"registered", kiv::scriptTable.scripts.size()},
              {"errorLog", ErrorLogText()}};
}

json ScriptsDump() { return captured; }

}  // namespace kivplay
