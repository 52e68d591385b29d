/*
 * Checks the animation commands PlaySprite, PlayEffect and PlayEffect2, which append explosion
 * projectiles to a map's list. The fixture adds sprite sets to the shared game data, and On calls
 * a command with argument values. Each test then reads the appended projectiles back from
 * gameData. Number arguments are checked against the Single range, and a set read from its file
 * supplies the frame duration.
 */
#include "data/sprite_set.h"
#include "object_frame_fixture.h"
#include "support/sprite_set_writer.h"

namespace kiv::test {
namespace {

// Short builders for the text and Double arguments passed to On.
Variant T(const char16_t* text) { return Variant::Text(text); }
Variant D(double v) { return Variant::Double(v); }

class ObjectAnimationTest : public ObjectFrameTest {
 protected:
  void SetUp() override {
    ObjectFrameTest::SetUp();
    // Appending to an empty list gives the two sets indices 0 and 1, as expected below; PlayEffect
    // finds "Effect Blast" by the name "Blast".
    for (const char16_t* name : {u"Smoke", u"Effect Blast"}) {
      SpriteSet set;
      set.name = name;
      set.poses.resize(1);
      gameData.spriteSets.push_back(std::move(set));
    }
  }
};

TEST_F(ObjectAnimationTest, AnimationsAppendAnExplosionPlayedOnceInTheArgumentOrder) {
  const std::int32_t menu = AddInterface(u"Menu");
  // Arguments are name, position, one scale for all three axes, colour, speed, direction and
  // keep-last-frame.
  On(MapRef(0), u"PlaySprite", {T(u"Smoke"), D(1), D(2), D(3), D(1.5), D(-2), D(0.25), T(u"east"), T(u"yes")});
  On(MapRef(0), u"PlayEffect",
     {T(u"Blast"), D(4), D(5), D(6), D(2), D(3), D(4), D(0.5), T(u"south"), D(9), T(u"no")});
  // Played on the interface, so it lands in that map's list and not in map 0's.
  On(MapRef(menu), u"PlayEffect2", {T(u"Blast"), D(7), D(8), T(u"yes"), D(1), D(5), D(0), T(u"east"), T(u"no")});
  const std::vector<Projectile>& list = gameData.maps[0].projectiles;
  ASSERT_EQ(list.size(), 2u);
  struct Expect {
    std::int32_t spriteSet;
    float x, y, z, sx, sy, sz, speed;
    std::int32_t colour;
    std::uint8_t keep;
  };
  // PlayEffect takes three scales and no colour argument, and gets -1 as its colour.
  const Expect expected[] = {{0, 1, 2, 3, 1.5f, 1.5f, 1.5f, 0.25f, -2, 1}, {1, 4, 5, 6, 2, 3, 4, 0.5f, -1, 0}};
  for (std::size_t i = 0; i < 2; ++i) {
    const Projectile& p = list[i];
    const Expect& e = expected[i];
    EXPECT_EQ(p.spriteSet, e.spriteSet) << i;
    EXPECT_EQ(p.x, e.x) << i;
    EXPECT_EQ(p.y, e.y) << i;
    EXPECT_EQ(p.z, e.z) << i;
    EXPECT_EQ(p.scaleX, e.sx) << i;
    EXPECT_EQ(p.scaleY, e.sy) << i;
    EXPECT_EQ(p.scaleZ, e.sz) << i;
    EXPECT_EQ(p.speed, e.speed) << i;
    EXPECT_EQ(p.specular, e.colour) << i;
    EXPECT_EQ(p.holdLastFrame, e.keep) << i;
    EXPECT_EQ(p.kind, kProjectileExplosion) << i;
    EXPECT_EQ(p.motionMode, 3) << i;
    EXPECT_EQ(p.item, -1) << i;
    EXPECT_EQ(p.owner, -1) << i;
    EXPECT_EQ(p.remainingRange, 1.0f) << i;
    EXPECT_EQ(p.damage, 0) << i;
  }
  EXPECT_FLOAT_EQ(list[1].heading, 1.5707964f);
  ASSERT_EQ(gameData.maps[menu].projectiles.size(), 1u);
  EXPECT_EQ(gameData.maps[menu].projectiles[0].z, 1.0f) << "z is a boolean keyword on an interface";
  // An unknown set name raises with code -1 and a message beginning with "Sprite".
  EXPECT_EQ(Raised([&] { On(MapRef(0), u"PlaySprite", {T(u"Fog")}); }).substr(0, 10), "-1 Sprite ");
}

// Positions, scales, speeds and headings are Singles: a number beyond their
// range overflows, and no animation starts.
TEST_F(ObjectAnimationTest, NumbersBeyondTheSingleRangeOverflowAndPlayNothing) {
  const std::u16string big = u"Math.PowerOf(10, 300)";
  const std::u16string cases[] = {
      u"PlaySprite(\"Smoke\", " + big + u", 2, 3, 1, -2, 0.25, \"east\", \"yes\")",
      u"PlaySprite(\"Smoke\", 1, 2, 3, " + big + u", -2, 0.25, \"east\", \"yes\")",
      u"PlaySprite(\"Smoke\", 1, 2, 3, 1, -2, " + big + u", \"east\", \"yes\")",
      u"PlaySprite(\"Smoke\", 1, 2, 3, 1, -2, 0.25, " + big + u", \"yes\")",
      u"PlayEffect(\"Blast\", 4, 5, 6, " + big + u", 3, 4, 0.5, \"south\", 9, \"no\")",
      u"PlayEffect(\"Blast\", 4, 5, 6, 2, " + big + u", 4, 0.5, \"south\", 9, \"no\")",
      u"PlayEffect(\"Blast\", 4, 5, 6, 2, 3, " + big + u", 0.5, \"south\", 9, \"no\")",
      u"PlayEffect(\"Blast\", 4, 5, 6, 2, 3, 4, " + big + u", \"south\", 9, \"no\")",
      u"PlayEffect2(\"Blast\", 7, 8, 9, " + big + u", 5, 0, \"east\", \"no\")",
      u"PlayEffect2(\"Blast\", 7, 8, 9, 1, 5, " + big + u", \"east\", \"no\")",
  };
  for (const std::u16string& command : cases) {
    // Each out-of-range value must raise Overflow with the list still empty, so nothing was
    // appended before the check.
    EXPECT_EQ(ErrorOfScript(u"Map(\"this\")." + command), "Overflow") << Utf16ToUtf8(command);
    EXPECT_TRUE(gameData.maps[0].projectiles.empty()) << Utf16ToUtf8(command);
  }
}

// An effect read from its set file, played by a script: PlayEffect gives the
// animation the frame duration of the set's first usable direction and the
// Long of its tenth argument; PlayEffect2's sixth argument is the colour.
TEST_F(ObjectAnimationTest, PlayEffectTakesTheSetsFrameDurationAndItsTenthArgument) {
  SpriteSetFixture fixture;
  fixture.name = u"Effect Spark";
  // Only direction 4 is given a duration, and its 70 must reach the projectile.
  fixture.poses[0].directions[4].frameDuration = 70;
  const auto set = static_cast<std::int32_t>(gameData.spriteSets.size());
  // An empty slot is appended first so ReadSpriteSet can fill it at index set.
  gameData.spriteSets.emplace_back();
  ReadSpriteSet(SpriteSetFileBytes(fixture), set);
  EXPECT_EQ(
      ErrorOfScript(u"Map(\"this\").PlayEffect(\"Spark\", 4, 5, 6, 1, 1, 1, 0.5, \"Down\", 12, \"yes\")\r\n"
                    u"Map(\"this\").PlayEffect2(\"Spark\", 4, 5, 6, 1, -2, 0.5, \"Down\", \"yes\")"),
      "");
  const std::vector<Projectile>& list = gameData.maps[0].projectiles;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].spriteSet, set);
  EXPECT_EQ(list[0].frameDuration, 70);
  EXPECT_EQ(list[0].animationValue, 12);
  EXPECT_EQ(list[0].holdLastFrame, 1);
  EXPECT_EQ(list[1].specular, -2);
  // PlayEffect2 has no tenth argument and gets -1.
  EXPECT_EQ(list[1].animationValue, -1);
}

}  // namespace
}  // namespace kiv::test
