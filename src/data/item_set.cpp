/*
 * Reads one item record from its package bytes into the existing slot of the item table. The
 * layout is strictly sequential: each version constant decides whether a field is present, and
 * older versions get a default or a value derived from fields already read. References to sprite
 * sets, sounds, the equipment area and the linked item are read as identifiers with index -2 and
 * are left for linking to resolve. Statistic values are stored per statistic index found in
 * gameData.statistics, so the statistics table must be loaded before items are read.
 */
#include "data/item_set.h"

#include <algorithm>
#include <string>

#include "core/data_buffer.h"
#include "core/error.h"
#include "data/find_by_id.h"
#include "data/game_data.h"
#include "data/resource_header.h"
#include "data/script_codec.h"

namespace kiv {

namespace {

// Version gates of the item layout.
constexpr std::int32_t kFirstFirstValue = 100494;
constexpr std::int32_t kFirstFlagA = 100776;
constexpr std::int32_t kLastDroppedHeadValue = 100380;
constexpr std::int32_t kFirstImageEntries = 100720;  // before: a second picture, older sprite layers
constexpr std::int32_t kFirstDisplayName = 100492;
constexpr std::int32_t kFirstScriptAtEnd = 100354;
constexpr std::int32_t kFirstKindNumber = 100476;
constexpr std::int32_t kFirstCurrentModes = 100472;  // before: two mode values
constexpr std::int32_t kFirstLongModes = 100384;
constexpr std::int32_t kFirstSoundId = 100405;
constexpr std::int32_t kFirstSoundName = 100378;
constexpr std::int32_t kFirstMoreReferences = 100478;
constexpr std::int32_t kFirstEntryValues = 100460;
constexpr std::int32_t kFirstValueC = 100584;
constexpr std::int32_t kFirstValueD = 100790;
constexpr std::int32_t kFirstFlagE = 100582;
constexpr std::int32_t kFirstFlagN = 100398;
constexpr std::int32_t kFirstSprite4 = 100393;
constexpr std::int32_t kFirstValueW = 100395;
constexpr std::int32_t kFirstEquipmentArea = 100453;
constexpr std::int32_t kFirstStatistics = 100384;
constexpr std::int32_t kFirstSecondStatistic = 100473;
constexpr std::int32_t kFirstThirdStatistic = 100488;
constexpr std::int32_t kFirstValueY = 100385;
constexpr std::int32_t kFirstFlagsXAsStored = 100544;
constexpr std::int32_t kFirstKindText = 100763;
constexpr std::int32_t kFirstValuesZ = 100718;
constexpr std::int32_t kFirstTemplateFlags = 100719;
constexpr std::int32_t kFirstScript3 = 100430;
// Script slot 1 is stored from kFirstScript3 through kLastEarlyScript2 and again from
// kFirstScript2 on. Versions in the gap between those ranges have none.
constexpr std::int32_t kLastEarlyScript2 = 100437;
constexpr std::int32_t kFirstScript2 = 100444;
constexpr std::int32_t kFirstDroppedScript = 100480;
// Versions from kFirstDroppedScript through kLastDroppedScript store one extra script. It is read
// only to move past it.
constexpr std::int32_t kLastDroppedScript = 100665;

// valueC takes this default when its version gate is not met. valueD then copies valueC, so a
// version before both gates gives 48 for each.
constexpr std::int32_t kDefaultValueC = 48;
// This bit is ORed into flagsX for versions before kFirstFlagsXAsStored.
constexpr std::int32_t kOldFlagsX = 0x40;

// Each layer and each part begins with an identifier, which ReadReference reads, followed by a
// Long.
constexpr std::int32_t kMinLayerSize = 16 + 4;
constexpr std::int32_t kLayerPartSize = 16 + 4;

// Only the identifier is stored. The index of -2 marks the reference as not yet resolved, and
// LinkItemSet replaces it.
RecordReference ReadReference(const ByteList& buffer, std::int32_t& offset) {
  RecordReference reference;
  reference.id = BufferReadIdentifier(buffer, offset);
  reference.index = -2;
  return reference;
}

// Every item script in the record is read with the same ReadScript arguments.
void ReadItemScript(const ByteList& buffer, std::int32_t& offset, Script& script) {
  ReadScript(buffer, offset, script, false, true, 0, true);
}

// The byte layout holds a counted list of layers. Each layer has a sprite-set reference and a
// counted list of parts, and each part has a reference and a slot Long.
void ReadSpriteLayers(const ByteList& buffer, std::int32_t& offset, Item& item) {
  const std::int32_t last = BufferReadLastIndex(buffer, offset, kMinLayerSize);
  item.spriteLayers.assign(static_cast<std::size_t>(last + 1), ItemSpriteLayer());
  for (ItemSpriteLayer& layer : item.spriteLayers) {
    layer.spriteSet = ReadReference(buffer, offset);
    const std::int32_t partLast = BufferReadLastIndex(buffer, offset, kLayerPartSize);
    layer.parts.assign(static_cast<std::size_t>(partLast + 1), ItemSpriteLayerPart());
    for (ItemSpriteLayerPart& part : layer.parts) {
      part.spriteSet = ReadReference(buffer, offset);
      part.slot = BufferReadLong(buffer, offset);
    }
  }
}

void ReadStatisticValues(const ByteList& buffer, std::int32_t& offset, std::int32_t version, Item& item) {
  const std::int32_t valueCount =
      1 + (version >= kFirstSecondStatistic ? 1 : 0) + (version >= kFirstThirdStatistic ? 1 : 0);
  const std::int32_t last = BufferReadLastIndex(buffer, offset, 16 + 4 * valueCount);
  for (std::int32_t s = 0; s <= last; ++s) {
    const std::int32_t statistic = FindRecordById(gameData.statistics, BufferReadIdentifier(buffer, offset));
    for (std::int32_t k = 0; k < valueCount; ++k) {
      const std::int32_t value = BufferReadLong(buffer, offset);
      // The values of an unknown statistic are still read, so the offset stays aligned, but they
      // are dropped.
      if (statistic >= 0)
        item.statisticValues[static_cast<std::size_t>(k)][static_cast<std::size_t>(statistic)] = value;
    }
  }
}

// These scripts close the record. Slot 0 comes here only from kFirstScriptAtEnd on; older layouts
// read it just after the item text.
void ReadScripts(const ByteList& buffer, std::int32_t& offset, std::int32_t version, Item& item) {
  if (version >= kFirstScriptAtEnd) ReadItemScript(buffer, offset, item.scripts[0]);
  if ((version >= kFirstScript3 && version <= kLastEarlyScript2) || version >= kFirstScript2)
    ReadItemScript(buffer, offset, item.scripts[1]);
  if (version >= kFirstScript3) ReadItemScript(buffer, offset, item.scripts[2]);
  if (version >= kFirstMoreReferences) ReadItemScript(buffer, offset, item.scripts[3]);
  if (version >= kFirstDroppedScript && version <= kLastDroppedScript) {
    // This script is read into a local and discarded, using ReadScript arguments of its own.
    Script dropped;
    ReadScript(buffer, offset, dropped, false, false, 0, false);
  }
}

// The kind is derived only for versions before kFirstKindText. A non-empty equipment area wins
// over the kind number, so an equipped magic item gives "Equipment". Any other kind number gives
// an empty string.
std::u16string DerivedKind(const Item& item) {
  if (!IdIsEmpty(item.equipmentArea.id)) return u"Equipment";
  if (item.kindNumber == kItemMagic) return u"Magic";
  if (item.kindNumber == kItemOrdinary) return u"Common";
  return u"";
}

}  // namespace

// A bad index raises kErrIndex before the header is checked.
void ReadItemSet(const ByteList& buffer, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= gameData.items.size())
    RaiseError(kErrIndex, "Subscript out of range: item " + std::to_string(index) + ".");
  Item& item = gameData.items[static_cast<std::size_t>(index)];
  std::int32_t offset = 0;
  std::int32_t version = 0;
  CheckResourceHeader(buffer, offset, version, kMinItemSetVersion);

