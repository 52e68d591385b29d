// The start-up leaves no hook at its default unless the hook is listed as
// awaiting a provider, and lists none that is already provided.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/hooks.h"
#include "data/data_hooks.h"
#include "media/graphics.h"
#include "player/start_window.h"
#include "runtime/hook_registry.h"
#include "runtime/hooks_awaiting.h"
#include "runtime/runtime_startup.h"
#include "script/script_hooks.h"
#include "script/trigger_hooks.h"
#include "state/state_hooks.h"

namespace kiv {
namespace {

// Resets each hook group and clears the notice and message-box hooks by passing nullptr; the
// registry test below relies on this to bring both checked hooks back to their default.
void ResetEveryHook() {
  dataHooks.Reset();
  stateHooks.Reset();
  scriptHooks.Reset();
  triggerHooks.Reset();
  graphicsHooks.Reset();
  startWindowHooks.Reset();
  SetNoticeHook(nullptr);
  SetMessageBoxHook(nullptr);
}

// Resetting before and after each test keeps hooks that RuntimeStartUp or a test installs from
// carrying over into the next test.
class StartUpHooks : public ::testing::Test {
 protected:
  void SetUp() override { ResetEveryHook(); }
  void TearDown() override { ResetEveryHook(); }
};

TEST_F(StartUpHooks, EveryHookAtItsDefaultAwaitsAProvider) {
  RuntimeStartUp();
  std::set<std::string> awaiting;
  // Names go into a set so each listed hook can be looked up by name in the loop that follows.
  for (const AwaitingHook& hook : HooksAwaitingProvider()) awaiting.insert(hook.name);
  for (const HookState& hook : ListHooks()) {
    if (hook.atDefault) {
      EXPECT_TRUE(awaiting.count(hook.name)) << hook.name << " is left at its default but awaits no provider";
    }
  }
}

TEST_F(StartUpHooks, NoListedHookIsProvidedAlready) {
  RuntimeStartUp();
  // Collects every listed hook name, so the loop after this one can flag awaiting entries that
  // match no hook.
  std::set<std::string> known;
  for (const HookState& hook : ListHooks()) {
    known.insert(hook.name);
    if (!hook.atDefault) {
      for (const AwaitingHook& waiting : HooksAwaitingProvider()) {
        EXPECT_NE(hook.name, waiting.name) << hook.name << " is installed: take it off the awaiting list";
      }
    }
  }
  for (const AwaitingHook& waiting : HooksAwaitingProvider()) {
    EXPECT_TRUE(known.count(waiting.name)) << waiting.name << " names no hook";
    // Each awaiting entry must also name a non-empty provider.
    EXPECT_NE(std::string(waiting.provider), "") << waiting.name;
  }
}

TEST_F(StartUpHooks, TheRegistrySeesAnInstalledHookAndAReset) {
  // Gives the named hook's atDefault flag; an unlisted name records a failure and returns false,
  // so any EXPECT_TRUE on it fails as well.
  const auto atDefault = [](const std::string& name) {
    for (const HookState& hook : ListHooks()) {
      if (hook.name == name) return hook.atDefault;
    }
    ADD_FAILURE() << name << " not listed";
    return false;
  };
  // RuntimeStartUp is not called here, so after SetUp's reset both hooks start at their default.
  EXPECT_TRUE(atDefault("dataHooks.GenerateMapData"));
  EXPECT_TRUE(atDefault("SetNoticeHook"));
  dataHooks.GenerateMapData = [](std::int32_t, bool) {};
  SetNoticeHook([](const std::u16string&, bool) {});
  EXPECT_FALSE(atDefault("dataHooks.GenerateMapData"));
  EXPECT_FALSE(atDefault("SetNoticeHook"));
  ResetEveryHook();
  EXPECT_TRUE(atDefault("dataHooks.GenerateMapData"));
  EXPECT_TRUE(atDefault("SetNoticeHook"));
}

}  // namespace
}  // namespace kiv
