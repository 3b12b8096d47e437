/*
 * Tests the DllRep helpers. SafeCCur and SafeCDate give a zero currency or date instead of
 * raising, and GetFieldOrDefault picks a field or a default. FormatDateText writes a date with the
 * regional separator and tries a fallback value, and WaitWithEvents polls the platform UI's Timer,
 * calling DoEvents until the given milliseconds have passed, midnight included. Fakes are
 * installed through ScopedPlatformUi for the length of each test.
 */
#include "util/DllRep.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/FakeHost.h"
#include "runtime/Regional.h"

namespace velmoric::DllRep {
namespace {

using runtime::Currency;
using runtime::Variant;

TEST(DllRepTest, SafeCCurGivesZeroForWhatDoesNotConvert) {
  EXPECT_EQ(SafeCCur(Variant("2024")), Currency::FromWhole(2024));
  // Under the Norwegian decimal comma, raw 123456 is 12.3456.
  EXPECT_EQ(SafeCCur(Variant("12,3456")), Currency::FromRaw(123456));
  EXPECT_EQ(SafeCCur(Variant(int32_t{7})), Currency::FromWhole(7));
  // Text, empty, Null, object and overflowing values all give zero; "0" gives zero as well, so it
  // cannot be told apart from a failure. Twenty digits exceed the currency range.
  for (const Variant& value : {Variant("abc"), Variant(""), Variant("0"), Variant(), Variant::Null(),
                               Variant("99999999999999999999"), Variant(runtime::ObjectRef{})}) {
    EXPECT_EQ(SafeCCur(value), Currency()) << runtime::Describe(value);
  }
}

// An empty field, field 0 and a field past the end all give the default "d". With the
// two-character separator "||", field 1 is the whole of "a||b", and an empty separator gives the
// default for field 2.
TEST(DllRepTest, GetFieldOrDefaultSplitsAtEveryCharacter) {
  struct Case {
    std::string text;
    int16_t n;
    std::string separator;
    std::string field;
  } cases[] = {
      {"a||b", 2, "|", "d"}, {"a||b", 3, "|", "b"}, {"a||b", 4, "|", "d"}, {"abc", 1, "|", "abc"},
      {"|abc", 1, "|", "d"}, {"a|b", 0, "|", "d"},  {"", 1, "|", "d"},     {"a||b", 1, "||", "a||b"},
      {"a|b", 2, "", "d"},   {"æ|ø", 2, "|", "ø"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetFieldOrDefault(c.text, "d", c.n, c.separator), c.field) << c.text << " " << c.n;
}

TEST(DllRepTest, SafeCDateGivesTheZeroDateForWhatDoesNotConvert) {
  // 45366 is 15 March 2024.
  EXPECT_EQ(SafeCDate(Variant("15.03.2024")).serial, 45366);
  EXPECT_EQ(SafeCDate(Variant("no date")).serial, 0);
  EXPECT_EQ(SafeCDate(Variant()).serial, 0);
  EXPECT_EQ(SafeCDate(Variant::Null()).serial, 0);
  // 1e9 is beyond the calendar, so the zero date is returned.
  EXPECT_EQ(SafeCDate(Variant(1e9)).serial, 0);
}

class DllRepDateTest : public ::testing::Test {
 protected:
  // The date test switches to en-US, so Norwegian settings are put back afterwards.
  void TearDown() override { runtime::SetRegional(runtime::Norwegian()); }
};

TEST_F(DllRepDateTest, FormatDateTextUsesTheRegionalSeparator) {
  const Variant date(runtime::Date{45366.75});  // 15 March 2024, 18:00
  EXPECT_EQ(FormatDateText(date, Variant()), Variant("15.03.2024"));
  // An Empty value is serial 0, written as 30.12.1899.
  EXPECT_EQ(FormatDateText(Variant(), Variant()), Variant("30.12.1899"));
  // When the first value is no date, the second is converted in its place; when neither is, the
  // result is "".
  EXPECT_EQ(FormatDateText(Variant("no date"), date), Variant("15.03.2024"));
  EXPECT_EQ(FormatDateText(Variant("no date"), Variant("1.2.2003")), Variant("01.02.2003"));
  EXPECT_EQ(FormatDateText(Variant("no date"), Variant("neither")), Variant(""));
  // A number is converted as a date; as a fallback it is not one.
  EXPECT_EQ(FormatDateText(Variant(int32_t{2}), Variant()), Variant("01.01.1900"));
  // A number given as the fallback is not converted, so Null falls through to "".
  EXPECT_EQ(FormatDateText(Variant::Null(), Variant(45366.0)), Variant(""));
  EXPECT_EQ(FormatDateText(Variant(runtime::Date{-657434.0}), Variant()), Variant("01.01.0100"));
  // Day -1 with time 0.75: only the day is written.
  EXPECT_EQ(FormatDateText(Variant(runtime::Date{-1.75}), Variant()), Variant("29.12.1899"));

  runtime::SetRegional(*runtime::RegionalByName("en-US"));
  // Read from the settings rather than written out, so the test does not depend on en-US's
  // separator.
  const std::string separator = runtime::Regional().dateSeparator;
  EXPECT_EQ(FormatDateText(date, Variant()), Variant("15" + separator + "03" + separator + "2024"));
}

TEST(DllRepTest, WaitWithEventsHandlesEventsUntilTheTimeHasPassed) {
  auto ui = std::make_shared<fakes::FakePlatformUi>();
  fakes::ScopedPlatformUi scoped(ui);
  // Each Timer reading advances by 0.1 from 100.0.
  ui->SetClock(100.0, 0.1);  // the clock advances 0.1 s per reading
  WaitWithEvents(250);
  // Readings 100.0 (start), 100.1, 100.2, 100.3: events are handled after the two that are short of 0.25 s.
  EXPECT_EQ(ui->Log().Methods("ui"),
            (std::vector<std::string>{"Timer", "Timer", "DoEvents", "Timer", "DoEvents", "Timer"}));
}

TEST(DllRepTest, WaitWithEventsReturnsAtOnceForNoTime) {
  auto ui = std::make_shared<fakes::FakePlatformUi>();
  fakes::ScopedPlatformUi scoped(ui);
  WaitWithEvents(0);
  WaitWithEvents(-5);
  // Zero and negative waits read the clock at most, and never handle events.
  EXPECT_TRUE(ui->Log().CallsTo("ui", "DoEvents").empty());
}

// A clock that reads as scripted and refuses to be read past its script, so that a wait that never ends
// fails.
class ScriptedClock : public host::HeadlessUi {
 public:
  explicit ScriptedClock(std::vector<double> readings) : readings_(std::move(readings)) {}
  void DoEvents() override { ++events; }
  // Throws once the script is used up, so a wait that never ends fails the test instead of
  // hanging.
  double Timer() override {
    if (next_ == readings_.size()) throw std::runtime_error("the wait did not end");
    return readings_[next_++];
  }
  int events = 0;

 private:
  std::vector<double> readings_;
  std::size_t next_ = 0;
};

TEST(DllRepTest, WaitWithEventsEndsAcrossMidnight) {
  // From 86399.8, the reading 86399.9 is 0.1 s on; after midnight, 0.0 must count as 0.2 s and 0.1
  // as 0.3 s, which ends the wait. So events are handled twice, and the clock is read exactly four
  // times.
  auto clock = std::make_shared<ScriptedClock>(std::vector<double>{86399.8, 86399.9, 0.0, 0.1});
  fakes::ScopedPlatformUi scoped(clock);
  WaitWithEvents(300);
  EXPECT_EQ(clock->events, 2);
}

}  // namespace
}  // namespace velmoric::DllRep