  item.id = BufferReadIdentifier(buffer, offset);
  if (version >= kFirstFirstValue) item.firstValue = BufferReadLong(buffer, offset);
  if (version >= kFirstFlagA) item.flagA = BufferReadByte(buffer, offset);
  // Versions up to kLastDroppedHeadValue hold one more Long here, which is skipped.
  if (version <= kLastDroppedHeadValue) BufferReadLong(buffer, offset);
  // The picture is reset before reading so that nothing left in the slot carries into it.
  item.picture = EmptyImageSource();
  ReadImageSource(buffer, item.picture, offset, version);
  if (version < kFirstImageEntries) {
    // The second picture of older items; kept as the first image entry's picture.
    item.images[0].image = EmptyImageSource();
    ReadImageSource(buffer, item.images[0].image, offset, version);
  }
  item.name = BufferReadString(buffer, offset);
  item.displayName = version >= kFirstDisplayName ? BufferReadString(buffer, offset) : item.name.str();
  item.text = BufferReadString(buffer, offset);
  if (version < kFirstScriptAtEnd) ReadItemScript(buffer, offset, item.scripts[0]);
  // Versions before kFirstKindNumber store no kind number and count as ordinary.
  item.kindNumber = version >= kFirstKindNumber ? BufferReadLong(buffer, offset) : kItemOrdinary;
  // These eight bytes are copied raw into value64.
  BufferReadBytes(buffer, &item.value64, 8, offset);
  item.valueB = BufferReadLong(buffer, offset);
  // These mode values are read and thrown away: two bytes before kFirstLongModes, two Longs from
  // then up to kFirstCurrentModes.
  if (version < kFirstCurrentModes) {
    // Mode values of the oldest items, from which the editor derived defaults.
    if (version < kFirstLongModes) {
      BufferReadByte(buffer, offset);
      BufferReadByte(buffer, offset);
    } else {
      BufferReadLong(buffer, offset);
      BufferReadLong(buffer, offset);
    }
  }

