/*
 * Shared helpers for the option dialogs. AddControl creates a named control as an array of one and
 * places it. SetSlider sets a slider's range and steps, clamping the starting value. SaveSettings
 * writes a settings change and turns any exception into an error box, reporting success as a bool.
 * On unload, the start window is shown again when the form's flag asks for it.
 */
#include "dialogs/dialog_form.h"

#include <algorithm>
#include <exception>

#include "dialogs/dialog_hooks.h"
#include "dialogs/settings_file.h"

namespace kiv {

void DialogForm::Form_Unload(int& /*cancel*/) {
  // The start window is shown again only for forms that have showsStartWindow_ set.
  if (showsStartWindow_) dialogHooks.ShowStartWindow();
}

ui::Control& DialogForm::AddControl(const std::string& name, ui::ControlKind kind, std::int32_t left,
                                    std::int32_t top, std::int32_t width, std::int32_t height,
                                    const std::string& caption) {
  // Each single control is an array of one, so name lookups such as Item and Controls find it like
  // any array.
  ui::Control& control = AddControlArray(name, kind, 1)[0];
  control.left = left, control.top = top, control.width = width, control.height = height;
  control.caption = caption;
  return control;
}

void DialogForm::SetSlider(ui::Control& slider, std::int32_t min, std::int32_t max, std::int32_t largeChange,
                           std::int32_t smallChange, std::int32_t value) {
  slider.min = min, slider.max = max;
  slider.largeChange = largeChange, slider.smallChange = smallChange;
  // A hand-edited value outside the range shows at the nearer end.
  slider.value = std::clamp(value, min, max);
}

// Any std::exception from the write is caught and shown under the form's own caption, and the
// result is false; true means the change was written.
bool DialogForm::SaveSettings(const SettingsChange& change) {
  try {
    change.Write();
  } catch (const std::exception& error) {
    ui::ShowMessageBox(caption, std::string("The settings could not be saved.\r\n") + error.what(),
                       ui::BoxIcon::Error);
    return false;
  }
  return true;
}

}  // namespace kiv
