// Running a chosen option: which option runs, the queued texts it empties,
// the two flag effects with their bounds, and the names that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_manager.h"
#include "events/event_records.h"
#include "events/event_vocabulary.h"
#include "platform/text.h"
#include "shell/log_capture.h"
#include "world/game_fixture.h"

namespace {

sEventEffect RunEffect(const wchar_t* method, std::vector<double> params) {
  sEventEffect e;
  e.line = 12;
  e.method = method;
  for (size_t i = 0; i < params.size(); ++i) e.param[i] = params[i];
  return e;
}

class EventEffects : public ::testing::Test {
protected:
  cGame& game() { return game_.game(); }
  worldtest::TestGame game_{{{1}, {2}}};
};

TEST_F(EventEffects, AnOptionRunsByItsPositionAndOnlyARealOneEmptiesTheQueuedTexts) {
  cEvent e;
  for (int k = 1; k <= 2; ++k) {
    sEventOption o;
    // The ids are 9 and 8, so when ExecuteOption(2) runs the k = 2 effect, setting flag 2 to 5 * 2
    // = 10, it shows that options are picked by 1-based position.
    o.optionID = 10 - k;  // positions count, not ids
    o.effects = {RunEffect(L"Flag.SetValue", {static_cast<double>(k), 5.0 * k})};
    e.options.push_back(o);
  }
  // Position 3 has no effects, yet it still returns true and empties the queue: the clearing
  // follows from the position existing, not from anything running.
  e.options.push_back(sEventOption{});  // no effects
  std::vector<sQueuedText>& queued = game().eventManager->queuedTexts;
  queued = {L"kept"};
  // Positions run 1..3 here, so 0, -1 and 4 are all refused, and the queued text stays.
  for (int n : {0, -1, 4}) {
    EXPECT_FALSE(e.ExecuteOption(n)) << n;
    EXPECT_EQ(queued, std::vector<sQueuedText>{L"kept"}) << n;
  }
  EXPECT_TRUE(e.ExecuteOption(2));
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(game().flags[2], 10);
  // Flag 1 stays 0 because only the second option ran.
  EXPECT_EQ(game().flags[1], 0);
  queued = {L"old"};
  EXPECT_TRUE(e.ExecuteOption(3));
  EXPECT_TRUE(queued.empty());
}

TEST_F(EventEffects, FlagEffectsWriteInsideTheTableAndLogTheRest) {
  std::vector<int32_t>& flags = game().flags;
  // Flag 7 sits 647 below the int32 maximum 2147483647, so the last case's +1000 would reach
  // 2147484000 and must be refused.
  flags[7] = 2147483000;
  struct Case {
    sEventEffect effect;
    int index;        // the flag that must hold `value` afterwards; -1 none
    int32_t value;
    const wchar_t* line;  // null: nothing logged
  } cases[] = {
      {RunEffect(L"Flag.SetValue", {39999, 4}), 39999, 4, nullptr},
      {RunEffect(L"Flag.SetValue", {3.9, -2.9}), 3, -2, nullptr},
      {RunEffect(L"Flag.ChangeValue", {3, 10}), 3, 8, nullptr},
      {RunEffect(L"Flag.ChangeValue", {-0.5, 1}), 0, 1, nullptr},  // truncated to 0
      {RunEffect(L"Flag.SetValue", {40000, 1}), -1, 0, L"ERR: Flag.SetValue arg out of range: 40000, max is 40000"},
      {RunEffect(L"Flag.SetValue", {-1, 1}), -1, 0, L"ERR: Flag.SetValue arg out of range: -1, max is 40000"},
      {RunEffect(L"Flag.ChangeValue", {40000, 1}), -1, 0,
       L"ERR: Flag.ChangeValue arg out of range: 40000, max is 40000"},
      {RunEffect(L"Flag.ChangeValue", {1e12, 1}), -1, 0,
       L"ERR: Flag.ChangeValue arg out of range: 2147483647, max is 40000"},
      {RunEffect(L"Flag.SetValue", {5, 1e12}), 5, 0,
       L"ERR: Flag.SetValue value out of range (line 12); the flag is unchanged"},
      {RunEffect(L"Flag.ChangeValue", {7, 1000}), 7, 2147483000,
       L"ERR: Flag.ChangeValue of flag 7 leaves the int range (line 12); the flag is unchanged"},
  };
  // Cases run in order on the same flags, so the third sees flag 3 at -2 from the second and ends
  // at -2 + 10 = 8; indexes are truncated toward zero, valid ones run 0..39999, and an index too
  // large for int is logged as 2147483647.
  for (const Case& c : cases) {
    testutil::LogCapture log;
    // The whole table is compared, so a write to any flag other than the expected one fails the
    // case.
    const std::vector<int32_t> before = flags;
    c.effect.Execute();
    std::vector<int32_t> expected = before;
    if (c.index >= 0) expected[static_cast<size_t>(c.index)] = c.value;
    EXPECT_TRUE(flags == expected) << text::WideToUtf8(c.effect.method) << " " << c.effect.param[0];
    EXPECT_EQ(log.Lines(), c.line ? std::vector<std::wstring>{c.line} : std::vector<std::wstring>{});
  }
}

TEST_F(EventEffects, MethodsWithoutBehaviourAreSilentAndAnUnknownOneSaysWhatItSkipped) {
  testutil::LogCapture log;
  cEvent e;
  e.options.resize(1);
  // Hex.AddRailroads is a known method that logs nothing, while the lower-case Unit.teleport is
  // unknown and only warned about.
  e.options[0].effects = {RunEffect(L"Hex.AddRailroads", {3, 3}), RunEffect(L"Unit.teleport", {1, 5, 0, 0}),
                          RunEffect(L"Flag.SetValue", {1, 1})};
  EXPECT_TRUE(e.ExecuteOption(1));
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{
                             L"WARNING: the effect Unit.teleport (line 12) has an unknown method; "
                             L"nothing changed"}));
  EXPECT_EQ(game().flags[1], 1) << "the effect after a skipped one still runs";
}

TEST_F(EventEffects, EveryEffectOfTheVocabularyHasItsBehaviour) {
  for (const sEventMethod& m : EffectMethods()) {
    // Every method gets nine zero params; only the unknown-method warning is counted below, so
    // other lines a method logs for these values are allowed.
    sEventEffect e = RunEffect(std::wstring(m.name).c_str(), std::vector<double>(9, 0.0));
    // The number of string params filled comes from the vocabulary entry's strings count.
    for (int i = 0; i < m.strings; ++i) e.paramString[i] = L"Name";
    testutil::LogCapture log;
    e.Execute();
    EXPECT_EQ(log.Count(L"WARNING: the effect " + std::wstring(m.name) + L" (line 12) has an unknown method; nothing "
                        L"changed"),
              0)
        << text::WideToUtf8(m.name);
  }
}

}  // namespace
