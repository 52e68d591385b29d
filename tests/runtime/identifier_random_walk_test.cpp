// A seeded random walk through the script vocabulary on the running sample
// game: each step calls a fixed identifier on an object of some kind with
// arguments drawn from names the game holds and numbers small and large, so
// calls reach past the argument checks and their effects pile up as a game's
// do. The world ticks after every few steps, and a frame, a save and its load
// follow every few hundred; every call ends normally or in a reported error.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/random.h"
#include "data/fixed_identifiers.h"
#include "object_sweep_fixture.h"
#include "support/identifier_sweep.h"

namespace kiv::test {
namespace {

using IdentifierRandomWalk = ObjectSweepTest;

// Argument values a script of the sample game could pass.
std::vector<Variant> ArgumentPool() {
  std::vector<Variant> pool;
  for (const char16_t* text :
       {u"Hero", u"Guard", u"Guard 2", u"Watch", u"Cart", u"Town", u"Cellar", u"Hud", u"Score", u"World", u"Coin",
        u"Villager", u"Cloud", u"Plain", u"HP", u"Hands", u"Heroes", u"Market", u"Lamp", u"Cellar door", u"Bell",
        u"Nest", u"|Town:Hero", u"|Cellar:Candle", u"main", u"this", u"relate", u"Left", u"", u"a"}) {
    pool.push_back(Variant::Text(text));
  }
  for (const std::int32_t number : {0, 1, 2, 3, 5, -1, 32, 100, 255, 1000, 2000000000, -2000000000}) {
    pool.push_back(Variant::Long(number));
  }
  for (const double number : {0.5, -0.5, 1.5, 3.25, 1e300}) pool.push_back(Variant::Double(number));
  return pool;
}

TEST_F(IdentifierRandomWalk, CallsOfEveryKindPileUpWithoutBreakingTheGame) {
  constexpr int kSteps = 20000;
  constexpr int kTickEvery = 4;
  constexpr int kSaveEvery = 500;
  RandomSeed(7);
  std::mt19937 draw(12345);
  const std::vector<Variant> pool = ArgumentPool();
  const std::vector<SweptObject>& objects = SweptObjects();
  auto below = [&draw](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(draw); };
  StartWorld();
  int missed = 0;
  for (int step = 1; step <= kSteps; ++step) {
    const SweptObject& object = objects[below(objects.size())];
    const std::optional<ScriptValue> reference = Resolve(object);
    // Objects the calls took away (deleted, renamed, moved off) come back
    // with a fresh start once a few draws have missed them.
    if (!reference && ++missed >= 25) {
      StartWorld();
      missed = 0;
    }
    if (reference) {
      const auto code = static_cast<std::int32_t>(1 + below(kFixedIdentifierCount));
      SweepArguments arguments{"(drawn)", {}, pool[below(pool.size())]};
      for (std::size_t n = below(7); n > 0; --n) arguments.values.push_back(pool[below(pool.size())]);
      const std::int16_t mode = below(2) == 0 ? kModeRead : kModeAssign;
      // A renamed map is another map to the references that name it (a door's
      // target, a saved reference), so a load makes the first map anew: the
      // walk leaves maps their names.
      if (reference->kind == kObjectMap && mode == kModeAssign && FixedIdentifierName(code) == "Name") continue;
      SCOPED_TRACE("step " + std::to_string(step));
      CallOn(object, *reference, code, arguments, mode);
    }
    const std::string where = "step " + std::to_string(step);
    if (step % kTickEvery == 0 && !TickWorld(where)) StartWorld();
    if (step % kSaveEvery == 0 && !DrawSaveAndLoad(where)) StartWorld();
    if (HasFailure()) return;
  }
  std::printf("%d ended, %d raised, %d starts, %d saves\n", ended_, raised_, starts_, saves_);
}

}  // namespace
}  // namespace kiv::test
