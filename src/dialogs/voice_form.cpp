/*
 * Builds the voice dialog on each load from playerSettings and the voice names that dialogDevices
 * lists. On OK it writes [Voice] Enable, Index, Rate and Volume in one change, then copies them
 * into playerSettings. Cancel unloads with no change.
 */
#include "core/text_encoding.h"
#include "dialogs/dialog_devices.h"
#include "dialogs/option_forms.h"
#include "dialogs/player_settings.h"
#include "dialogs/settings_file.h"

namespace kiv {

VoiceForm frmVoice;

VoiceForm::VoiceForm() : DialogForm("frmVoice", 360, 164) { caption = "Voice Options"; }

void VoiceForm::Form_Load() {
  ClearControls();
  ui::ControlArrayOf& labels = AddControlArray("txtInfo", ui::ControlKind::Label, 4);
  const char* texts[] = {"Enable :", "Voice :", "Speed :", "Volume :"};
  for (std::size_t i = 0; i < 4; ++i) {
    labels[i].caption = texts[i];
    labels[i].left = 8, labels[i].top = 11 + 28 * static_cast<std::int32_t>(i), labels[i].width = 70;
    labels[i].height = 16;
  }
  AddControl("checkEnable", ui::ControlKind::CheckBox, 80, 8, 260, 20, "Enable Voice");
  AddControl("listVoices", ui::ControlKind::DropDown, 80, 36, 272, 20);
  AddControl("sliderRate", ui::ControlKind::Slider, 80, 64, 272, 20);
  AddControl("sliderVolume", ui::ControlKind::Slider, 80, 92, 272, 20);
  AddControl("buttonOK", ui::ControlKind::Button, 160, 130, 92, 25, "&OK").isDefault = true;
  AddControl("buttonCancel", ui::ControlKind::Button, 260, 130, 92, 25, "&Cancel").isCancel = true;

  Item("checkEnable").value = playerSettings.voiceEnabled ? 1 : 0;
  ui::Control& voices = Item("listVoices");
  voices.Clear();
  // A negative count is taken as no voices.
  const std::int32_t count = std::max(dialogDevices.VoiceCount(), 0);
  for (std::int32_t i = 0; i < count; ++i) voices.AddItem(Utf16ToAnsi(dialogDevices.VoiceName(i)));
  const std::int32_t index = playerSettings.voiceIndex;
  // With no voices, the list is disabled and no entry is selected.
  if (voices.list.empty()) {
    voices.enabled = false;  // no voice to choose
  } else {
    // A stored index outside the list, including kNoVoiceNamed (-1), selects the first voice.
    voices.listIndex = index >= 0 && index < count ? index : 0;
  }
  // The rate slider runs from -10 to 10 and the volume from 0 to 100, both with a large step of 5
  // and a small step of 1.
  SetSlider(Item("sliderRate"), -10, 10, 5, 1, playerSettings.voiceRate);
  SetSlider(Item("sliderVolume"), 0, 100, 5, 1, playerSettings.voiceVolume);
  SpeakDialogTitle(u"Voice Options");
}

void VoiceForm::Control_Click(const std::string& arrayName, int /*index*/) {
  if (arrayName == "buttonOK") buttonOK_Click();
  if (arrayName == "buttonCancel") buttonCancel_Click();
}

void VoiceForm::buttonOK_Click() {
  const bool enabled = Item("checkEnable").value != 0;
  // A selection below 0, as with an empty list, is written as index 0.
  const std::int32_t index = std::max(Item("listVoices").listIndex, 0);
  const std::int32_t rate = Item("sliderRate").value, volume = Item("sliderVolume").value;
  // The settings in memory change only with the file, so that a failed write and a cancel change nothing.
  if (!SaveSettings(SettingsChange()
                        .Flag(SettingKey::VoiceEnable, enabled)
                        .Number(SettingKey::VoiceIndex, index)
                        .Number(SettingKey::VoiceRate, rate)
                        .Number(SettingKey::VoiceVolume, volume)))
    return;
  playerSettings.voiceEnabled = enabled;
  playerSettings.voiceIndex = index;
  playerSettings.voiceRate = rate;
  playerSettings.voiceVolume = volume;
  Unload();
}

void VoiceForm::buttonCancel_Click() { Unload(); }

}  // namespace kiv
