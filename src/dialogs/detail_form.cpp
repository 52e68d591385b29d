/*
 * Dialog for three visual detail switches and the text interval. Form_Load builds its controls and
 * fills them from playerSettings. Clicks, changes and scrolls arrive by control-array name and are
 * sent to the handler for that control. OK first writes the choices to the settings file, copies
 * them into playerSettings only if that write succeeds, and then closes; Cancel closes without
 * changing anything.
 */
#include "dialogs/dialog_devices.h"
#include "dialogs/option_forms.h"
#include "dialogs/player_settings.h"
#include "dialogs/settings_file.h"

namespace kiv {

DetailForm frmDetail;

DetailForm::DetailForm() : DialogForm("frmDetail", 420, 164) { caption = "Detail Options"; }

void DetailForm::Form_Load() {
  ClearControls();
  // Three labels are created: index 0 heads the check boxes, and index 2 is the interval readout
  // that sliderTextInterval_Change rewrites.
  ui::ControlArrayOf& labels = AddControlArray("txtInfo", ui::ControlKind::Label, 3);
  labels[0].caption = "Visual :";
  labels[0].left = 8, labels[0].top = 11, labels[0].width = 60, labels[0].height = 16;
  labels[1].visible = false;  // the design's second label holds no text
  labels[2].left = 8, labels[2].top = 92, labels[2].width = 404, labels[2].height = 16;
  AddControl("checkTranslucent", ui::ControlKind::CheckBox, 72, 8, 340, 20,
             "Render translucent and transparent effects.");
  AddControl("checkShade", ui::ControlKind::CheckBox, 72, 32, 340, 20,
             "Render shading (smoother lighting, dials and text).");
  AddControl("checkSpecular", ui::ControlKind::CheckBox, 72, 56, 340, 20,
             "Render high-light effects (object flashing, etc...).");
  AddControl("sliderTextInterval", ui::ControlKind::Slider, 8, 108, 404, 20);
  AddControl("buttonOK", ui::ControlKind::Button, 220, 134, 92, 25, "&OK").isDefault = true;
  AddControl("buttonCancel", ui::ControlKind::Button, 320, 134, 92, 25, "&Cancel").isCancel = true;

  Item("checkTranslucent").value = playerSettings.detailTranslucent ? 1 : 0;
  Item("checkShade").value = playerSettings.detailShade ? 1 : 0;
  Item("checkSpecular").value = playerSettings.detailSpecular ? 1 : 0;
  // The slider runs from 1 to 50 in steps of 5, and a stored interval outside that range is
  // clamped; for example, 80 shows as 50.
  SetSlider(Item("sliderTextInterval"), 1, 50, 5, 5, playerSettings.textInterval);
  // This runs once so the readout shows the starting value before the user moves the slider.
  sliderTextInterval_Change();
  SpeakDialogTitle(u"Deetail Options");  // spelt for the voice; the caption reads "Detail Options"
}

// The index is ignored because each of these controls is an array of one.
void DetailForm::Control_Click(const std::string& arrayName, int /*index*/) {
  if (arrayName == "buttonOK") buttonOK_Click();
  if (arrayName == "buttonCancel") buttonCancel_Click();
}

void DetailForm::Control_Change(const std::string& arrayName, int /*index*/) {
  if (arrayName == "sliderTextInterval") sliderTextInterval_Change();
}

void DetailForm::Control_Scroll(const std::string& arrayName, int /*index*/) {
  if (arrayName == "sliderTextInterval") sliderTextInterval_Scroll();
}

void DetailForm::sliderTextInterval_Change() {
  // For example, a slider value of 5 gives "Text Interval : 5ms per character".
  Controls("txtInfo")[2].caption =
      "Text Interval : " + std::to_string(Item("sliderTextInterval").value) + "ms per character";
}

void DetailForm::sliderTextInterval_Scroll() { sliderTextInterval_Change(); }

void DetailForm::buttonOK_Click() {
  const bool translucent = Item("checkTranslucent").value != 0;
  const bool shade = Item("checkShade").value != 0;
  const bool specular = Item("checkSpecular").value != 0;
  const std::int32_t interval = Item("sliderTextInterval").value;
  // If the write fails, SaveSettings has already shown the error. The form then stays open and
  // playerSettings keeps its old values.
  if (!SaveSettings(SettingsChange()
                        .Flag(SettingKey::DetailTranslucent, translucent)
                        .Flag(SettingKey::DetailShade, shade)
                        .Flag(SettingKey::DetailSpecular, specular)
                        .Number(SettingKey::DetailTextInterval, interval)))
    return;
  // These are copied only after a successful write, so the running settings match the file.
  playerSettings.detailTranslucent = translucent;
  playerSettings.detailShade = shade;
  playerSettings.detailSpecular = specular;
  playerSettings.textInterval = interval;
  Unload();
}

// Cancel discards whatever the controls hold.
void DetailForm::buttonCancel_Click() { Unload(); }

}  // namespace kiv
