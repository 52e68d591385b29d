/*
 * Adds a "Menu.kui" interface to the save-and-resume game and points the hud setting at it.
 * MenuBytes describes one text field whose script calls Main.Save(1), then returns "saved".
 */
#include "support/waiting_save_game.h"

#include "support/map_writer.h"
#include "support/resume_game.h"
#include "support/sample_game.h"

namespace kiv::test {

namespace {

ByteList MenuBytes() {
  MapFixture menu;
  menu.id.bytes.fill(0xB9);
  menu.isInterface = true;
  menu.width = -1;
  menu.height = -1;
  menu.layerCount = -1;
  menu.designWidth = 800;
  menu.designHeight = 600;
  menu.displayName = u"Menu";
  Field field;
  field.name = field.displayName = u"Asks";
  field.x = 16;
  field.y = 16;
  field.width = 200;
  field.height = 24;
  field.kind = 0;
  field.byteDefault1 = 1;  // evaluated on every pass
  field.value1 = Variant::Text(u"start");
  field.fontSetId = SampleGameIds().font;
  // Compiled only if a script compiler has been set; otherwise it is stored as text, which the
  // player does not run.
  field.scripts[0] = SampleCompiledScript(u"Main.Save(1)\r\nReturn(\"saved\")");
  menu.body.fields = {field};
  return MapFileBytes(menu);
}

}  // namespace

PackageWriter WaitingSaveGamePackage() {
  PackageWriter writer = ResumeGamePackage([](StateBlockFixture& state) { state.settings.hudInterface = u"Menu"; });
  writer.AddCompressed("Menu.kui", MenuBytes());
  return writer;
}

}  // namespace kiv::test
