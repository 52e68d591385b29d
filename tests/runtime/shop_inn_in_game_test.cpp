// The shop and the inn of a game read from its package: the project state names
// their interfaces, and a script opens them and waits until the player leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/project_state.h"
#include "player/script_message_state.h"
#include "player/shop_state.h"
#include "running_sample_game.h"
#include "script/waits.h"

namespace kiv::test {
namespace {

class ShopInnInGameTest : public RunningSampleGameTest {
 protected:
  void SetUp() override {
    RunningSampleGameTest::SetUp();
    // The project state names "Hud" as both the shop's and the inn's interface, so either Show
    // should open it.
    StartWithVaultUnloaded([](StateBlockFixture& state) {
      state.settings.shopInterface = u"Hud";
      state.settings.innInterface = u"Hud";
    });
    hud_ = InterfaceNamed(u"Hud");
    ASSERT_GE(hud_, 0);
    // Cleared so that each case counts only the wait its own script leaves.
    waitingScripts.clear();
  }
  void TearDown() override {
    // The waits, the inn request and the shop state outlive the test otherwise; they are reset
    // before the base fixture tears the game down.
    waitingScripts.clear();
    innRequest = InnRequest();
    shopState = ShopState();
    RunningSampleGameTest::TearDown();
  }

  std::int32_t hud_ = -1;
};

TEST_F(ShopInnInGameTest, TheNamedInterfaceOpensAndTheScriptWaitsForThePlayerToLeave) {
  struct Case {
    const char16_t* open;
  };
  const Case cases[] = {
      {u"Inn.Show(\"Welcome\", 5, \"Stay\", \"Leave\", \"Night\", \"Too poor\")"},
      {u"Shop.Show(\"Hi\", \"More\", \"Buy\", \"Sell\", \"Bye\", \"Pick\", \"How many\", \"Thanks\", \"Offer\", "
       u"\"Count\", \"Sold\", 1, \"Coin\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.open));
    // Reset first, so that finding the Hud current afterwards shows that the Show call opened it.
    projectState.currentPlayerInterface.index = -1;
    RunOnTown(std::u16string(c.open) + u"\r\nCollection.Add(Visited, \"left\")");
    EXPECT_EQ(LastRunError(), "");
    EXPECT_EQ(projectState.currentPlayerInterface.index, hud_);
    ASSERT_EQ(waitingScripts.size(), 1u);
    EXPECT_TRUE(waitingScripts[0].flags == kWaitInnClosed || waitingScripts[0].flags == kWaitShopClosed);
    // Only the project state's "Town" mark is there: the script stopped at Show, and its
    // Collection.Add runs only after the player leaves.
    EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town"}));
    // The next case expects exactly one waiting script.
    waitingScripts.clear();
  }
}

}  // namespace
}  // namespace kiv::test
