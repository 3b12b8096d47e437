/*
 * Tests the layout lookups. GetBuiltInLayout holds one message table, under the set "Orvandel",
 * the name "latCtrls" and kind 4; the name matches without regard to case, the set name must match
 * exactly. GetLayout asks the host user context's "stdlib" "getlayout" first and returns its
 * answer. It falls back to the built-in store when the host has none or there is no context, and
 * lets an error from the host reach the caller.
 */
#include "util/MyLayouts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/FakeHost.h"
#include "fakes/Separators.h"
#include "host/TextTable.h"

namespace velmoric::MyLayouts {
namespace {

using fakes::C;
using fakes::R;

// The name/label layout of the built-in store, as the host's layout form writes it.
const std::string kMessages =
    "name" + C + "label" + R + "MsgHeadingWarning" + C + "Advarsel" + R + "MsgHeadingQuestion" + C +
    "Spørsmål" + R + "MsgHeadingInformation" + C + "Informasjon" + R + "MsgGeneralError" + C +
    "Følgende feil oppstod: " + R + "MsgFillDataCtFromLayoutMissingName" + C +
    "Can not fill data. Layout name missing!" + R + "MsgFillDataCtFromLayoutMissingLayout" + C +
    "Could not load layout: " + R + "MsgFillDataCtFromLayoutMissingData" + C + "No data found." + R +
    "MsgCTextToExcelMissingData" + C + "No data found.";

TEST(MyLayoutsTest, BuiltInStoreHoldsTheMessageLabels) {
  const std::string layout = GetBuiltInLayout("Orvandel", "latCtrls", 4, 0);
  EXPECT_EQ(layout, kMessages);
  host::TextTable table;
  table.TableText(layout);
  // Nine rows: a name/label header and eight messages.
  EXPECT_EQ(table.Rows(), 9);
  EXPECT_EQ(table.TextArray(2, 3), "Spørsmål");
}

TEST(MyLayoutsTest, BuiltInStoreMatchesNameAndKindWithoutRegardToCase) {
  struct Case {
    std::string set;
    std::string name;
    int32_t kind;
    bool found;
  } cases[] = {
      {"Orvandel", "LATCTRLS", 4, true},   {"Orvandel", "latctrls", 4, true},
      {"Orvandel", "latCtrls", 1, false},  {"Tessmorin", "latCtrls", 4, false},
      {"orvandel", "latCtrls", 4, false},  // the set name is exact
      {"Tessmorin", "latCtrls", 1, false}, {"Orvandel", "other", 4, false},
  };
  for (const auto& c : cases) {
    // A failed lookup gives an empty string, not an error.
    EXPECT_EQ(GetBuiltInLayout(c.set, c.name, c.kind, 0), c.found ? kMessages : "")
        << c.set << " " << c.name << " " << c.kind;
  }
}

TEST(MyLayoutsTest, HostStoreAnswersFirst) {
  auto us = std::make_shared<fakes::FakeUserContext>();
  us->Layouts().SetLayout("Tessmorin", "latCtrls", 1, "host layout");
  EXPECT_EQ(GetLayout("Tessmorin", "latCtrls", 1, 0, us), "host layout");
  // The host receives set, name and kind; the final 0 given to GetLayout is not passed on.
  EXPECT_EQ(us->Log().CallsTo("stdlib", "getlayout").at(0).args,
            (std::vector<runtime::Variant>{"Tessmorin", "latCtrls", int32_t{1}}));
}

TEST(MyLayoutsTest, BuiltInStoreAnswersWhenTheHostHasNone) {
  auto us = std::make_shared<fakes::FakeUserContext>();
  EXPECT_EQ(GetLayout("Orvandel", "latCtrls", 4, 0, us), kMessages);
  // The host is asked once, answers nothing, and the built-in store then supplies the table.
  EXPECT_EQ(us->Log().Methods(), (std::vector<std::string>{"stdlib", "getlayout"}));
  // A null context skips the host and goes straight to the built-in store.
  EXPECT_EQ(GetLayout("Orvandel", "latCtrls", 4, 0, nullptr), kMessages);
  // Neither store knows this layout, so the result is empty.
  EXPECT_EQ(GetLayout("Tessmorin", "latCtrls", 1, 0, us), "");
}

TEST(MyLayoutsTest, HostStoreErrorsReachTheCaller) {
  auto us = std::make_shared<fakes::FakeUserContext>();
  // The host call throws Error 5, and GetLayout must not swallow it.
  us->Log().Fail("stdlib", "getlayout", runtime::Error(5));
  EXPECT_THROW(GetLayout("Orvandel", "latCtrls", 4, 0, us), runtime::Error);
}

}  // namespace
}  // namespace velmoric::MyLayouts
