// The collision broad phase trusts its boxes while a script runs, between the
// commands that may place objects. Checks on the running sample game:
// - every fixed identifier read or assigned on a character (and every
//   internal command) either tells the broad phase what it placed or places
//   nothing it lists: after each call, no listed box differs unnoticed from
//   where its object is;
// - a script's collision questions between moves answer as the loop over
//   every object answers;
// - a script that places a character (position, turn, scale, shape, the move
//   commands) and then asks finds it where it now is, and the placement
//   keeps the trust: the character is noted, not every box re-checked;
// - a script that only reads where characters are notes none of them,
//   however many it reads, and one that places characters notes each once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/broad_phase.h"
#include "data/fixed_identifiers.h"
#include "data/script_link.h"
#include "object_sweep_fixture.h"
#include "script/script_compiler.h"
#include "script/script_interpreter.h"
#include "script/script_value_ops.h"
#include "support/identifier_sweep.h"
#include "world/actor_shapes.h"

namespace kiv::test {
namespace {

// Every map's boxes re-checked and trusted, as a script's first query leaves them.
void TrustEveryMap() {
  const Box everywhere{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2, INT32_MIN / 2, INT32_MAX / 2};
  for (std::int32_t m = -1; m <= gameData.maps.LastIndex(); ++m) {
    for (std::int32_t k = 0; k < kBroadKindCount; ++k) {
      BroadPhaseCandidates(gameData.maps[m], static_cast<BroadPhaseKind>(k), everywhere);
    }
  }
}

// The maps whose listed boxes no longer match their objects unnoticed.
std::string UnnotedChanges() {
  std::string found;
  for (std::int32_t m = -1; m <= gameData.maps.LastIndex(); ++m) {
    for (const auto& [kind, index] : BroadPhaseUnnotedChanges(gameData.maps[m])) {
      found += " map " + std::to_string(m) + " kind " + std::to_string(kind) + " #" + std::to_string(index);
    }
  }
  return found;
}

// Runs the text as a script of the map; what it returned.
std::int32_t RunMapScript(std::int32_t map, const std::u16string& text) {
  Script script;
  script.text = text;
  CompileScript(script);
  LinkScript(script, true);
  const std::int32_t index = RegisterScript(script);
  CallFrame frame;
  frame.ownerMap = map;
  PushCallFrame(frame, scriptTable.scripts.at(static_cast<std::size_t>(index)));
  const Variant result = ScriptExecute(index, 0, true);
  PopCallFrame();
  return VarToLong(result);
}

class BroadPhaseTrustSweep : public ObjectSweepTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Calls every fixed identifier in the mode on the object, with each list
  // of arguments, in a trusted run whose boxes were all re-checked first.
  void Sweep(std::int16_t mode) {
    const std::string label = GetParam();
    const SweptObject* object = nullptr;
    for (const SweptObject& candidate : SweptObjects())
      if (label == candidate.label) object = &candidate;
    ASSERT_NE(object, nullptr);
    StartWorld();
    std::optional<ScriptValue> reference = Resolve(*object);
    ASSERT_TRUE(reference.has_value());
    const std::int32_t kind = reference->kind;
    int checked = 0;
    int kept = 0;  // calls after which the Town's boxes were still trusted
    // The sweep's lists, and a place on the Town with axis 0, which the
    // commands that turn or place a character take.
    std::vector<SweepArguments> lists = SweepArgumentLists();
    lists.push_back({"(300, 200, 0)", {Variant::Long(300), Variant::Long(200), Variant::Long(0)}, Variant::Long(300)});
    for (std::int32_t code = 1; code <= kFixedIdentifierCount; ++code) {
      for (const SweepArguments& arguments : lists) {
        {
          const BroadPhaseTrustScope trusted;
          TrustEveryMap();
          CallOn(*object, *reference, code, arguments, mode);
          const std::string stale = UnnotedChanges();
          if (!gameData.maps[MapNamed(u"Town")].broadPhase.dirty) ++kept;
          EXPECT_EQ(stale, "") << object->label << " " << code << " " << FixedIdentifierName(code) << " "
                               << arguments.label << " (mode " << mode
                               << ") placed objects without telling the broad phase";
          ++checked;
        }
        reference = Resolve(*object);
        if (!reference || reference->kind != kind) {
          StartWorld();
          reference = Resolve(*object);
          ASSERT_TRUE(reference.has_value()) << object->label << " is gone after a fresh start";
        }
        if (HasFailure()) return;
      }
    }
    EXPECT_GT(checked, 0);
    // Calls that keep the trust leave the check above boxes to look at.
    EXPECT_GT(kept, 0) << kept << " of " << checked;
  }
};

TEST_P(BroadPhaseTrustSweep, EveryReadTellsWhatItPlaced) { Sweep(kModeRead); }

TEST_P(BroadPhaseTrustSweep, EveryAssignmentTellsWhatItPlaced) { Sweep(kModeAssign); }

INSTANTIATE_TEST_SUITE_P(Readers, BroadPhaseTrustSweep,
                         ::testing::Values("NoObject", "Actor", "Character", "Vehicle", "Turret", "DynamicActor"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class BroadPhaseTrustAnswers : public ObjectSweepTest {
 protected:
  // Calls the identifier on the object with the arguments, as the interpreter does; its answer.
  Variant Call(const ScriptValue& object, const char* name, const std::vector<Variant>& arguments,
               std::int16_t mode = kModeRead, const Variant& assigned = Variant()) {
    CallFrame frame;
    frame.ownerMap = MapNamed(u"Town");
    PushCallFrame(frame, kiv::Script());
    CallFrame& top = TopFrame();
    top.valueStack.clear();
    for (const Variant& argument : arguments) top.valueStack.push_back(ScriptValue{kValuePlain, argument, 0});
    top.valueStack.emplace_back();
    top.stackBase = 0;
    top.valueStackTop = static_cast<std::int32_t>(arguments.size()) - 1;
    ScriptValue result;
    ScriptValue reference = object;
    ScriptCallCommand(FixedIdentifierCode(name), reference, top.valueStackTop, result, mode, assigned, true);
    while (scriptEngine.callTop >= 0) PopCallFrame();
    return result.value;
  }

  // The answers of collision questions asked between moves of the Watch and
  // of the Hero, in one trusted run.
  std::vector<std::int32_t> Answers() {
    std::vector<std::int32_t> answers;
    const BroadPhaseTrustScope trusted;
    const ScriptValue watch = InFrame([] { return ScriptResolveCharacter(u"Watch", -1, true, false); });
    const ScriptValue hero = InFrame([] { return ScriptResolveActor(u"Hero", -1, true, false); });
    for (int step = 0; step < 40; ++step) {
      const double x = 100 + step * 9, y = 80 + (step * 37) % 200;
      if (step % 3 == 0) Call(hero, "X", {}, kModeAssign, Variant::Double(x + 4));
      if (step % 4 == 1) Call(watch, "Y", {}, kModeAssign, Variant::Double(y + 30));
      if (step % 5 == 2) Call(hero, "Y", {}, kModeAssign, Variant::Double(y));
      answers.push_back(VarToLong(Call(watch, "Collision", {Variant::Text(u"Town"), Variant::Double(x), Variant::Double(y),
                                                  Variant::Long(0), Variant::Long(0)})));
      answers.push_back(VarToLong(Call(watch, "CollisionActor", {Variant::Text(u"Town"), Variant::Double(x),
                                                       Variant::Double(y), Variant::Long(0), Variant::Long(0),
                                                       Variant::Text(u"Hero")})));
    }
    return answers;
  }
};

TEST_F(BroadPhaseTrustAnswers, CollisionQuestionsBetweenMovesAnswerAsTheLoopDoes) {
  StartWorld();
  useBroadPhase = false;
  const std::vector<std::int32_t> loop = Answers();
  StartWorld();
  useBroadPhase = true;
  const std::vector<std::int32_t> trusted = Answers();
  EXPECT_EQ(trusted, loop);
  int hits = 0;
  for (const std::int32_t answer : loop) hits += answer != 0;
  // The places were chosen so that some questions meet something and some do not.
  EXPECT_GT(hits, 0);
  EXPECT_LT(hits, static_cast<int>(loop.size()));
}

// A script places the Hero, and the Watch asks at a place only the Hero's
// new box reaches, in a column or row its old box did not list it in.
struct Placement {
  const char* label;
  Box heroShape;       // the Hero's collision shape when the script starts
  const char* before;  // what the script does before its first question
  const char* place;   // the placement under test
  float x, y;          // where the Watch asks
};

void PrintTo(const Placement& row, std::ostream* os) { *os << row.label; }

// The sample's footprint; a bar along x and a pole along z, which a turn
// about z or about y lays across other columns and rows; a dot; a dot right
// of the centre, which the snap to the path grid (a few pixels) carries
// whole across a column's edge, so that the snap's own question does not
// meet the box it left.
constexpr Box kFootprint{-10, -6, 10, 6, 0, 40};
constexpr Box kBar{-400, -4, 400, 4, 0, 40};
constexpr Box kPole{-20, -4, 20, 4, -400, 400};
constexpr Box kDot{-2, -2, 2, 2, 0, 40};
constexpr Box kRightOfCentre{1, -2, 5, 2, 0, 40};

// The Town is 512 x 384 pixels: columns and rows of 128. The Hero starts at
// (64, 64); (448, 64) lies three columns right, (64, 320) two rows down.
const Placement kPlacements[] = {
    {"X", kFootprint, "", "SET Actor(\"Hero\").X = 448", 448, 64},
    {"Y", kFootprint, "", "SET Actor(\"Hero\").Y = 320", 64, 320},
    {"Position", kFootprint, "", "Actor(\"Hero\").Position(\"this\", 432, 48, 0, \"Down\")", 448, 64},
    {"Position2", kFootprint, "", "Actor(\"Hero\").Position2(\"this\", 448, 64, 0)", 448, 64},
    {"Position3", kFootprint, "", "Actor(\"Hero\").Position3(\"this\", 448, 64, 0, 0)", 448, 64},
    {"PositionMemorized", kFootprint,
     "SET Actor(\"Hero\").X = 448\r\nActor(\"Hero\").MemorizePosition\r\nSET Actor(\"Hero\").X = 64\r\n",
     "Actor(\"Hero\").PositionMemorized", 448, 64},
    {"GotoClose", kRightOfCentre, "SET Actor(\"Hero\").X = 121\r\n",
     "Actor(\"Hero\").GotoClose(\"this\", 128, 64, 0)", 131, 64},
    {"MoveDirection", kBar, "", "Actor(\"Hero\").MoveDirection(\"Down\", 1, 1)", 64, 320},
    {"Direction", kBar, "", "SET Actor(\"Hero\").Direction = \"Down\"", 64, 320},
    {"DirectionAngle", kBar, "", "SET Actor(\"Hero\").DirectionAngle = 1.5708", 64, 320},
    {"Rotation", kBar, "", "SET Actor(\"Hero\").Rotation = 1.5708", 64, 320},
    {"DirectionAngleY", kPole, "", "SET Actor(\"Hero\").DirectionAngleY = 1.5708", 448, 64},
    {"FaceLocation", kBar, "", "Actor(\"Hero\").FaceLocation(64, 300, 0, \"z\")", 64, 320},
    {"ScaleX", kFootprint, "", "SET Actor(\"Hero\").ScaleX = 40", 448, 64},
    {"ScaleY", kFootprint, "", "SET Actor(\"Hero\").ScaleY = 50", 64, 320},
    {"Rescale", kFootprint, "", "Actor(\"Hero\").Rescale(40, 1, 1)", 448, 64},
    // The Hero's first part takes its sprite set again, whose collision is now the bar.
    {"Texture", kFootprint, "", "SET Actor(\"Hero\").Texture({part}) = {set}", 448, 64},
};

class BroadPhaseMoveThenAsk : public ObjectSweepTest, public ::testing::WithParamInterface<Placement> {
 protected:
  void TearDown() override {
    useBroadPhase = true;
    ObjectSweepTest::TearDown();
  }

  // The world as the row starts it: the Watch a dot, the Hero with the
  // row's shape at (64, 64), and the first pose of the Hero's sprite set
  // colliding as the bar.
  std::int32_t StartRow() {
    StartWorld();
    const std::int32_t town = MapNamed(u"Town");
    for (Actor& actor : gameData.maps[town].actors) {
      if (actor.name == u"Character Watch") actor.collisionShape = BoxShapeOf(kDot);
      if (actor.name != u"Hero") continue;
      actor.x = 64, actor.y = 64, actor.z = 0;
      actor.collisionShape = BoxShapeOf(GetParam().heroShape);
      EXPECT_FALSE(actor.parts.empty());
      if (actor.parts.empty()) continue;
      SpriteSet& set = gameData.spriteSets.at(static_cast<std::size_t>(actor.parts[0].spriteSet));
      set.poses.at(0).directions.at(0).collision = BoxShapeOf(kBar);
      // The first part is named by its set's category, as Texture finds it.
      actor.parts[0].slot = set.category;
      part_ = Utf16ToUtf8(SymbolName(set.category));
      set_ = Utf16ToUtf8(set.name);
    }
    return town;
  }

  // The row's script: a question, the placement, the same question.
  std::u16string RowScript() const {
    const Placement& row = GetParam();
    std::string place = row.place;
    for (const auto& [mark, text] : {std::pair<std::string, std::string>{"{part}", part_}, {"{set}", set_}}) {
      if (const std::size_t at = place.find(mark); at != std::string::npos)
        place.replace(at, mark.size(), "\"" + text + "\"");
    }
    const std::string ask = "Char(\"Watch\").Collision(\"this\", " + std::to_string(static_cast<int>(row.x)) +
                            ", " + std::to_string(static_cast<int>(row.y)) + ", 0, 0)";
    return Utf8ToUtf16(std::string(row.before) + "LOCAL before\r\nSET before = " + ask + "\r\n" + place +
                       "\r\nReturn(before * 10 + " + ask + ")");
  }

  std::string part_;  // the name of the Hero's first part
  std::string set_;   // and of its sprite set
};

TEST_P(BroadPhaseMoveThenAsk, FindsTheCharacterWhereItNowIs) {
  useBroadPhase = false;
  StartRow();
  const std::int32_t loop = RunMapScript(MapNamed(u"Town"), RowScript());
  // The place is free before the placement and the Hero's after it.
  EXPECT_EQ(loop, 1) << GetParam().label;
  useBroadPhase = true;
  const std::int32_t town = StartRow();
  EXPECT_EQ(RunMapScript(MapNamed(u"Town"), RowScript()), loop) << GetParam().label;
  // Ending on the placement, the script leaves the Hero noted and the other
  // boxes trusted.
  StartRow();
  std::u16string placeOnly = RowScript();
  placeOnly.resize(placeOnly.rfind(u"\r\nReturn"));
  RunMapScript(town, placeOnly);
  EXPECT_FALSE(gameData.maps[town].broadPhase.dirty) << GetParam().label << " suspended the trust";
}

INSTANTIATE_TEST_SUITE_P(Placements, BroadPhaseMoveThenAsk, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.label); });

// A script that reads where characters are (place, turn, scale, shape) notes
// nothing to the broad phase, however many characters it reads, so that the
// next question has nothing to place again and re-checks no box; one that
// places characters notes each of them once, however many.
struct Noting {
  const char* label;
  const char* script;                  // with a local s to read into
  std::vector<const char16_t*> noted;  // the names of the characters noted
  int readersPlaced = 0;               // and R1 .. R<this>, after them
};

void PrintTo(const Noting& row, std::ostream* os) { *os << row.label; }

// Ahead of every row's statements: a row that loops over R1 .. R<count>
// ends with "IF i < count / GOTO top"; any other runs once.
constexpr const char16_t* kEachReader = u"LOCAL s\r\nLOCAL i\r\nSET s = 0\r\nSET i = 0\r\n:top\r\nSET i = i + 1\r\n";

const Noting kNotings[] = {
    {"Place", "SET s = Actor(\"Hero\").X + Actor(\"Hero\").Y + Actor(\"Hero\").Z + Char(\"Watch\").X", {}},
    {"Turn",
     "SET s = Actor(\"Hero\").DirectionAngle + Actor(\"Hero\").Rotation + Actor(\"Hero\").DirectionAngleY\r\n"
     "SET s = Actor(\"Hero\").Direction",
     {}},
    {"Scale", "SET s = Actor(\"Hero\").ScaleX + Actor(\"Hero\").ScaleY + Char(\"Watch\").ScaleX", {}},
    {"SeventyRead", "SET s = s + Char(\"R\" & i).X\r\nIF i < 70\r\nGOTO top\r\nENDIF", {}},
    {"HundredReadTwice", "SET s = s + Char(\"R\" & i).X + Char(\"R\" & i).Y\r\nIF i < 100\r\nGOTO top\r\nENDIF", {}},
    {"SamePlaceTwice", "SET Actor(\"Hero\").X = 448\r\nSET Actor(\"Hero\").X = Actor(\"Hero\").X + 2", {u"Hero"}},
    {"SeventyPlaced", "SET Char(\"R\" & i).X = 200 + i\r\nIF i < 70\r\nGOTO top\r\nENDIF", {}, 70},
};

class BroadPhaseNotes : public ObjectSweepTest, public ::testing::WithParamInterface<Noting> {};

TEST_P(BroadPhaseNotes, OnlyPlacementsAreNoted) {
  const Noting& row = GetParam();
  StartWorld();
  const std::int32_t town = MapNamed(u"Town");
  // A hundred more characters to read, R1 .. R100.
  for (int n = 1; n <= 100; ++n) {
    Actor reader = gameData.maps[town].actors.at(1);
    reader.name = u"Character R" + Utf8ToUtf16(std::to_string(n));
    reader.x = static_cast<float>(10 + 4 * n);
    gameData.maps[town].actors.push_back(reader);
  }
  const BroadPhaseTrustScope trusted;
  TrustEveryMap();
  RunMapScript(town, kEachReader + Utf8ToUtf16(row.script));
  const MapBroadPhase& bp = gameData.maps[town].broadPhase;
  EXPECT_FALSE(bp.dirty) << row.label;
  std::vector<std::string> noted, expected;
  for (const std::int32_t actor : bp.movedActors)
    noted.push_back(Utf16ToUtf8(gameData.maps[town].actors.at(static_cast<std::size_t>(actor)).name.str()));
  for (const char16_t* name : row.noted) expected.push_back(Utf16ToUtf8(name));
  for (int n = 1; n <= row.readersPlaced; ++n) expected.push_back("Character R" + std::to_string(n));
  EXPECT_EQ(noted, expected) << row.label;
  EXPECT_EQ(UnnotedChanges(), "") << row.label;
}

INSTANTIATE_TEST_SUITE_P(Scripts, BroadPhaseNotes, ::testing::ValuesIn(kNotings),
                         [](const ::testing::TestParamInfo<Noting>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace kiv::test
