// Every fixed identifier called on no object, read and assigned, with each of
// the sweep's argument lists: each call ends normally, in a script error
// with a message, or in a numbered run-time error; nothing else escapes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "commands/object_executor.h"
#include "data/fixed_identifiers.h"
#include "internal_commands_fixture.h"
#include "support/identifier_sweep.h"
#include "support/temp_dir.h"

namespace kiv::test {
namespace {

class IdentifierSweepTest : public InternalCommandsTest {
 protected:
  void SetUp() override {
    // Saves, settings and controls the commands write land in a folder of the test's own.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name, folder_.Path().c_str(), 1);
    }
    InternalCommandsTest::SetUp();
  }
  void TearDown() override {
    InternalCommandsTest::TearDown();
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  TempDir folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(IdentifierSweepTest, EveryCodeOnNoObjectEndsInAResultOrAReportedError) {
  int ended = 0;
  int raised = 0;
  for (std::int32_t code = 1; code <= kFixedIdentifierCount; ++code) {
    const std::u16string name = AnsiToUtf16(std::string(FixedIdentifierName(code)));
    for (const SweepArguments& arguments : SweepArgumentLists()) {
      for (const std::int16_t mode : {kModeRead, kModeAssign}) {
        PushCallFrame(CallFrame(), kiv::Script());
        try {
          Call(name, arguments.values, mode, arguments.assigned);
          ++ended;
        } catch (const KivError& error) {
          ++raised;
          EXPECT_TRUE(SweepAcceptedError(code, error)) << code << " " << FixedIdentifierName(code) << " "
                                                       << arguments.label << " raised "
                                            << error.Number() << " " << error.what();
        } catch (const std::exception& other) {
          ADD_FAILURE() << code << " " << FixedIdentifierName(code) << " let out " << other.what();
        }
        while (scriptEngine.callTop >= 0) PopCallFrame();
        shell.quitRequest = false;
        shell.pendingRestart = false;
        shell.pendingSlotLoad = -1;
      }
    }
  }
  // The calls reached the executors: some end normally, many are refused.
  EXPECT_GT(ended, 100);
  EXPECT_GT(raised, 100);
}

// A reference of each kind of the object executor to a record the empty
// world lacks: every code ends in a reported error or does nothing.
TEST_F(IdentifierSweepTest, EveryCodeOnAMissingObjectOfEachKindIsRefused) {
  for (const std::int32_t kind : {8, 10, 11, 13, 17, 19, 21, 22, 23, 27, 28, 29, 30, 34, 36, 37}) {
    if (ObjectKindEntryFor(kind) == nullptr) continue;
    for (std::int32_t code = 1; code <= kFixedIdentifierCount; ++code) {
      for (const SweepArguments& list : SweepArgumentLists()) {
        for (const std::int16_t mode : {kModeRead, kModeAssign}) {
          CallFrame frame;
          frame.ownerMap = 0;
          PushCallFrame(frame, kiv::Script());
          CallFrame& top = TopFrame();
          const std::vector<Variant>& arguments = list.values;
          for (const Variant& argument : arguments) top.valueStack.push_back(ScriptValue{kValuePlain, argument, 0});
          top.valueStack.emplace_back();
          top.stackBase = 0;
          top.valueStackTop = static_cast<std::int32_t>(arguments.size()) - 1;
          const Variant id = kind == 10 ? Variant::Array(kVarVariant, {Variant::Long(5)}) : Variant::Long(5);
          ScriptValue object{kind, id, 0};
          ScriptValue result;
          try {
            ScriptObjectProperty(code, object, top.valueStackTop, result, mode, list.assigned, true);
          } catch (const KivError& error) {
            EXPECT_TRUE(SweepAcceptedError(code, error)) << "kind " << kind << " " << code << " "
                                                    << FixedIdentifierName(code) << " " << list.label << " raised " << error.Number()
                                                    << " " << error.what();
          } catch (const std::exception& other) {
            ADD_FAILURE() << "kind " << kind << " " << code << " " << FixedIdentifierName(code) << " let out "
                          << other.what();
          }
          while (scriptEngine.callTop >= 0) PopCallFrame();
          shell.quitRequest = false;
          shell.pendingRestart = false;
          shell.pendingSlotLoad = -1;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kiv::test
