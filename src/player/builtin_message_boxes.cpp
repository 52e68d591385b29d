/*
 * Sets up the message-box table: box 0 for scripts and the built-in boxes. Every built-in box
 * first gets the project's two colours, a type factor of 1 and position 1,1, and then single boxes
 * override size, position and item layout. Texts and item captions go through dataHooks.WrapText
 * and are stored only as glyph lists. Slot names come from the settings INI through ReadSlotName.
 */
#include "player/builtin_message_boxes.h"

#include <vector>

#include "core/folders.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/text_encoding.h"
#include "data/data_hooks.h"
#include "dialogs/settings_file.h"
#include "player/message_boxes.h"
#include "state/project_settings_block.h"

namespace kiv {

namespace {

// With kLastBuiltIn, an inclusive range: 36 boxes.
constexpr std::int32_t kFirstBuiltIn = 8;
constexpr std::int32_t kLastBuiltIn = 43;
constexpr std::int32_t kScriptBoxLimit = 2147483135;
constexpr std::int32_t kRenameLimit = 10;

MessageBox& BoxAt(std::int32_t index) { return messageBoxes[static_cast<std::size_t>(index)]; }

// Texts are kept only in their laid-out form: font set 0, no wrapping.
std::vector<std::int16_t> LayOut(const std::u16string& text, std::int32_t& lines) {
  // lines is zeroed before WrapText fills it, so a failed layout leaves no stale count.
  lines = 0;
  return dataHooks.WrapText(0, text, 0, lines, 1.0f);
}

void SetMessage(MessageBox& box, const char16_t* text) {
  // The plain text is emptied: only the glyphs hold the message.
  box.text.clear();
  box.glyphs = LayOut(text, box.lineCount);
}

void SetSize(MessageBox& box, std::int32_t width, std::int32_t height) {
  box.width = width;
  box.height = height;
}

// The item list keeps its captions when it already has that many items.
void SetLastItem(MessageBox& box, std::int32_t last) { box.items.resize(static_cast<std::size_t>(last + 1)); }

// Replaces the whole list; each caption's line count is thrown away.
void SetItems(MessageBox& box, const std::vector<std::u16string>& captions) {
  box.items.clear();
  for (const std::u16string& caption : captions) {
    MessageBoxItem item;
    std::int32_t lines = 0;
    item.glyphs = LayOut(caption, lines);
    box.items.push_back(std::move(item));
  }
}

// The save and load slot menus share their size and their four slot names.
void SetUpSlotMenu(MessageBox& box, const char16_t* message, bool firstTime) {
  // The message is set once, but size and item layout are restored on every call.
  if (firstTime) SetMessage(box, message);
  SetSize(box, 6, 5);
  box.itemWidth = 4;
  box.itemSpare = 0;
  // Four items, 0 to 3; on a later call the count is unchanged, so the slot names stay.
  SetLastItem(box, kSlotCount - 1);
  if (!firstTime) return;
  std::vector<std::u16string> names;
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) names.push_back(ReadSlotName(slot));
  SetItems(box, names);
}

}  // namespace


// The INI value is read as UTF-8 and converted to UTF-16 for display.
std::u16string ReadSlotName(std::int32_t slot) {
  return Utf8ToUtf16(IniReadString(SettingsIniPath(), "Save", "Slot" + std::to_string(slot),
                                   "Slot " + std::to_string(slot + 1)));
}

void InitMessageBoxes(bool firstTime) {
  if (firstTime) {
    LogWriteLine("Initializing message boxes for first time.");
    // Box 0 is touched only on the first call; later calls leave the script box alone.
    MessageBox& script = BoxAt(0);
    script.typeFactor = 1;
    script.inputLimit = kScriptBoxLimit;
    script.visible = false;
  }

  const auto& colours = storedProjectSettings.messageBoxDefaults;
  for (std::int32_t b = kFirstBuiltIn; b <= kLastBuiltIn; ++b) {
    MessageBox& box = BoxAt(b);
    // colours[0] is the background and colours[1] the frame, both reinterpreted as unsigned.
    box.backColor = static_cast<std::uint32_t>(colours[0]);
    box.frameColor = static_cast<std::uint32_t>(colours[1]);
    box.typeFactor = 1;
    box.posX = 1;
    box.posY = 1;
    // Later calls keep each box's items and visibility.
    if (firstTime) {
      box.items.clear();
      box.visible = false;
    }
  }

  MessageBox& menu = BoxAt(kSystemMenuBox);
  // Overrides the position 1,1 the loop just gave box 8.
  menu.posX = 2;
  menu.posY = 0;
  menu.noText = true;
  SetSize(menu, 5, 8);
  menu.itemWidth = 3;
  menu.itemSpare = 0;
  // Eight items, 0 to 7, one for each caption set below.
  SetLastItem(menu, 7);
  if (firstTime) {
    SetItems(menu, {u"Items", u"Magic", u"Equipment", u"Status", u"Restart", u"Save Game", u"Load Game",
                    u"Quit Game"});
  }

  SetUpSlotMenu(BoxAt(kSaveSlotsBox), u"Save Game", firstTime);

  MessageBox& rename = BoxAt(kRenameSlotBox);
  rename.inputLimit = kRenameLimit;
  rename.inputMode = 1;
  // No firstTime guard: the limit, mode and size are reapplied on every call.
  SetSize(rename, 6, 2);

  MessageBox& saved = BoxAt(kGameSavedBox);
  if (firstTime) SetMessage(saved, u"Game saved successfully.");
  SetSize(saved, 7, 1);

  SetUpSlotMenu(BoxAt(kLoadSlotsBox), u"Load Game", firstTime);

  MessageBox& loaded = BoxAt(kGameLoadedBox);
  if (firstTime) SetMessage(loaded, u"Game loaded successfully.");
  SetSize(loaded, 7, 1);

  MessageBox& failed = BoxAt(kLoadErrorBox);
  if (firstTime) SetMessage(failed, u"Game file does not exist or couldn't be read properly.");
  // Wider than the other confirmations to fit its longer message.
  SetSize(failed, 14, 1);

  if (firstTime) LogWriteLine("Finished initializing message boxes.");
}

}  // namespace kiv