  // Every reference slot is reset first, so a slot that an older version does not store cannot
  // keep a value from before.
  for (RecordReference& sound : item.sounds) sound = RecordReference();
  for (RecordReference& sprite : item.spriteSets) sprite = RecordReference();
  if (version >= kFirstSoundId) {
    item.sounds[0] = ReadReference(buffer, offset);
  } else if (version >= kFirstSoundName) {
    // Named by text: kept until the sound sets can be searched by name.
    item.soundName1 = BufferReadString(buffer, offset);
  }
  if (version >= kFirstMoreReferences) {
    item.sounds[1] = ReadReference(buffer, offset);
    item.spriteSets[0] = ReadReference(buffer, offset);
    item.spriteSets[1] = ReadReference(buffer, offset);
  }
  // From kFirstImageEntries on, every image entry has its own image and two Longs. Between
  // kFirstEntryValues and that gate only entry 0 has its values, and its image came from the
  // second picture read above.
  if (version >= kFirstImageEntries) {
    for (ItemImageEntry& entry : item.images) {
      entry.image = EmptyImageSource();
      ReadImageSource(buffer, entry.image, offset, version);
      entry.value1 = BufferReadLong(buffer, offset);
      entry.value2 = BufferReadLong(buffer, offset);
    }
  } else if (version >= kFirstEntryValues) {
    item.images[0].value1 = BufferReadLong(buffer, offset);
    item.images[0].value2 = BufferReadLong(buffer, offset);
  }
  item.valueC = version >= kFirstValueC ? BufferReadLong(buffer, offset) : kDefaultValueC;
  item.valueD = version >= kFirstValueD ? BufferReadLong(buffer, offset) : item.valueC;
  item.flagE = version >= kFirstFlagE ? BufferReadByte(buffer, offset) : 1;
  item.valueF = BufferReadLong(buffer, offset);
  item.spriteSets[2] = ReadReference(buffer, offset);
  item.valueG = BufferReadLong(buffer, offset);
  item.valueH = BufferReadSingle(buffer, offset);
  item.valueI = BufferReadLong(buffer, offset);
  item.linkedItem = ReadReference(buffer, offset);
  if (version >= kFirstCurrentModes) {
    item.valueJ = BufferReadLong(buffer, offset);
    item.valueK = BufferReadLong(buffer, offset);
    item.valueL = BufferReadLong(buffer, offset);
    item.valueM = BufferReadLong(buffer, offset);
    item.sounds[2] = ReadReference(buffer, offset);
    item.sounds[3] = ReadReference(buffer, offset);
  }
  if (version >= kFirstFlagN) item.flagN = BufferReadByte(buffer, offset);
  item.valueO = BufferReadLong(buffer, offset);
  if (version >= kFirstMoreReferences) item.sounds[4] = ReadReference(buffer, offset);
  if (version >= kFirstSprite4) item.spriteSets[3] = ReadReference(buffer, offset);
  if (version >= kFirstCurrentModes) {
    item.flagP = BufferReadByte(buffer, offset);
    item.valueQ = BufferReadLong(buffer, offset);
    item.valueR = BufferReadLong(buffer, offset);
    item.valueS = BufferReadLong(buffer, offset);
  }
  item.valueT = BufferReadLong(buffer, offset);
  // valueU is at least 1: a stored 0 or a negative number becomes 1.
  item.valueU = std::max(BufferReadLong(buffer, offset), 1);
  // The rows are zeroed to the current statistic count before ReadStatisticValues fills them.
  // Statistics an item does not list stay 0.
  for (std::vector<std::int32_t>& values : item.statisticValues) values.assign(gameData.statistics.size(), 0);
  item.flagV = BufferReadByte(buffer, offset);
  item.valueW = version >= kFirstValueW ? BufferReadLong(buffer, offset) : 0;
  if (version >= kFirstEquipmentArea) {
    item.equipmentArea = ReadReference(buffer, offset);
  } else {
    item.equipmentArea = RecordReference();
  }
  if (version >= kFirstImageEntries) ReadSpriteLayers(buffer, offset, item);
  if (version >= kFirstStatistics) ReadStatisticValues(buffer, offset, version, item);
  // flagsX follows the statistic rows and shares their gate; older versions start it at 0.
  item.flagsX = version >= kFirstStatistics ? BufferReadLong(buffer, offset) : 0;
  item.valueY = version >= kFirstValueY ? BufferReadLong(buffer, offset) : 1;
  if (version < kFirstFlagsXAsStored) item.flagsX |= kOldFlagsX;
  // This runs after the equipment area and kind number are read, because DerivedKind reads both.
  item.kind = version >= kFirstKindText ? BufferReadString(buffer, offset) : DerivedKind(item);
  if (version >= kFirstValuesZ) {
    item.valueZ1 = BufferReadLong(buffer, offset);
    item.valueZ2 = BufferReadLong(buffer, offset);
  }
  // The template flag table has its own version gate. LinkItemSet later realigns it to the actor
  // template order.
  ReadTemplateFlagTable(buffer, offset, version, item.templateFlags, kFirstTemplateFlags);
  ReadScripts(buffer, offset, version, item);

  // Older versions derive flagA last, because it depends on valueF, sprite set 3, flagN and the
  // linked item, which are all read above. For example, a valueF of 0 always gives 0.
  if (version < kFirstFlagA) {
    item.flagA = (item.valueF > 0 &&
                  (IdIsEmpty(item.spriteSets[3].id) || item.flagN != 1 || item.linkedItem.index != -1))
                     ? 1
                     : 0;
  }
}

}  // namespace kiv
