/*
 * Builds the sound dialog's controls on each load and fills them from soundGlobals.soundEnabled
 * and playerSettings. On OK it writes [Sound2] Enable, [Sound] Tempo and [Sound2] Volume in one
 * change, then copies the same values into memory. Cancel unloads without touching either.
 */
#include <cmath>

#include "dialogs/dialog_devices.h"
#include "dialogs/option_forms.h"
#include "dialogs/player_settings.h"
#include "dialogs/settings_file.h"
#include "media/audio_startup.h"

namespace kiv {

SoundForm frmSound;

SoundForm::SoundForm() : DialogForm("frmSound", 360, 136) { caption = "Sound Options"; }

void SoundForm::Form_Load() {
  ClearControls();
  ui::ControlArrayOf& labels = AddControlArray("txtInfo", ui::ControlKind::Label, 3);
  const char* texts[] = {"Enable :", "Speed :", "Volume :"};
  for (std::size_t i = 0; i < 3; ++i) {
    labels[i].caption = texts[i];
    labels[i].left = 8, labels[i].top = 11 + 28 * static_cast<std::int32_t>(i), labels[i].width = 70;
    labels[i].height = 16;
  }
  AddControl("checkEnable", ui::ControlKind::CheckBox, 80, 8, 272, 20, "Enable Sound Effects and Music");
  AddControl("sliderTempo", ui::ControlKind::Slider, 80, 36, 272, 20);
  AddControl("sliderVolume", ui::ControlKind::Slider, 80, 64, 272, 20);
  AddControl("buttonOK", ui::ControlKind::Button, 160, 102, 92, 25, "&OK").isDefault = true;
  AddControl("buttonCancel", ui::ControlKind::Button, 260, 102, 92, 25, "&Cancel").isCancel = true;

  Item("checkEnable").value = soundGlobals.soundEnabled ? 1 : 0;
  // The tempo is 0 until an OK of this run; it then shows at the slider's minimum.
  const std::int32_t tempo = static_cast<std::int32_t>(std::nearbyint(playerSettings.soundTempo));
  // The tempo slider runs from 1 to 11 in steps of 1. nearbyint rounds the stored float first, so
  // 4.6 would show as 5.
  SetSlider(Item("sliderTempo"), 1, 11, 1, 1, tempo);
  // Volume runs from 0 to 100, with a large step of 10 and a small step of 2.
  SetSlider(Item("sliderVolume"), 0, 100, 10, 2, playerSettings.soundVolume);
  SpeakDialogTitle(u"Sound Options");
}

void SoundForm::Control_Click(const std::string& arrayName, int /*index*/) {
  if (arrayName == "buttonOK") buttonOK_Click();
  if (arrayName == "buttonCancel") buttonCancel_Click();
}

void SoundForm::buttonOK_Click() {
  const bool enabled = Item("checkEnable").value != 0;
  // The slider's whole value becomes the float written as real-number text; for example, 5 is
  // written as "5".
  const float tempo = static_cast<float>(Item("sliderTempo").value);
  const std::int32_t volume = Item("sliderVolume").value;
  if (!SaveSettings(SettingsChange()
                        .Flag(SettingKey::Sound2Enable, enabled)
                        .Real(SettingKey::SoundTempo, tempo)
                        .Number(SettingKey::Sound2Volume, volume)))
    return;
  // Memory changes only after a successful write. When SaveSettings fails, the dialog stays open
  // and the earlier settings stay in force.
  soundGlobals.soundEnabled = enabled;
  playerSettings.soundTempo = tempo;
  playerSettings.soundVolume = volume;
  Unload();
}

void SoundForm::buttonCancel_Click() { Unload(); }

}  // namespace kiv
