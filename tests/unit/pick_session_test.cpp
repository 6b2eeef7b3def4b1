/*
 * Drives a PickSession with no real pointer or keyboard: the tests feed it pointer places, keys,
 * clicks and wheel steps, then look at the returned Action, the sampled point and the zoom. Keys
 * go in as SessionKey values, which SessionKeyOf makes from a key code and a typed character.
 * Nudges count from the place last given to PointerAt, and Tick tells whether the sampled place
 * has moved, rests or has rested long enough.
 */
#include "loupe/pick_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "loupe/session_keys.h"

namespace vermandol {

void PrintTo(const Point& p, std::ostream* os) { *os << p.x << "," << p.y; }

namespace {

using Outcome = PickSession::Outcome;

// For signs on the main keyboard the typed character decides: the '6' key typing '-' zooms out,
// and kKeyOemPlus typing '=' does nothing. Where typed is 0 the key code decides, so kKeyOemPlus
// alone zooms in.
TEST(SessionKeyOf, KeysByCodeMainKeyboardSignsByCharacter) {
  const struct {
    std::uint16_t key;
    char typed;
    SessionKey expected;
  } cases[] = {
      {kKeyLeft, 0, SessionKey::Left},
      {kKeyRight, 0, SessionKey::Right},
      {kKeyUp, 0, SessionKey::Up},
      {kKeyDown, 0, SessionKey::Down},
      {kKeyReturn, '\r', SessionKey::Capture},
      {kKeySpace, ' ', SessionKey::Capture},
      {kKeyEscape, 27, SessionKey::Cancel},
      {kKeyF2, 0, SessionKey::ToggleLoupe},
      {kKeyAdd, '+', SessionKey::ZoomIn},
      {kKeySubtract, '-', SessionKey::ZoomOut},
      // A US keyboard's = key types + with Shift; an AZERTY one types - on its 6 key.
      {kKeyOemPlus, '+', SessionKey::ZoomIn},
      {kKeyOemPlus, '=', SessionKey::None},
      {'6', '-', SessionKey::ZoomOut},
      {kKeyOemMinus, ')', SessionKey::None},
      {kKeyOemPlus, 0, SessionKey::ZoomIn},
      {kKeyOemMinus, 0, SessionKey::ZoomOut},
      {'A', 'a', SessionKey::None},
      {0, 0, SessionKey::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SessionKeyOf(c.key, c.typed), c.expected) << c.key << " '" << c.typed << "'";
}

struct NudgeCase {
  const char* name;
  bool pointerFollows;
  std::vector<std::pair<SessionKey, bool>> keys;  // with Shift
  Point sampled;
  // The last place the session asked the pointer to go to, or none where it keeps an offset
  // instead.
  std::optional<Point> lastPointerMove;
};

// Steps add up inside the session, with no PointerAt between the keys: from 100,200, right 1,
// right 10 and up 1 give 111,199.
TEST(PickSession, ArrowsNudgeByOneOrTenMovingThePointerWhereItFollows) {
  const NudgeCase cases[] = {
      {"one left, pointer follows", true, {{SessionKey::Left, false}}, {99, 200}, {{99, 200}}},
      {"ten down with Shift", true, {{SessionKey::Down, true}}, {100, 210}, {{100, 210}}},
      {"steps add up",
       true,
       {{SessionKey::Right, false}, {SessionKey::Right, true}, {SessionKey::Up, false}},
       {111, 199},
       {{111, 199}}},
      {"pointer stays: an offset",
       false,
       {{SessionKey::Right, true}, {SessionKey::Up, false}},
       {110, 199},
       std::nullopt},
  };
  for (const NudgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PickSession session(c.pointerFollows, 8);
    session.PointerAt({100, 200});
    std::optional<Point> moved;
    for (const auto& [key, shift] : c.keys) {
      const PickSession::Action action = session.Key(key, shift);
      EXPECT_EQ(action.outcome, Outcome::Nudged);
      if (action.movePointer) moved = action.movePointer;
      // Reading the flag clears it, so each nudge starts the rest again once.
      EXPECT_TRUE(session.TakeRestart());
      EXPECT_FALSE(session.TakeRestart());
    }
    EXPECT_EQ(session.Sampled(), c.sampled);
    EXPECT_EQ(moved, c.lastPointerMove);
  }
}

TEST(PickSession, AnOffsetHoldsUntilThePointerMoves) {
  PickSession session(false, 8);
  session.PointerAt({100, 200});
  session.Key(SessionKey::Left, false);
  // The same place again is no move, so the nudge to 99 stays.
  session.PointerAt({100, 200});
  EXPECT_EQ(session.Sampled(), (Point{99, 200}));
  // A new place drops the offset: the sample is at 101, not at 101 - 1 = 100.
  session.PointerAt({101, 200});
  EXPECT_EQ(session.Sampled(), (Point{101, 200}));
  // Where the pointer follows, its report of the nudged place is no move of the user's.
  PickSession follows(true, 8);
  follows.PointerAt({100, 200});
  follows.Key(SessionKey::Down, false);
  follows.PointerAt({100, 201});
  EXPECT_EQ(follows.Sampled(), (Point{100, 201}));
}

TEST(PickSession, CaptureCancelAndTheLoupesKeys) {
  PickSession session(true, 8);
  EXPECT_EQ(session.Key(SessionKey::Capture, false).outcome, Outcome::Capture);
  EXPECT_EQ(session.Click().outcome, Outcome::Capture);
  EXPECT_EQ(session.Key(SessionKey::Cancel, true).outcome, Outcome::Cancel);
  EXPECT_EQ(session.Key(SessionKey::ToggleLoupe, false).outcome, Outcome::ToggleLoupe);
  EXPECT_EQ(session.Key(SessionKey::None, false).outcome, Outcome::None);
  // A restart belongs to nudges; none of the keys above asks for one.
  EXPECT_FALSE(session.TakeRestart());
}

// The outcome is None when the zoom does not change, at an end or with a step of 0. A wheel step
// that overshoots still counts: 8 - 100 stops at 2 and is Zoomed.
TEST(PickSession, ZoomStepsWithinTwoToSixteen) {
  const struct {
    int start;
    std::vector<int> steps;  // +1 / -1 keys, other values wheel notches
    int zoom;
    std::vector<Outcome> outcomes;
  } cases[] = {
      {8, {1, 1, -1}, 9, {Outcome::Zoomed, Outcome::Zoomed, Outcome::Zoomed}},
      {16, {1}, 16, {Outcome::None}},
      {2, {-1}, 2, {Outcome::None}},
      {8, {3}, 11, {Outcome::Zoomed}},
      {8, {-100}, 2, {Outcome::Zoomed}},
      {8, {0}, 8, {Outcome::None}},
      // A stored zoom out of range starts at the nearest end.
      {40, {}, 16, {}},
  };
  for (const auto& c : cases) {
    PickSession session(true, c.start);
    std::vector<Outcome> outcomes;
    for (const int step : c.steps) {
      // Steps of 1 and -1 go through the keys, so the wheel is tried only with 3, -100 and 0.
      if (step == 1)
        outcomes.push_back(session.Key(SessionKey::ZoomIn, false).outcome);
      else if (step == -1)
        outcomes.push_back(session.Key(SessionKey::ZoomOut, false).outcome);
      else
        outcomes.push_back(session.Wheel(step).outcome);
    }
    EXPECT_EQ(session.Zoom(), c.zoom) << c.start;
    EXPECT_EQ(outcomes, c.outcomes) << c.start;
  }
}

TEST(PickSession, ItsOwnRestCapturesAfterTheDelayAndANudgeStartsItAgain) {
  PickSession session(false, 8);
  session.PointerAt({10, 10});
  std::string steps;
  const auto tick = [&] {
    const RestStep step = session.Tick(2);
    steps += step == RestStep::Moved ? 'M' : step == RestStep::Resting ? 'R' : 'O';
  };
  tick();
  tick();
  tick();
  session.Key(SessionKey::Right, false);
  tick();
  // A nudge there and back within one tick still starts the rest again.
  session.Key(SessionKey::Left, false);
  // The sampled point is 11,10 again, so comparing places between ticks would not show these
  // nudges.
  session.Key(SessionKey::Right, false);
  for (int i = 0; i < 5; ++i) tick();
  // MRR comes before the first nudge and M after it; the pair of nudges gives another M, then
  // three R and O. With 2 ticks asked for, the rest is over on the fourth still tick.
  EXPECT_EQ(steps, "MRRMMRRRO");
}

}  // namespace
}  // namespace vermandol
