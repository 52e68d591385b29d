// The collision broad phase trusts its boxes while a script runs, between the
// commands that may place objects. Two checks on the running sample game:
// - every fixed identifier read on a character (and every internal command)
//   either tells the broad phase what it placed or places nothing it lists:
//   after each call, no listed box differs unnoticed from where its object is;
// - a script's collision questions between moves answer as the loop over
//   every object answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/broad_phase.h"
#include "data/fixed_identifiers.h"
#include "object_sweep_fixture.h"
#include "script/script_value_ops.h"
#include "support/identifier_sweep.h"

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

class BroadPhaseTrustSweep : public ObjectSweepTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BroadPhaseTrustSweep, EveryReadTellsWhatItPlaced) {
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
        CallOn(*object, *reference, code, arguments, kModeRead);
        const std::string stale = UnnotedChanges();
        if (!gameData.maps[MapNamed(u"Town")].broadPhase.dirty) ++kept;
        EXPECT_EQ(stale, "") << object->label << " " << code << " " << FixedIdentifierName(code) << " "
                             << arguments.label << " placed objects without telling the broad phase";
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
  // Reads that keep the trust leave the check above boxes to look at.
  EXPECT_GT(kept, 0) << kept << " of " << checked;
}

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

}  // namespace
}  // namespace kiv::test
