#include "support/refused_numbers_game.h"

#include <string>

#include "core/symbol_table.h"
#include "support/sample_game.h"
#include "support/sound_fixtures.h"

namespace kiv::test {

namespace {

std::u16string Number(std::size_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

Trigger EveryTick(const std::u16string& text) {
  Trigger trigger;
  trigger.event = SymbolIntern(u"Trigger.Actor.Condition");
  trigger.script = SampleCompiledScript(text);
  return trigger;
}

}  // namespace

// Math.Exp(709) is about 8.2E+307 and Math.Exp(709.7) 1.65E+308, so that twice
// either is beyond a Double; Math.Exp(88) and Math.Exp(89) are about 1.65E+38
// and 4.5E+38, the second beyond a Single.
const std::vector<RefusedNumberRow>& RefusedNumberRows() {
  static const std::vector<RefusedNumberRow> rows = {
      // The drawing: the interface's screen offset.
      {u"SET Interface(\"Hud\").X = Math.LogInterpolate(0, 1, -1)", u"Invalid procedure call or argument"},
      // The world: positions, heading, scale and speed of the party's leader.
      {u"SET Actor(\"main\").X = Math.Lerp(Math.Exp(709), Math.Exp(709), -Math.Exp(709))", u"Overflow"},
      {u"SET Actor(\"main\").Y = \"1" + std::u16string(400, u'0') + u"\"", u"Overflow"},
      {u"SET Actor(\"main\").Z = Math.Exp(89)", u"Overflow"},
      {u"SET Actor(\"main\").DirectionAngle = Geometry.Direction(-Math.Exp(88.5), -Math.Exp(88.5), "
       u"Math.Exp(88.5), Math.Exp(88.5))",
       u"Overflow"},
      {u"SET Actor(\"main\").ScaleX = Geometry.Clockwise(Math.Exp(88.5), Math.Exp(88.5))", u"Overflow"},
      {u"SET Actor(\"main\").Speed = Math.Random(-Math.Exp(709.7), Math.Exp(709.7))", u"Overflow"},
      // The sound: a sample's volume and frequency, the music's volume and tempo.
      {u"Sound.Play(\"Bell\", Math.Exp(89))", u"Overflow"},
      {u"Sound.Play(\"Bell\", 1, Math.Exp(88))", u"Overflow"},
      {u"Music.Play(\"Chime\", 0, Math.LogInterpolate(0, 1, -1), 1, \"no\", \"no\", \"no\")",
       u"Invalid procedure call or argument"},
      // Two places, so that the list differs from the one the hero's script plays.
      {u"Music.Play(\"Chime\", \"Chime\", 0, 1, Math.Exp(88), \"no\", \"no\", \"no\")", u"Overflow"},
  };
  return rows;
}

PackageWriter RefusedNumbersGamePackage() {
  SampleGameChanges changes;
  changes.globals = [](GlobalListsFixture& globals) {
    for (std::size_t n = 1; n <= RefusedNumberRows().size(); ++n) {
      globals.variables.emplace_back(u"Runs" + Number(n), Variant::Long(0));
      globals.variables.emplace_back(u"Reached" + Number(n), Variant::Long(0));
    }
  };
  changes.bell = [](SoundSetFixture& bell) {
    bell.variations = {MakeToneWav(ToneSpec{.frequency = 880.0, .seconds = 0.1, .rate = 22050}),
                       MakeToneWav(ToneSpec{.frequency = 990.0, .seconds = 0.1, .rate = 22050})};
  };
  changes.town = [](MapFixture& town) {
    const std::vector<RefusedNumberRow>& rows = RefusedNumberRows();
    for (std::size_t n = 1; n <= rows.size(); ++n) {
      town.body.actors[1].triggers.push_back(EveryTick(u"SET Runs" + Number(n) + u" = Runs" + Number(n) +
                                                       u" + 1\r\n" + rows[n - 1].statement + u"\r\nSET Reached" +
                                                       Number(n) + u" = 1"));
    }
  };
  return SampleGamePackage(changes);
}

}  // namespace kiv::test
