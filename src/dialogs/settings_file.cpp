/*
 * Maps each SettingKey to its section, key and default in "SETTINGS.INI", and reads or writes
 * those keys through the profile functions. Reads take either the table's default or the caller's.
 * Writes gather entries in a SettingsChange and hand them to one WriteProfileStrings call, which
 * raises kErrPathFileAccess when it fails. The single-key writers build a one-entry change and
 * write it at once.
 */
#include "dialogs/settings_file.h"

#include <fmt/format.h>

#include <cmath>

#include "core/error.h"
#include "core/folders.h"
#include "core/ini.h"
#include "core/text_encoding.h"

namespace kiv {
namespace {

// In the order of SettingKey.
constexpr SettingKeyInfo kKeys[] = {
    {"Render", "Adapter", 0},  {"Render", "Device", 1},    {"Render", "Width", 800},
    {"Render", "Height", 600}, {"Render", "Format", 22},   {"Render", "Refresh", 0},
    {"Render", "Windowed", 0}, {"Voice", "Enable", 0},     {"Voice", "Index", 0},
    {"Voice", "Rate", 0},      {"Voice", "Volume", 100},   {"Detail", "Translucent", -1},
    {"Detail", "Shade", -1},   {"Detail", "Specular", -1}, {"Detail", "TextInterval", 15},
    {"Sound2", "Enable", -1},  {"Sound2", "Volume", 100},  {"Sound", "Tempo", 0},
};
// The assert checks only the count. The rows must also follow the enum's order, because
// SettingKeyOf indexes the table by the enum's value.
static_assert(std::size(kKeys) == static_cast<std::size_t>(SettingKey::SoundTempo) + 1);

// The shortest decimal text that reads back as the same Single.
std::string RealText(float value) {
  // Whole values print without a fraction: 5.0f gives "5", while 2.5f falls through to fmt's
  // shortest form, "2.5". The 1e9 bound keeps the cast to long long within range.
  if (value == std::floor(value) && std::fabs(value) < 1e9f)
    return fmt::format("{}", static_cast<long long>(value));
  return fmt::format("{}", value);
}

}  // namespace

std::string SettingsIniPath() { return JoinPath(GetUserGameFolder(), "SETTINGS.INI"); }

const SettingKeyInfo& SettingKeyOf(SettingKey key) { return kKeys[static_cast<std::size_t>(key)]; }

std::int32_t ReadSetting(SettingKey key) { return ReadSetting(key, SettingKeyOf(key).defaultValue); }

std::int32_t ReadSetting(SettingKey key, std::int32_t defaultValue) {
  const SettingKeyInfo& info = SettingKeyOf(key);
  return IniReadInt(SettingsIniPath(), info.section, info.key, defaultValue);
}

std::int32_t ReadWindowSide(SettingKey key, std::int32_t defaultValue) {
  const std::int32_t side = ReadSetting(key, defaultValue);
  // For example, a stored Width of 0 or -5 with a default of 800 reads as 800.
  return side >= 1 ? side : defaultValue;
}

SettingsChange& SettingsChange::Number(SettingKey key, std::int32_t value) {
  const SettingKeyInfo& info = SettingKeyOf(key);
  entries_.push_back({info.section, info.key, std::to_string(value)});
  return *this;
}

// True is stored as -1, the same value the table's Boolean defaults use.
SettingsChange& SettingsChange::Flag(SettingKey key, bool on) { return Number(key, on ? -1 : 0); }

SettingsChange& SettingsChange::Real(SettingKey key, float value) {
  const SettingKeyInfo& info = SettingKeyOf(key);
  entries_.push_back({info.section, info.key, RealText(value)});
  return *this;
}

void SettingsChange::Write() const {
  const std::string path = SettingsIniPath();
  if (!os::WriteProfileStrings(path, entries_))
    RaiseError(kErrPathFileAccess, "Could not write file \"" + Utf8ToAnsi(path) + "\".");
}

void WriteSetting(SettingKey key, std::int32_t value) { SettingsChange().Number(key, value).Write(); }

void WriteSettingFlag(SettingKey key, bool on) { SettingsChange().Flag(key, on).Write(); }

void WriteSettingReal(SettingKey key, float value) { SettingsChange().Real(key, value).Write(); }

}  // namespace kiv
