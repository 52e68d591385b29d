// Speakers of a map: on, sound and radius, each change passed to the sound.
#include "commands/map_object_access.h"
#include "commands/map_object_copies.h"
#include "commands/object_kind_commands.h"
#include "commands/number_arguments.h"
#include "media/sound_sets.h"
#include "player/map_speaker_sound.h"
#include "script/script_lookups.h"
#include "script/script_map_resolvers.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

// Resolves the call's speaker through the map's speaker list.
Speaker& CalledSpeaker(const InternalCall& call) { return CalledMapObject(call, &Map::speakers); }

void SpeakerOn(InternalCall& call) {
  Speaker& speaker = CalledSpeaker(call);
  if (!call.Assigning()) {
    call.Answer(Variant::Byte(speaker.enabled));
    return;
  }
  // The new value goes through a temporary Byte slot, so it converts and checks range as a Byte
  // does. The speaker is changed only when the result differs.
  std::uint8_t on = speaker.enabled;
  PropertySlot slot;
  slot.BindByte(on);
  slot.Assign(call.value);
  if (on == speaker.enabled) return;
  speaker.enabled = on;
  // Only a real change reaches the sound update, so assigning the current state does nothing
  // further.
  UpdateMapSpeaker(speaker, false);
}

void SpeakerSoundProperty(InternalCall& call) {
  Speaker& speaker = CalledSpeaker(call);
  if (!call.Assigning()) {
    const bool known = speaker.soundSet >= 0 && static_cast<std::size_t>(speaker.soundSet) < soundSets.size();
    call.Answer(Variant::Text(known ? soundSets[static_cast<std::size_t>(speaker.soundSet)].name : std::u16string()));
    return;
  }
  // The sound name is looked up before the speaker is fetched again. The speaker fetched after the
  // lookup is the one changed.
  const std::int32_t sound = ScriptLookupSound(VarToText(call.value), true);
  Speaker& found = CalledSpeaker(call);
  found.soundSet = sound;
  UpdateMapSpeaker(found, false);
}

// A playing speaker is only moved to its new radius.
void SpeakerRadius(InternalCall& call) {
  Speaker& speaker = CalledSpeaker(call);
  if (!call.Assigning()) {
    call.Answer(Variant::Long(speaker.radius));
    return;
  }
  speaker.radius = VarToLong(call.value);
  // A disabled speaker keeps the new radius without a sound update.
  if (speaker.enabled != 0) UpdateMapSpeaker(speaker, true);
}

// To x, y, z of the map named first; naming the map may load it.
void SpeakerPosition(InternalCall& call) {
  // The target map is resolved before the coordinates are read.
  const std::int32_t target = VarToLong(ScriptResolveMap(call.ArgumentText(0), true, true, true).value);
  const auto x = VarToSingle(call.Argument(1));
  const auto y = VarToSingle(call.Argument(2));
  const auto z = VarToSingle(call.Argument(3));
  const std::int32_t map = CalledMapIndex(call);
  // The speaker's index is checked against the speaker count of the called map.
  const auto speaker = static_cast<std::int32_t>(CalledObjectIndex(call, gameData.maps[map].speakers.size()));
  MoveSpeaker(speaker, map, target, x, y, z);
}

// Each name must be a fixed identifier. The table raises on the first use if one is not, or if a
// name appears twice.
constexpr InternalCommand kSpeakerCommands[] = {
    {"On", SpeakerOn},
    {"Sound", SpeakerSoundProperty},
    {"Radius", SpeakerRadius},
    {"Position", SpeakerPosition},
};

}  // namespace

void RunSpeakerProperty(InternalCall& call) {
  // Built once, on the first call.
  static const ObjectCommandTable table(kSpeakerCommands);
  // The result of Run is ignored, so an identifier without a handler does nothing here.
  table.Run(call);
}

std::span<const InternalCommand> SpeakerCommands() { return kSpeakerCommands; }

}  // namespace kiv
