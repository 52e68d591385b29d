// The field system of an interface: which fields evaluate, the value pair,
// sizes, sprite, colours, selectable and disabled, screen sprites, view
// timers and list items.
#include <gtest/gtest.h>

#include "state/state_setup.h"
#include "support/error_message.h"
#include "world/map_system_fields.h"
#include "world/map_systems_test_fixture.h"
#include "world/view_timers.h"

namespace kiv {
namespace {

class FieldSystemTest : public test::MapSystemsTest {
 protected:
  void SetUp() override {
    MapSystemsTest::SetUp();
    // Without this flag a pass evaluates no field and runs no field clock, as
    // AMapThatIsNoInterfaceRunsNoFieldSystem shows.
    M().isInterface = true;
    // The script returns the texts of items_ as an array; ReturnBuilt() also
    // says that a property built the array anew.
    handlers_["ReturnItems"] = [this](const test::RecordedCall&, ScriptValue& result) {
      // ItemArray() reads items_ when the script calls it, so a test can change items_ between
      // passes and the next pass sees the new texts.
      result = ScriptValue{kValueControl, Variant::Array(kVarVariant, {Variant::Long(2), ItemArray()}), 0};
    };
    handlers_["ReturnBuilt"] = [this](const test::RecordedCall&, ScriptValue& result) {
      // Sets the flag that marks the array as newly built before returning it. Only fields using
      // this handler replace a stored array whose elements differ; ReturnItems leaves the flag
      // unset.
      mapSystems.arrayValueBuilt = true;
      result = ScriptValue{kValueControl, Variant::Array(kVarVariant, {Variant::Long(2), ItemArray()}), 0};
    };
    handlers_["Fail"] = [](const test::RecordedCall&, ScriptValue&) {
      // Raises kErrData, so any script that calls Fail() fails; the failing field below expects
      // its value to end up Empty.
      RaiseError(kErrData, "The value cannot be read.");
    };
  }
  // A live field of the kind with the given value scripts.
  std::int32_t AddField(std::initializer_list<std::pair<std::size_t, const char16_t*>> scripts, std::uint8_t kind = 2,
                        std::uint8_t live = 1) {
    // Returns the index of the new field. An index stays valid only until list items insert fields
    // before it, which the list tests rely on.
    Field f;
    f.kind = kind;
    // A live field evaluates on every pass; with live 0 it evaluates only on a refresh.
    FieldLiveUpdate(f) = live;
    f.fontSet = -1;
    // Each pair puts one script text into its slot; a slot named twice keeps the last text.
    for (const auto& [slot, text] : scripts) f.scripts[slot] = MakeScript(text);
    M().fields.push_back(std::move(f));
    return static_cast<std::int32_t>(M().fields.size()) - 1;
  }
  // Wraps the current items_ as a variant array of texts; an empty items_ gives an empty array.
  Variant ItemArray() const {
    std::vector<Variant> elements;
    for (const std::u16string& t : items_) elements.push_back(Variant::Text(t));
    return Variant::Array(kVarVariant, elements);
  }
  // Returns a reference into fields that any insertion can invalidate, so tests call F again after
  // each Pass rather than holding the reference.
  Field& F(std::int32_t i) { return M().fields[static_cast<std::size_t>(i)]; }
  std::vector<std::u16string> items_;
};

// Three 16 ms passes. The first runs only the live field. The second is a refresh: it runs both
// fields and clears refreshFields. The third runs only the live field again.
TEST_F(FieldSystemTest, OnlyLiveFieldsOrARefreshEvaluateAndTheRefreshIsOneShot) {
  const std::int32_t live = AddField({{kValueScriptValue, u"Mark(1)\r\nReturn(5)"}});
  const std::int32_t still = AddField({{kValueScriptValue, u"Mark(2)\r\nReturn(6)"}}, 2, 0);
  Pass(16);
  EXPECT_EQ(MarkNumbers(), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(F(live).value1 == Variant::Double(5));
  EXPECT_TRUE(F(still).value1.IsEmpty());
  marks_.clear();
  M().refreshFields = 1;
  Pass(16);
  EXPECT_EQ(MarkNumbers(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(M().refreshFields, 0);
  EXPECT_TRUE(F(still).value1 == Variant::Double(6));
  marks_.clear();
  Pass(16);
  EXPECT_EQ(MarkNumbers(), (std::vector<std::int32_t>{1}));
  // 3 × 16 = 48: the still field's clock advanced on all three passes, though its scripts ran only
  // once.
  EXPECT_EQ(FieldElapsedMs(F(still)), 48) << "every field's clock runs";
}

TEST_F(FieldSystemTest, AMapThatIsNoInterfaceRunsNoFieldSystem) {
  M().isInterface = false;
  const std::int32_t f = AddField({{kValueScriptValue, u"Return(5)"}});
  Pass(16);
  EXPECT_TRUE(F(f).value1.IsEmpty());
  // An elapsed time of zero shows that the field's clock did not advance either.
  EXPECT_EQ(FieldElapsedMs(F(f)), 0);
}

TEST_F(FieldSystemTest, TheValuePairIsStoredByKindAndAScriptSetValueIsKept) {
  // Kind 1 with the text "3" as value and 10 as maximum.
  const std::int32_t counter =
      AddField({{kValueScriptValue, u"Return(\"3\")"}, {kValueScriptMaxValue, u"Return(10)"}}, 1);
  F(counter).kind = 1;  // a counter shows one sprite per unit
  const std::int32_t text = AddField({{kValueScriptValue, u"Return(3)"}}, 0);
  const std::int32_t kept =
      AddField({{kValueScriptValue, u"Mark(9)\r\nReturn(1)"}, {kValueScriptMaxValue, u"Return(20)"}}, 1);
  // A stored 7 marked as set by a script. The pass must keep it, although the value script would
  // give 1.
  F(kept).value1 = Variant::Double(7);
  FieldValueSetByScript(F(kept)) = 1;
  const std::int32_t failing = AddField({{kValueScriptValue, u"Return(Fail())"}}, 1);
  // Starts at 4, so the test can see the failure overwrite it with Empty.
  F(failing).value1 = Variant::Double(4);
  Pass(16);
  EXPECT_TRUE(F(counter).value1 == Variant::Double(3));
  EXPECT_EQ(F(counter).value1.Type(), kVarDouble);
  EXPECT_TRUE(F(counter).value2 == Variant::Double(10));
  // The value 3, converted from the text "3", gives three sprites.
  EXPECT_EQ(F(counter).spriteCount, 3) << "the layout follows the new values";
  // Kind 0 keeps the script's Long 3, where the counter above stored a Double.
  EXPECT_EQ(F(text).value1.Type(), kVarLong);
  EXPECT_TRUE(F(kept).value1 == Variant::Double(7));
  EXPECT_TRUE(F(kept).value2 == Variant::Double(20)) << "the maximum is still evaluated";
  EXPECT_TRUE(marks_.empty()) << "the value script of a script-set value does not run";
  EXPECT_TRUE(F(failing).value1.IsEmpty()) << "a failed script's error value is stored as Empty";
}

TEST_F(FieldSystemTest, AnArrayValueChangesOnlyWhenTheScriptsBuiltANewOne) {
  items_ = {u"a", u"b"};
  const std::int32_t stale = AddField({{kValueScriptValue, u"ReturnItems()"}});
  const std::int32_t built = AddField({{kValueScriptValue, u"ReturnBuilt()"}});
  // Both fields start with a one-element array. Only the field whose script set the built flag
  // ends with the two new texts; the other keeps "old".
  for (std::int32_t f : {stale, built}) F(f).value1 = Variant::Array(kVarVariant, {Variant::Text(u"old")});
  Pass(16);
  EXPECT_EQ(F(stale).value1.Elements().size(), 1u);
  ASSERT_EQ(F(built).value1.Elements().size(), 2u);
  EXPECT_TRUE(F(built).value1.Elements()[1] == Variant::Text(u"b"));
}

TEST_F(FieldSystemTest, VisibilityHidesAndSkipsTheOtherScriptsOfAHiddenField) {
  // Return(0) hides the field, so its value script does not run and value1 stays Empty.
  const std::int32_t hidden = AddField({{kValueScriptVisible, u"Return(0)"}, {kValueScriptValue, u"Return(5)"}});
  // The text "yes" makes the field shown. It clears the hidden flag set below, and the value
  // script then runs and stores 5.
  const std::int32_t shown = AddField({{kValueScriptVisible, u"Return(\"yes\")"}, {kValueScriptValue, u"Return(5)"}});
  FieldHidden(F(shown)) = 1;
  // A field that is dormant, hidden and has only a visibility script is skipped entirely, so
  // Mark(3) never runs and it stays hidden.
  const std::int32_t dormant = AddField({{kValueScriptVisible, u"Mark(3)\r\nReturn(1)"}});
  FieldDormant(F(dormant)) = 1;
  FieldHidden(F(dormant)) = 1;
  Pass(16);
  EXPECT_EQ(FieldHidden(F(hidden)), 1);
  EXPECT_TRUE(F(hidden).value1.IsEmpty());
  EXPECT_EQ(FieldHidden(F(shown)), 0);
  EXPECT_TRUE(F(shown).value1 == Variant::Double(5));
  EXPECT_TRUE(marks_.empty()) << "a dormant field without a list script is skipped";
  EXPECT_EQ(FieldHidden(F(dormant)), 1);
}

TEST_F(FieldSystemTest, SizesColoursAndFlagsFollowTheirScripts) {
  const std::int32_t f = AddField({{kValueScriptSizeX, u"Return(40.4)"},
                                   {kValueScriptSizeY, u"Return(\"12\")"},
                                   {kValueScriptColor, u"Return(2.5)"},
                                   {kValueScriptColor2, u"Return(3.5)"}});
  // The flags on a field of their own: a new state also sets the shown colours.
  const std::int32_t g =
      AddField({{kValueScriptSelectable, u"Return(\"on\")"}, {kValueScriptDisabled, u"Return(0)"}});
  // The field starts disabled and in the disabled state. Its scripts make it selectable and not
  // disabled, so the pass moves the state to kFieldSelectable.
  F(g).disabled = 1;
  F(g).state = kFieldDisabled;
  Pass(16);
  EXPECT_FLOAT_EQ(F(f).width, 40.4f);
  EXPECT_FLOAT_EQ(F(f).height, 12.0f);
  // width keeps 40.4, while pixelWidth is the whole number 40; the text "12" converts to a height
  // of 12.
  EXPECT_EQ(F(f).pixelWidth, 40);
  EXPECT_EQ(F(f).pixelHeight, 12);
  EXPECT_EQ(F(f).colorsA[0], 2u) << "colours round half to even";
  // 3.5 rounds to 4 under the same rule that took 2.5 to 2.
  EXPECT_EQ(F(f).colorsB[0], 4u);
  EXPECT_EQ(F(g).selectable, 1);
  EXPECT_EQ(F(g).disabled, 0);
  EXPECT_EQ(F(g).state, kFieldSelectable);
}

// A script that stops to wait (for a save it asked for, say) gives nothing
// that pass: the field stays as it was, pass after pass.
TEST_F(FieldSystemTest, AScriptThatWaitsLeavesTheFieldAsItWas) {
  // Every script slot the pass evaluates on a field of kind 0. Each slot is tried alone on a fresh
  // field.
  const std::size_t slots[] = {kValueScriptValue,      kValueScriptMaxValue, kValueScriptVisible,
                               kValueScriptSelectable, kValueScriptDisabled, kValueScriptSizeX,
                               kValueScriptSizeY,      kValueScriptSprite,   kValueScriptColor,
                               kValueScriptColor2};
  for (const std::size_t slot : slots) {
    SCOPED_TRACE(slot);
    M().fields.clear();
    // The script pauses before it can return, so neither of the two passes below gets a result
    // from it.
    const std::int32_t f = AddField({{slot, u"Pause(100)\r\nReturn(1)"}}, 0);
    F(f).value1 = Variant::Text(u"start");
    F(f).value2 = Variant::Double(9);
    F(f).width = 30;
    F(f).height = 20;
    F(f).colorsA[0] = 7;
    F(f).colorsB[0] = 8;
    // A copy taken before the passes; after is a reference read once both passes are done.
    const Field before = F(f);
    Pass(16);
    Pass(16);
    const Field& after = F(f);
    EXPECT_TRUE(after.value1 == before.value1);
    // The value is still a String, so no conversion of the stored value took place.
    EXPECT_EQ(after.value1.Type(), kVarString);
    EXPECT_TRUE(after.value2 == before.value2);
    EXPECT_EQ(FieldHidden(F(f)), 0);
    EXPECT_EQ(after.selectable, before.selectable);
    EXPECT_EQ(after.disabled, before.disabled);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.spriteSet, before.spriteSet);
    EXPECT_EQ(after.colorsA[0], before.colorsA[0]);
    EXPECT_EQ(after.colorsB[0], before.colorsB[0]);
  }
}

// A size is a Single: a script's size beyond its range overflows, and the
// field keeps the size it had rather than an infinite one.
TEST_F(FieldSystemTest, ASizeBeyondTheSingleRangeOverflowsAndTheFieldKeepsItsSize) {
  // 10 ^ 300 fits a Double but lies far beyond the Single range of about 3.4e38.
  const std::int32_t f = AddField({{kValueScriptSizeX, u"Return(10 ^ 300)"}});
  F(f).width = 30.0f;
  // The overflow is raised out of Pass itself. MessageOf captures it as number and text, and the
  // width is left at 30.
  EXPECT_EQ(test::MessageOf([this] { Pass(16); }), "6 Overflow");
  EXPECT_EQ(F(f).width, 30.0f);
}

TEST_F(FieldSystemTest, TheSpriteIsLookedUpByNameOnlyWhenItChanged) {
  InstallGameStateHooks();  // loose name matching follows the project's option flag
  // Two sprite sets, Fire at index 0 and Ice at 1, each with one pose.
  for (const char16_t* name : {u"Fire", u"Ice"}) {
    SpriteSet set;
    set.name = name;
    set.poses.resize(1);
    gameData.spriteSets.push_back(set);
  }
  // before and after are sprite-set indices, with -1 for none. restarted says whether the field's
  // sprite instances were rebuilt.
  struct Case {
    const char* what;
    const char16_t* result;
    bool loose;
    std::int32_t before;
    std::int32_t after;
    bool restarted;
  } cases[] = {
      {"another name", u"Ice", false, 0, 1, true},
      {"same name", u"Ice", false, 1, 1, false},
      {"loose name matches", u" ice ", true, 1, 1, false},
      {"empty text clears", u"", false, 1, -1, true},
      {"empty text with none", u"", false, -1, -1, false},
      {"(none) clears", u"(none)", false, 0, -1, true},
      {"from none", u"Fire", false, -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    M().fields.clear();
    SetLooseNameMatching(c.loose);
    // The sprite script returns the case's text as a quoted string.
    const std::int32_t f = AddField({{kValueScriptSprite, (u"Return(\"" + std::u16string(c.result) + u"\")").c_str()}});
    F(f).spriteSet = c.before;
    // Three instances before the pass, so a rebuild shows as the count dropping to one.
    F(f).sprites.resize(3);
    Pass(16);
    EXPECT_EQ(F(f).spriteSet, c.after);
    // A restarted set has its instances rebuilt from nothing: one for this field.
    EXPECT_EQ(F(f).sprites.size(), c.restarted ? 1u : 3u);
  }
}

TEST_F(FieldSystemTest, ScreenSpritesLeaveOnceTheirFadeOutIsOver) {
  // A field of kind 6 that is not live. Its screen entries still age and leave on the pass,
  // although its scripts do not run.
  const std::int32_t f = AddField({}, 6, 0);
  struct Entry {
    std::int32_t elapsed, fade, hideAt;
  } entries[] = {{0, 100, -1}, {90, 100, 50}, {80, 100, 50}, {200, 100, -1}};
  for (const Entry& e : entries) {
    FieldRuntimeEntry entry;
    OverlayElapsedMs(entry) = e.elapsed;
    OverlayFadeMs(entry) = e.fade;
    OverlayHideAt(entry) = e.hideAt;
    F(f).runtimeEntries.push_back(entry);
  }
  Pass(15);
  ASSERT_EQ(F(f).runtimeEntries.size(), 3u) << "the fading entry past its end left";
  EXPECT_EQ(OverlayElapsedMs(F(f).runtimeEntries[0]), 15);
  EXPECT_EQ(OverlayElapsedMs(F(f).runtimeEntries[1]), 95);
  EXPECT_EQ(OverlayElapsedMs(F(f).runtimeEntries[2]), 215) << "a shown entry stays however old";
}

// Calls AdvanceViewTimers directly on one FieldView per case; no map or field is involved.
TEST(ViewTimersTest, PanTransitionShakeAndFlashRunAndEndAsTheirModesSay) {
  struct Case {
    const char* what;
    FieldView before;
    std::int32_t elapsed;
    FieldView after;
  };
  // Starts from a default FieldView and applies the setter, so every member the setter leaves
  // alone keeps its default.
  const auto view = [](auto&& set) {
    FieldView v;
    set(v);
    return v;
  };
  // Each case advances 16 ms. Pan 90 clamps to its duration of 100, and a pan with panning 0 does
  // not move. Transition mode 2 ends (mode 0) at its duration, while mode 1 holds. Shake and flash
  // past their duration reset elapsed and duration to zero, or only elapsed when repeating. A
  // shake that lands exactly on 100 runs on. A zero flash duration does not advance.
  const Case cases[] = {
      {"pan clamps", view([](FieldView& v) { v.panning = 1, v.panElapsed = 90, v.panDuration = 100; }), 16,
       view([](FieldView& v) { v.panning = 1, v.panElapsed = 100, v.panDuration = 100; })},
      {"pan stopped", view([](FieldView& v) { v.panElapsed = 10, v.panDuration = 100; }), 16,
       view([](FieldView& v) { v.panElapsed = 10, v.panDuration = 100; })},
      {"show ends", view([](FieldView& v) { v.transitionMode = 2, v.transitionElapsed = 90, v.transitionDuration = 100; }),
       16, view([](FieldView& v) { v.transitionMode = 0, v.transitionElapsed = 100, v.transitionDuration = 100; })},
      {"hide stays", view([](FieldView& v) { v.transitionMode = 1, v.transitionElapsed = 90, v.transitionDuration = 100; }),
       16, view([](FieldView& v) { v.transitionMode = 1, v.transitionElapsed = 100, v.transitionDuration = 100; })},
      {"shake once ends", view([](FieldView& v) { v.shakeElapsed = 90, v.shakeDuration = 100; }), 16,
       view([](FieldView& v) { v.shakeElapsed = 0, v.shakeDuration = 0; })},
      {"shake repeats", view([](FieldView& v) { v.shakeRepeat = 1, v.shakeElapsed = 90, v.shakeDuration = 100; }), 16,
       view([](FieldView& v) { v.shakeRepeat = 1, v.shakeElapsed = 0, v.shakeDuration = 100; })},
      {"shake at its end runs on", view([](FieldView& v) { v.shakeElapsed = 84, v.shakeDuration = 100; }), 16,
       view([](FieldView& v) { v.shakeElapsed = 100, v.shakeDuration = 100; })},
      {"flash once ends", view([](FieldView& v) { v.flashElapsed = 95, v.flashDuration = 100; }), 16,
       view([](FieldView& v) { v.flashElapsed = 0, v.flashDuration = 0; })},
      {"flash repeats", view([](FieldView& v) { v.flashRepeat = 1, v.flashElapsed = 95, v.flashDuration = 100; }), 16,
       view([](FieldView& v) { v.flashRepeat = 1, v.flashElapsed = 0, v.flashDuration = 100; })},
      {"flash stopped", view([](FieldView& v) { v.flashElapsed = 5, v.flashDuration = 0; }), 16,
       view([](FieldView& v) { v.flashElapsed = 5, v.flashDuration = 0; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldView v = c.before;
    AdvanceViewTimers(v, c.elapsed);
    EXPECT_EQ(v.panElapsed, c.after.panElapsed);
    EXPECT_EQ(v.transitionMode, c.after.transitionMode);
    EXPECT_EQ(v.transitionElapsed, c.after.transitionElapsed);
    EXPECT_EQ(v.shakeElapsed, c.after.shakeElapsed);
    EXPECT_EQ(v.shakeDuration, c.after.shakeDuration);
    EXPECT_EQ(v.flashElapsed, c.after.flashElapsed);
    EXPECT_EQ(v.flashDuration, c.after.flashDuration);
  }
}

TEST_F(FieldSystemTest, ViewTimersRunOnlyForLiveViewFields) {
  const std::int32_t view = AddField({}, 6);
  const std::int32_t still = AddField({}, 6, 0);
  const std::int32_t text = AddField({}, 0);
  // All three fields have a running flash. Only the live field of kind 6 advances to 16; the
  // non-live kind 6 field and the live kind 0 field stay at 0.
  for (std::int32_t f : {view, still, text}) F(f).view.flashDuration = 100;
  Pass(16);
  EXPECT_EQ(F(view).view.flashElapsed, 16);
  EXPECT_EQ(F(still).view.flashElapsed, 0);
  EXPECT_EQ(F(text).view.flashElapsed, 0);
}

// List items: the copies a list field spawns and the dormant spares that
// earlier copies became.
class ListItemsTest : public FieldSystemTest {
 protected:
  // A spawned copy as name and position; the defaulted == lets whole lists of them be compared.
  struct Item {
    std::u16string name;
    float x, y;
    bool operator==(const Item&) const = default;
  };
  // The live copies that the field spawned, in list order.
  std::vector<Item> Items(std::int32_t list) {
    std::vector<Item> items;
    for (Field& f : M().fields)
      if (f.spawner == list && FieldDormant(f) == 0) items.push_back(Item{f.name, f.x, f.y});
    return items;
  }
  // Copies that were retired into dormant spares.
  std::int32_t Spares() {
    std::int32_t n = 0;
    // A spare is a dormant field with no spawner and no name, which is how retired copies are
    // left.
    for (Field& f : M().fields) n += f.spawner == -1 && FieldDormant(f) == 1 && f.name.empty() ? 1 : 0;
    return n;
  }
};

TEST_F(ListItemsTest, TheSameTextsSpawnNothingAndOneMoreRespawnsEveryItem) {
  AddField({});  // a field before the list
  const std::int32_t list = AddField({{kValueScriptListItems, u"ReturnItems()"}});
  F(list).x = 10.5f;  // nearest: 10
  F(list).y = 21.5f;  // nearest: 22
  FieldItemWidth(F(list)) = 100;
  FieldItemHeight(F(list)) = 30;
  // Two columns of 100 by 30 from the rounded list position (10, 22). Item 0 goes at x 10, item 1
  // at 10 + 100 = 110, and item 2 wraps to the next row at y 22 + 30 = 52.
  FieldItemColumns(F(list)) = 2;
  items_ = {u"a", u"b"};
  Pass(16);
  EXPECT_EQ(Items(list), (std::vector<Item>{{u"a", 10, 22}, {u"b", 110, 22}}));
  EXPECT_EQ(FieldItemCount(F(list)), 2);
  EXPECT_EQ(F(list + 1).name, u"a") << "item 0 lies directly behind the list field";
  EXPECT_EQ(F(list + 2).name, u"b");
  EXPECT_EQ(Spares(), 0);

  // The field count after the first spawn, to show that a second pass with the same texts inserts
  // nothing.
  const std::size_t fields = M().fields.size();
  Pass(16);
  EXPECT_EQ(M().fields.size(), fields) << "the same texts spawn nothing";
  EXPECT_EQ(Spares(), 0);

  // One more text: both earlier copies retire as spares, and all three items are spawned again.
  items_ = {u"a", u"b", u"c"};
  Pass(16);
  EXPECT_EQ(Items(list), (std::vector<Item>{{u"a", 10, 22}, {u"b", 110, 22}, {u"c", 10, 52}}));
  EXPECT_EQ(Spares(), 2) << "the earlier copies retire";
  EXPECT_EQ(FieldItemCount(F(list)), 3);
  // The three new copies occupy list + 1 to list + 3, in list order.
  EXPECT_EQ(F(list + 3).name, u"c");

  items_ = {u"a", u"x", u"c"};
  Pass(16);
  EXPECT_EQ(Items(list), (std::vector<Item>{{u"a", 10, 22}, {u"x", 110, 22}, {u"c", 10, 52}}));
  // 2 + 3 = 5: changing the middle text retired all three copies, not only the one that changed.
  EXPECT_EQ(Spares(), 5) << "a changed text respawns every item";
}

TEST_F(ListItemsTest, TheLoopFollowsTheListFieldWhenChildCopiesMoveIt) {
  // A child of the list field lies in front of it: every item copies the
  // child right behind the child, which moves the list field up by one.
  const std::int32_t child = AddField({});
  const std::int32_t list = AddField({{kValueScriptListItems, u"ReturnItems()"}});
  const std::int32_t after = AddField({{kValueScriptValue, u"Mark(7)\r\nReturn(1)"}});
  // The child is at 0, the list at 1 and after at 2. Each child copy is inserted at 1, so two
  // items push the list field to 3 = list + 2.
  F(child).parent = list;
  items_ = {u"a", u"b"};
  Pass(16);
  EXPECT_EQ(FieldItemCount(F(list + 2)), 2) << "the count lands on the moved list field";
  EXPECT_EQ(FieldItemCount(F(list)), 0);
  // The two items and the two copies of the child all name the moved list field.
  EXPECT_EQ(Items(list + 2).size(), 4u);
  EXPECT_EQ(MarkNumbers(), (std::vector<std::int32_t>{7})) << "the field after the list is visited once";
  // after began at 2. Two child copies and two items inserted before it put it at 6 = after + 4.
  EXPECT_TRUE(F(after + 4).value1 == Variant::Double(1));
}

// The items a pass spawns are fields of that pass: they evaluate (the value
// script they copied from the list field) right behind it, before the field
// after the list.
TEST_F(ListItemsTest, ThePassThatSpawnsTheItemsEvaluatesThem) {
  // The list field's value script marks 3 and each item copies it. The pass therefore marks 3 once
  // for the list and once per item, then 7 for the next field.
  const std::int32_t list = AddField({{kValueScriptListItems, u"ReturnItems()"}, {kValueScriptValue, u"Mark(3)"}});
  AddField({{kValueScriptValue, u"Mark(7)"}});
  items_ = {u"a", u"b"};
  Pass(16);
  EXPECT_EQ(MarkNumbers(), (std::vector<std::int32_t>{3, 3, 3, 7}));
  EXPECT_EQ(Items(list).size(), 2u);
}

// Mend: fewer than one column would divide by zero; the items stand in one column.
TEST_F(ListItemsTest, ColumnsBelowOnePlaceItemsInOneColumn) {
  // A columns value of 0 or -3 both give one column: the items stack at x 0, with y 0 and y 30.
  for (std::int32_t columns : {0, -3}) {
    SCOPED_TRACE(columns);
    M().fields.clear();
    const std::int32_t list = AddField({{kValueScriptListItems, u"ReturnItems()"}});
    FieldItemWidth(F(list)) = 100;
    FieldItemHeight(F(list)) = 30;
    FieldItemColumns(F(list)) = columns;
    items_ = {u"a", u"b"};
    Pass(16);
    EXPECT_EQ(Items(list), (std::vector<Item>{{u"a", 0, 0}, {u"b", 0, 30}}));
  }
}

TEST_F(ListItemsTest, AnEmptyOrNonArrayResultAndAHiddenListSpawnNothing) {
  // items_ is still empty here, so ReturnItems gives an empty array.
  AddField({{kValueScriptListItems, u"ReturnItems()"}});
  // A text result is no array, so it spawns nothing.
  AddField({{kValueScriptListItems, u"Return(\"a\")"}});
  AddField({{kValueScriptListItems, u"ReturnItems()"}, {kValueScriptVisible, u"Return(0)"}});
  Pass(16);
  // None of the three spawned, since the third list is hidden.
  EXPECT_EQ(M().fields.size(), 3u);
  M().fields.clear();
  // A dormant list field still evaluates its visibility and its list.
  const std::int32_t dormant = AddField({{kValueScriptListItems, u"ReturnItems()"}});
  FieldDormant(F(dormant)) = 1;
  items_ = {u"z"};
  Pass(16);
  EXPECT_EQ(Items(dormant), (std::vector<Item>{{u"z", 0, 0}}));
}

}  // namespace
}  // namespace kiv
