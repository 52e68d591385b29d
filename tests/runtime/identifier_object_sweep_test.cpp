// Every fixed identifier called on a real object of each kind in the running
// sample game, read and assigned, with each of the sweep's argument lists: each
// call ends normally (a wait or an exit included), in a script error with a
// message, or in a numbered run-time error; nothing crashes and nothing else
// escapes. After each identifier the world ticks on without an error, and
// every 25 identifiers a frame is drawn and the game is saved, loaded and
// saved again, byte for byte as before. A command that takes the object away
// (Delete, a rename, a move to another map) is followed by a fresh start, so
// every code meets a live object.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/fixed_identifiers.h"
#include "object_sweep_fixture.h"
#include "support/identifier_sweep.h"

namespace kiv::test {
namespace {

class IdentifierObjectSweep : public ObjectSweepTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(IdentifierObjectSweep, EveryCodeEndsInAResultOrAReportedError) {
  const SweptObject& object = SweptObjects().at(GetParam());
  StartWorld();
  std::optional<ScriptValue> reference = Resolve(object);
  ASSERT_TRUE(reference.has_value()) << object.label << " is not in the started game";
  const std::int32_t kind = reference->kind;
  for (std::int32_t code = 1; code <= kFixedIdentifierCount; ++code) {
    for (const SweepArguments& arguments : SweepArgumentLists()) {
      for (const std::int16_t mode : {kModeRead, kModeAssign}) {
        CallOn(object, *reference, code, arguments, mode);
        // A command may take the object away or move it: the next call names it anew.
        reference = Resolve(object);
        if (!reference || reference->kind != kind) {
          StartWorld();
          reference = Resolve(object);
          ASSERT_TRUE(reference.has_value()) << object.label << " is gone after a fresh start";
        }
      }
    }
    if (HasFatalFailure()) return;
    // What the commands stored, the world goes on with: a tick runs over it,
    // and now and then a save of it loads again.
    if (!TickAndMaybeSave(object, code)) {
      StartWorld();
    }
    reference = Resolve(object);
    if (!reference || reference->kind != kind) {
      StartWorld();
      reference = Resolve(object);
      ASSERT_TRUE(reference.has_value()) << object.label << " is gone after a fresh start";
    }
    if (HasFatalFailure()) return;
  }
  // The calls reached the object's executor: some end normally, some are refused.
  EXPECT_GT(ended_, 0) << object.label;
  EXPECT_GT(raised_, 0) << object.label;
  std::printf("%s: %d ended, %d raised, %d starts, %d saves\n", object.label, ended_, raised_, starts_, saves_);
}

INSTANTIATE_TEST_SUITE_P(Objects, IdentifierObjectSweep, ::testing::Range<std::size_t>(0, SweptObjects().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(SweptObjects().at(info.param).label);
                         });

}  // namespace
}  // namespace kiv::test
