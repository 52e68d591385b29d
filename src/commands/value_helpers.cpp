/*
 * Supplies the value helpers declared in the header: axis reads and writes that follow the
 * whole-axis option, script equality built on the "=" operator, and the keys of the settings file.
 * Both setting calls cut section and key at the first NUL and refuse lone surrogates before
 * anything is turned into UTF-8. Saving also refuses a line break in the value and any names that
 * os::ProfileNamesReadBack rejects, before IniWriteString opens the file. Loading converts a found
 * value back from UTF-8 and returns the default otherwise.
 */
#include "commands/value_helpers.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "commands/internal_call.h"
#include "commands/number_arguments.h"
#include "core/error.h"
#include "core/folders.h"
#include "core/ini.h"
#include "core/math_util.h"
#include "core/text_encoding.h"
#include "platform/os/private_profile.h"
#include "script/project_options.h"
#include "script/script_operators.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

std::string SettingsPath() { return JoinPath(GetUserGameFolder(), "SETTINGS.INI"); }

// With no NUL, find gives npos and substr keeps the whole text.
std::u16string UpToNul(const std::u16string& text) { return text.substr(0, text.find(u'\0')); }

bool HasLineBreak(const std::u16string& text) { return text.find_first_of(u"\r\n") != std::u16string::npos; }

// A surrogate without its other half has no character to store: UTF-8 would
// write a stand-in that every other lone surrogate shares.
bool HasLoneSurrogate(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A high surrogate directly followed by a low one is a whole pair, and both units are skipped.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // Any other unit from 0xD800 to 0xDFFF is lone: a low surrogate with no high one before it,
      // or a high surrogate at the end or before a non-low unit.
      return true;
    }
  }
  return false;
}

// Both setting commands refuse such a name, and SaveSetting such a value: a
// lookup would otherwise find the key of the stand-in.
void RefuseLoneSurrogates(std::initializer_list<const std::u16string*> texts) {
  for (const std::u16string* text : texts) {
    if (!HasLoneSurrogate(*text)) continue;
    RaiseError(kErrData,
               "A setting cannot have half of a surrogate pair in its section, key or value: the settings file "
               "holds whole characters only.");
  }
}

}  // namespace

void AxisValueProperty(float& axis, ScriptValue& result, bool assign, const Variant& value) {
  const bool whole = ScriptWholeAxisValues();
  if (assign) {
    if (whole) {
      // In whole mode the value is clamped as a Long, so assigning 5 stores 1.0 and assigning -3
      // stores -1.0.
      axis = static_cast<float>(ClampLong(VarToLong(value), -1, 1));
    } else {
      axis = ClampSingle(VarToSingle(value), -1.0f, 1.0f);
    }
    return;
  }
  if (whole) {
    ScriptWriteResult(result, Variant::Long(static_cast<std::int32_t>(std::nearbyint(axis))));
  } else {
    ScriptWriteResult(result, Variant::Single(axis));
  }
}

bool ScriptValuesEqual(const Variant& a, const Variant& b) {
  // Null or an array on either side gives false before the operator is run.
  for (const Variant* value : {&a, &b}) {
    if (value->Type() == kVarNull || value->IsArray()) return false;
  }
  // The "=" operator's result is read as a Long, and any non-zero value counts as equal.
  return VarToLong(ScriptBinaryOperator(u'=', a, b)) != 0;
}

void ScriptSaveSetting(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
  const std::u16string s = UpToNul(section);
  const std::u16string k = UpToNul(key);
  const std::u16string v = UpToNul(value);
  RefuseLoneSurrogates({&s, &k, &v});
  const std::string utf8Section = Utf16ToUtf8(s);
  const std::string utf8Key = Utf16ToUtf8(k);
  // The value is checked only for line breaks; os::ProfileNamesReadBack decides for the section
  // and key.
  if (HasLineBreak(v) || !os::ProfileNamesReadBack(utf8Section, utf8Key)) {
    RaiseError(kErrData,
               "A setting cannot be saved where it cannot be read back: with a line break in its section, key or "
               "value, a blank at either end of its section or key, an \"=\" in its key, a \";\" or \"[\" at the "
               "start of its key or a \"]\" in its section.");
  }
  IniWriteString(SettingsPath(), utf8Section, utf8Key, Utf16ToUtf8(v));
}

std::u16string ScriptLoadSetting(const std::u16string& section, const std::u16string& key,
                                 const std::u16string& defaultText) {
  const std::u16string s = UpToNul(section);
  const std::u16string k = UpToNul(key);
  RefuseLoneSurrogates({&s, &k});
  const std::optional<std::string> value = IniFindString(SettingsPath(), Utf16ToUtf8(s), Utf16ToUtf8(k));
  // A found key is returned even when its text is empty; the default is used only when
  // IniFindString finds nothing.
  if (value) return Utf8ToUtf16(*value);
  // The default never passes through UTF-8, so half a pair in it comes back as it was.
  return IniValueBufferText(UpToNul(defaultText));
}

}  // namespace kiv
