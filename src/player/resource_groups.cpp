/*
 * Loads and unloads the game's textures, models and sounds by resource-group bit flags, and
 * records the loaded groups in shell.loadedGroups. InitResources strips the groups that are
 * already loaded and hands the rest to LoadGroups. LoadGroups reports through Progress or
 * EventsAndQuitTest, and both throw QuitLoading once shell.quitRequest is set. InitResources turns
 * that into -1. Any other exception shows a box naming the last loading step, unloads every group
 * and returns the error number. UnloadResources releases the textures and models of the groups
 * asked and empties their tables in gameData and soundSets.
 */
#include "player/resource_groups.h"

#include <exception>

#include "core/angles.h"
#include "core/error.h"
#include "core/log.h"
#include "data/game_data.h"
#include "data/project_state.h"
#include "mathkiv/models.h"
#include "media/audio_startup.h"
#include "media/graphics.h"
#include "media/sound_sets.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "player/loading_progress.h"
#include "player/main_loop.h"
#include "player/shell_state.h"

namespace kiv {

// Loaded from the package files S0.bmp and S1.bmp by the system-texture group, and reset when that
// group unloads.
std::array<gfx::TexturePtr, 2> systemTextures;

namespace {

// Passed as both filter arguments to every texture load in this file.
constexpr std::uint32_t kFilterLinear = 2;

// Thrown by the progress steps when the user asked to quit.
struct QuitLoading {};

// Throws rather than returns, so a quit unwinds out of any loop in LoadGroups straight to
// InitResources.
void QuitTest() {
  if (shell.quitRequest) throw QuitLoading{};
}

// The quit check comes after the progress text is shown.
void Progress(const std::string& text, double step) {
  ShowLoadingProgress(text, step);
  QuitTest();
}

// Used on the loop steps that show no progress text, so the window still handles events and a quit
// is still seen between reports.
void EventsAndQuitTest() {
  loopPlatform.DoEvents();
  QuitTest();
}

// Fills the textures of every layer of direction d that is not yet marked loaded. In the mirror
// pass, only directions whose bit is set in mirrorMask take part. A mirrored layer copies its
// frame groups and textures from the same layer index of DirectionMirror(d). If that source has
// fewer layers, the layer is marked loaded with none.
void LoadSpriteDirection(SpritePose& pose, std::int32_t d, bool mirror) {
  if (mirror && (pose.mirrorMask & DirectionBit(d)) == 0) return;
  SpriteDirection& direction = pose.directions[static_cast<std::size_t>(d)];
  for (std::size_t g = 0; g < direction.layers.size(); ++g) {
    ImageFrameLists& group = direction.layers[g].frames;
    if (group.loaded) continue;
    if (mirror) {
      // The group draws its mirror direction's frames: it shares their textures.
      const SpriteDirection& source = pose.directions[static_cast<std::size_t>(DirectionMirror(d))];
      if (g < source.layers.size()) {
        const ImageFrameLists& from = source.layers[g].frames;
        group.frameGroups = from.frameGroups;
        group.textures = from.textures;
      }
    } else {
      // The texture list is sized to the images, and images that are not textures leave nullptr in
      // their place.
      group.textures.assign(group.images.size(), nullptr);
      for (std::size_t i = 0; i < group.images.size(); ++i) {
        group.textures[i] = LoadEmbeddedResource(group.images[i], false);
      }
    }
    group.loaded = true;
  }
}

// Only model images (mode 2) need an explicit unload; textures are released by clearing the list.
// Clearing the loaded flag lets a later load run again.
void UnloadFrames(ImageFrameLists& group) {
  for (std::size_t i = 0; i < group.images.size(); ++i) {
    if (group.images[i].mode == 2) ModelUnload(group.images[i]);
  }
  group.textures.clear();
  group.loaded = false;
}

// Loads each group whose bit is in flags. Fonts load with no progress step. Sprite sets and items
// report on every fifth entry (indices 4, 9, 14 …) and sounds on every tenth. Tile and door sets
// report on each entry. The other entries only pump events and test for a quit.
void LoadGroups(std::int32_t flags, double step) {
  if ((flags & kGroupFonts) != 0) {
    for (FontSet& font : gameData.fontSets) font.loadedTexture = LoadEmbeddedResource(font.texture, false);
  }
  // When flags is exactly kGroupIcons, the statistic and equipment icon steps load without
  // progress text.
  const bool iconsOnly = flags == kGroupIcons;
  if ((flags & kGroupStatisticIcons) != 0) {
    if (!iconsOnly) Progress("Loading icon statistics...", step);
    // Icons keep their file bytes (keepBytes true), unlike the other images here.
    for (Statistic& statistic : gameData.statistics) statistic.texture = LoadEmbeddedResource(statistic.image, true);
  }
  if ((flags & kGroupEquipmentIcons) != 0) {
    if (!iconsOnly) Progress("Loading icon equipment...", step);
    for (EquipmentArea& area : projectState.equipmentAreas) area.texture = LoadEmbeddedResource(area.image, true);
  }
  if ((flags & kGroupSpriteSets) != 0) {
    for (std::size_t c = 0; c < gameData.spriteSets.size(); ++c) {
      if (c % 5 == 4) {
        Progress("Loading sprite set " + std::to_string(c) + "...", step);
      } else {
        EventsAndQuitTest();
      }
      LoadSpriteSet(static_cast<std::int32_t>(c));
    }
  }
  if ((flags & kGroupTileSets) != 0) {
    for (std::size_t c = 0; c < gameData.tileSets.size(); ++c) {
      Progress("Loading tile-set (" + std::to_string(c) + ")...", step);
      LoadTileSet(static_cast<std::int32_t>(c));
    }
  }
  if ((flags & kGroupDoorSets) != 0) {
    for (std::size_t c = 0; c < gameData.doorSets.size(); ++c) {
      Progress("Loading door texture " + std::to_string(c) + "...", step);
      DoorSet& set = gameData.doorSets[c];
      for (std::size_t i = 0; i < set.images.size(); ++i) set.textures[i] = LoadEmbeddedResource(set.images[i], false);
    }
  }
  if ((flags & kGroupItems) != 0) {
    for (std::size_t c = 0; c < gameData.items.size(); ++c) {
      if (c % 5 == 4) {
        Progress("Loading item texture " + std::to_string(c) + "...", step);
      } else {
        EventsAndQuitTest();
      }
      Item& item = gameData.items[c];
      for (ItemImageEntry& entry : item.images) entry.texture = LoadEmbeddedResource(entry.image, false);
      item.pictureTexture = LoadEmbeddedResource(item.picture, false);
    }
  }
  if ((flags & kGroupSounds) != 0) {
    for (std::size_t c = 0; c < soundSets.size(); ++c) {
      if (c % 10 == 9) {
        Progress("Loading sound " + std::to_string(c) + "...", step);
      } else {
        EventsAndQuitTest();
      }
      SoundLoad(static_cast<std::int32_t>(c));
    }
  }
  if ((flags & kGroupSystemTextures) != 0) {
    Progress("Loading system textures...", step);
    for (std::size_t slot = 0; slot < systemTextures.size(); ++slot) {
      // Slot 0 loads S0.bmp and slot 1 loads S1.bmp, with magenta as the colour key.
      systemTextures[slot] = TextureLoadFromPackage("S" + std::to_string(slot) + ".bmp", 0, 0, kColorKeyMagenta,
                                                    kFormatA8R8G8B8, kFilterLinear, 1, kFilterLinear);
    }
  }
}

// Returns size minus one, so an empty list gives -1.
std::int32_t LastIndex(std::size_t size) { return static_cast<std::int32_t>(size) - 1; }

}  // namespace

gfx::TexturePtr CreateResourceTexture(const EmbeddedResource& resource) {
  return TextureLoadFromBytes(resource.fileBytes, 0, 0, kColorKeyMagenta, kFormatA8R8G8B8, kFilterLinear, 1,
                              kFilterLinear);
}

// A mode 1 resource becomes a texture, and unless keepBytes is set its bytes and colour record are
// then dropped, so it cannot be built from this resource again. A mode 2 resource loads a model
// and returns null, as does any other mode.
gfx::TexturePtr LoadEmbeddedResource(EmbeddedResource& resource, bool keepBytes) {
  if (resource.mode == 1) {
    gfx::TexturePtr texture = CreateResourceTexture(resource);
    if (!keepBytes) {
      resource.fileBytes = ByteList{};
      resource.color = ColorRecord{};
    }
    return texture;
  }
  if (resource.mode == 2) ModelLoad(resource);
  return nullptr;
}

// The texture is reset whatever the mode; models are also unloaded.
void UnloadEmbeddedResource(EmbeddedResource& resource, gfx::TexturePtr& texture) {
  texture.reset();
  if (resource.mode == 2) ModelUnload(resource);
}

// The index goes through at(), so a bad index throws, and inside InitResources that lands in its
// catch-all. A set already marked loaded is left as it is.
void LoadSpriteSet(std::int32_t index) {
  SpriteSet& set = gameData.spriteSets.at(static_cast<std::size_t>(index));
  if (set.loaded) return;
  set.textureA = LoadEmbeddedResource(set.imageA, false);
  set.textureB = LoadEmbeddedResource(set.imageB, false);
  for (SpritePose& pose : set.poses) {
    // The non-mirror pass runs over all directions before the mirror pass.
    for (std::int32_t d = 0; d < kDirectionCount; ++d) LoadSpriteDirection(pose, d, false);
    for (std::int32_t d = 0; d < kDirectionCount; ++d) LoadSpriteDirection(pose, d, true);
  }
  set.loaded = true;
}

// Tile sets have no loaded flag, so each call loads every texture again.
void LoadTileSet(std::int32_t index) {
  TileSet& set = gameData.tileSets.at(static_cast<std::size_t>(index));
  for (Tile& tile : set.tiles) tile.texture = LoadEmbeddedResource(tile.image, false);
  set.frames.textures.assign(set.frames.images.size(), nullptr);
  for (std::size_t i = 0; i < set.frames.images.size(); ++i) {
    set.frames.textures[i] = LoadEmbeddedResource(set.frames.images[i], false);
  }
}

std::int32_t InitResources(std::int32_t flags) {
  LogWriteLine("Initializing resources: " + std::to_string(flags) + ".");
  double step = 0.0;  // a Double, as the bar that adds it up
  if (flags == kGroupAll) {
    // The step size for a full load spreads 0.8 of the bar over the reports LoadGroups makes. For
    // example, 3 tile sets, 2 door sets, 10 sprite sets, 7 items and 25 sounds give 2+1+2+1+2+6 =
    // 14, so each step is 0.8/14 ≈ 0.057. Partial loads use step 0.
    const std::int32_t divisor = LastIndex(gameData.tileSets.size()) + LastIndex(gameData.doorSets.size()) +
                                 static_cast<std::int32_t>(gameData.spriteSets.size()) / 5 +
                                 static_cast<std::int32_t>(gameData.items.size()) / 5 +
                                 static_cast<std::int32_t>(soundSets.size()) / 10 + 6;
    step = divisor != 0 ? 0.8 / divisor : 0.0;
  }
  // A quit request left over from earlier is cleared, so it does not stop this load at its first
  // check.
  shell.quitRequest = false;
  // Groups already loaded are masked out. For example, if fonts are loaded and kGroupAll is asked,
  // every group but fonts is loaded.
  const auto wanted = static_cast<std::int32_t>(static_cast<std::uint32_t>(flags) & ~shell.loadedGroups);
  try {
    LoadGroups(wanted, step);
    // An icons-only load ends without the "Starting game..." step.
    if (wanted == kGroupIcons) {
      shell.loadedGroups |= static_cast<std::uint32_t>(wanted);
      return 0;
    }
    Progress("Starting game...", step);
    // The group bits are set only after every step has succeeded; a quit or an error leaves them
    // unset.
    shell.loadedGroups |= static_cast<std::uint32_t>(wanted);
    return 0;
  } catch (const QuitLoading&) {
    return -1;
  } catch (...) {
    std::string message;
    // The error number becomes the return value. The box quotes shell.loadingText, the text of the
    // last progress step reached.
    const std::int32_t number = ErrorNumberOf(std::current_exception(), message);
    ui::ShowMessageBox("InitResources Error", "Failed on the following operation:\n" + shell.loadingText,
                       ui::BoxIcon::Error);
    // Everything is unloaded, including sprite and sound sets even if not marked loaded.
    UnloadResources(kGroupAll);
    return number;
  }
}

// Releases the groups in flags that are marked loaded. Sprite and sound sets are released whenever
// flags asks for them, marked or not. For example, flags = fonts|sounds with nothing loaded
// unloads only the sounds.
void UnloadResources(std::int32_t flags) {
  const auto loaded = static_cast<std::int32_t>(shell.loadedGroups);
  const std::int32_t effective = flags & ((flags & (kGroupSounds | kGroupSpriteSets)) | loaded);
  if ((effective & kGroupSystemTextures) != 0) {
    for (gfx::TexturePtr& texture : systemTextures) texture.reset();
  }
  if ((effective & kGroupFonts) != 0) {
    for (FontSet& font : gameData.fontSets) font.loadedTexture.reset();
    // The font table itself is emptied, not just its textures. The tile, sprite, door, item and
    // sound tables below are emptied the same way.
    gameData.fontSets.clear();
  }
  if ((effective & kGroupTileSets) != 0) {
    for (TileSet& set : gameData.tileSets) {
      for (Tile& tile : set.tiles) UnloadEmbeddedResource(tile.image, tile.texture);
      UnloadFrames(set.frames);
    }
    gameData.tileSets.clear();
  }
  // Character sets: the player reads no character-set tables, so only the bit goes.
  if ((effective & kGroupSpriteSets) != 0) {
    for (SpriteSet& set : gameData.spriteSets) {
      set.loaded = false;
      UnloadEmbeddedResource(set.imageA, set.textureA);
      UnloadEmbeddedResource(set.imageB, set.textureB);
      for (SpritePose& pose : set.poses) {
        for (SpriteDirection& direction : pose.directions) {
          for (SpriteLayer& layer : direction.layers) UnloadFrames(layer.frames);
        }
      }
    }
    gameData.spriteSets.clear();
  }
  if ((effective & kGroupDoorSets) != 0) {
    for (DoorSet& set : gameData.doorSets) {
      for (std::size_t i = 0; i < set.images.size(); ++i) UnloadEmbeddedResource(set.images[i], set.textures[i]);
    }
    gameData.doorSets.clear();
  }
  if ((effective & kGroupItems) != 0) {
    for (Item& item : gameData.items) {
      for (ItemImageEntry& entry : item.images) UnloadEmbeddedResource(entry.image, entry.texture);
      UnloadEmbeddedResource(item.picture, item.pictureTexture);
    }
    gameData.items.clear();
  }
  if ((effective & kGroupSounds) != 0) {
    for (std::size_t c = 0; c < soundSets.size(); ++c) SoundUnload(static_cast<std::int32_t>(c));
    soundSets.clear();
  }
  if ((effective & kGroupStatisticIcons) != 0) {
    for (Statistic& statistic : gameData.statistics) UnloadEmbeddedResource(statistic.image, statistic.texture);
  }
  if ((effective & kGroupEquipmentIcons) != 0) {
    for (EquipmentArea& area : projectState.equipmentAreas) UnloadEmbeddedResource(area.image, area.texture);
  }
  // Only the groups actually released lose their bits.
  shell.loadedGroups &= ~static_cast<std::uint32_t>(effective);
}

}  // namespace kiv
