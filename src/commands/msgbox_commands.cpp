// The script message box: showing a message with its face, choices and
// entry, waiting for the player to read it, and reading back the choice and
// the typed text; and the message settings scripts set one by one.
#include <string>
#include <vector>

#include "commands/internal_selection.h"
#include "commands/message_text.h"
#include "core/error.h"
#include "core/math_util.h"
#include "dialogs/player_settings.h"
#include "media/speech.h"
#include "player/message_boxes.h"
#include "player/script_message_state.h"
#include "player/shell_state.h"
#include "script/script_actor_resolvers.h"
#include "script/script_convert.h"
#include "script/script_stack_access.h"
#include "script/script_value_ops.h"
#include "script/waits.h"
#include "state/project_settings_block.h"

namespace kiv {

namespace {

constexpr char kNoChoice[] =
    "Attempted to check for selected message box choice when no message box had a choice.";
constexpr char kChoiceOutOfRange[] =
    "Attempted to specify a message box choice outside of the expected range.";
// Arguments from this one on are the choices of MsgBox.Show2.
constexpr std::int32_t kFirstChoiceArgument = 12;

// Every command here works on the first message box.
MessageBox& ScriptBox() { return messageBoxes[0]; }

// Until the text has had its reading time and the player presses Action.
void MessageWait(InternalCall& call) {
  const MessageBox& box = ScriptBox();
  // Reading time is typeFactor times the text length times the player's text interval; for example
  // 2 × 50 characters × 0.05 gives 5, rounded to a Long for the wait request.
  const double reading = static_cast<double>(box.typeFactor) * static_cast<double>(box.text.size()) *
                         playerSettings.textInterval;
  const std::int32_t player = shell.currentPlayer;
  // The call's result becomes a wait request, so the script waits on the current player's Action
  // control.
  call.SetResult(kValueControl,
                 ScriptMakeWaitRequest(1, RoundToLong(reading), -1, 0, -1,
                                       Variant::Long(ScriptFindActionControl(player)), -1, -1, player));
}

// Arguments the call does not have read as empty: no text, 0, off.
std::u16string TextOrEmpty(const InternalCall& call, std::int32_t i) { return call.ArgumentText(i); }
double NumberOrZero(const InternalCall& call, std::int32_t i) {
  return i <= call.argumentUpper ? VarToDouble(call.Argument(i)) : 0.0;
}
std::int32_t LongOrZero(const InternalCall& call, std::int32_t i) {
  return i <= call.argumentUpper ? VarToLong(call.Argument(i)) : 0;
}
bool FlagOrOff(const InternalCall& call, std::int32_t i) {
  // A flag is on only when the argument exists and converts to a non-zero boolean.
  return i <= call.argumentUpper && ScriptConvertBoolean(call.Argument(i), true) != 0;
}

// The selected item, or the no-choice error (also for a selection below the list).
const MessageBoxItem& SelectedItem() {
  const MessageBox& box = ScriptBox();
  // Raises the no-choice error for a selection below 0 or past the box's last item.
  if (box.selected < 0 || box.LastItem() < box.selected) RaiseError(kErrData, kNoChoice);
  return box.items[static_cast<std::size_t>(box.selected)];
}

void Show(InternalCall& call) {
  // The text is set first and the box then made visible, before the wait starts.
  ScriptShowMessage(call.ArgumentText(0));
  ScriptBox().visible = true;
  MessageWait(call);
}

void Show2(InternalCall& call) {
  // Argument layout: 0 text, 1 face, 2 face on the right, 3 and 4 position, 5 width, 6 lines per
  // page, 7 and 8 hide frame and back, 9 and 10 go to MessageBoxSetText, 11 item columns, 12
  // onward choices.
  const std::u16string face = TextOrEmpty(call, 1);
  if (!face.empty()) {
    // The resolver may load a map: no record is held across it.
    const ScriptValue character = ScriptResolveCharacter(face, -1, true, false);
    messagePortrait.actor = VarToLong(character.value);
    messagePortrait.map = character.mapIndex;
    messagePortrait.onRight = FlagOrOff(call, 2);
  } else {
    // Without a face, the portrait's actor and map are both cleared to -1.
    messagePortrait.actor = -1;
    messagePortrait.map = -1;
  }
  MessageBox& box = ScriptBox();
  box.posX = NumberToSingle(NumberOrZero(call, 3));
  box.posY = NumberToSingle(NumberOrZero(call, 4));
  box.requestedWidth = LongOrZero(call, 5);
  box.linesPerPage = LongOrZero(call, 6);
  const auto& defaults = storedProjectSettings.messageBoxDefaults;
  // A set hide flag gives colour 0; otherwise the frame takes the second project default and the
  // back the first.
  box.frameColor = FlagOrOff(call, 7) ? 0u : static_cast<std::uint32_t>(defaults[1]);
  box.backColor = FlagOrOff(call, 8) ? 0u : static_cast<std::uint32_t>(defaults[0]);
  box.itemColumns = LongOrZero(call, 11);
  std::vector<std::u16string> choices;
  // With 12 or fewer arguments the choice list stays empty.
  for (std::int32_t i = kFirstChoiceArgument; i <= call.argumentUpper; ++i)
    choices.push_back(call.ArgumentText(i));
  MessageBoxSetText(TextOrEmpty(call, 0), choices, FlagOrOff(call, 9), TextOrEmpty(call, 10));
  // The box is fetched again after MessageBoxSetText and shown only once its text and choices are
  // in place.
  ScriptBox().visible = true;
  MessageWait(call);
}

void Hide(InternalCall&) {
  ScriptBox().visible = false;
  // With voice enabled, hiding also sends empty text to the speech output with the value 3.
  if (playerSettings.voiceEnabled) SpeechSpeak(u"", 3);
}

void TextProperty(InternalCall& call, std::u16string& text) {
  if (call.Assigning()) {
    text = VarToText(call.value);
  } else {
    call.Answer(Variant::Text(text));
  }
}

void Input(InternalCall& call) { TextProperty(call, ScriptBox().inputText); }

void SelectedText(InternalCall& call) {
  // Assigning is ignored; the caption is read only.
  if (call.Assigning()) return;
  call.Answer(Variant::Text(SelectedItem().caption));
}

void SelectedNumber(InternalCall& call) {
  if (!call.Assigning()) {
    // A read answers the selected item's own choice number, not its position in the list.
    call.Answer(Variant::Long(SelectedItem().choiceNumber));
    return;
  }
  MessageBox& box = ScriptBox();
  const double wanted = VarToDouble(call.value);
  // The range is tested on the unrounded number, between 0 and the last item; VarToLong then
  // rounds it, so with three items (last item 2) a value of 1.6 passes and selects item 2.
  if (wanted < 0 || wanted > box.LastItem()) RaiseError(kErrData, kChoiceOutOfRange);
  box.selected = VarToLong(call.value);
}

void Message(InternalCall& call) { TextProperty(call, scriptMessageSettings.message); }
void Face(InternalCall& call) { TextProperty(call, scriptMessageSettings.face); }
// These settings are bound to the slot directly, so reads and writes go straight to the shared
// script message settings.
void RightAlignedFace(InternalCall& call) { call.slot.BindBoolean(scriptMessageSettings.rightAlignedFace); }
void HorizontalPosition(InternalCall& call) {
  call.slot.BindSingle(scriptMessageSettings.horizontalPosition);
}
void VerticalPosition(InternalCall& call) { call.slot.BindSingle(scriptMessageSettings.verticalPosition); }
void Width(InternalCall& call) { call.slot.BindLong(scriptMessageSettings.width); }
void Height(InternalCall& call) { call.slot.BindLong(scriptMessageSettings.height); }
void HideBorder(InternalCall& call) { call.slot.BindBoolean(scriptMessageSettings.hideBorder); }
void HideBackground(InternalCall& call) { call.slot.BindBoolean(scriptMessageSettings.hideBackground); }
void AutoClose(InternalCall& call) { call.slot.BindLong(scriptMessageSettings.autoClose); }
void AllowInput(InternalCall& call) { call.slot.BindBoolean(scriptMessageSettings.allowInput); }
void Columns(InternalCall& call) { call.slot.BindLong(scriptMessageSettings.columns); }

void Choices(InternalCall& call) {
  // Read only: assigning does nothing, and a read copies each stored choice into a Variant array.
  if (call.Assigning()) return;
  std::vector<Variant> texts;
  for (const std::u16string& choice : scriptMessageSettings.choices) texts.push_back(Variant::Text(choice));
  call.Answer(Variant::Array(kVarVariant, std::move(texts)));
}

constexpr InternalCommand kMessageBoxCommands[] = {
    {"MsgBox.Show", Show},
    {"MsgBox.Show2", Show2},
    {"MsgBox.Hide", Hide},
    {"MsgBox.Input", Input},
    {"MsgBox.SelectedText", SelectedText},
    {"MsgBox.SelectedNumber", SelectedNumber},
    {"MsgBox.Message", Message},
    {"MsgBox.Face", Face},
    {"MsgBox.RightAlignedFace", RightAlignedFace},
    {"MsgBox.HorizontalPosition", HorizontalPosition},
    {"MsgBox.VerticalPosition", VerticalPosition},
    {"MsgBox.Width", Width},
    {"MsgBox.Height", Height},
    {"MsgBox.HideBorder", HideBorder},
    {"MsgBox.HideBackground", HideBackground},
    {"MsgBox.AutoClose", AutoClose},
    {"MsgBox.AllowInput", AllowInput},
    {"MsgBox.Columns", Columns},
    {"MsgBox.Choices", Choices},
};

}  // namespace

std::span<const InternalCommand> MessageBoxCommands() { return kMessageBoxCommands; }

}  // namespace kiv
