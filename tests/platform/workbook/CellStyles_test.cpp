/*
 * Checks ForEachCellStyle, which turns an ordered list of range settings into one callback per
 * styled cell, against StyleByRule, which applies by hand every style setting that covers a cell,
 * in list order. Over 20 rounds, random settings check the row order, each cell's style and the
 * count of visited cells. A fixed case checks that merges and column widths visit nothing.
 */
#include "sheet/CellStyles.h"

#include <gtest/gtest.h>

#include <random>

namespace velmoric::workbook {
namespace {

using runtime::Variant;

// Settings of every kind over random, overlapping areas, with gaps of unstyled rows between some of them.
std::vector<RangeSetting> RandomSettings(std::mt19937& random, int count) {
  // Rows fall in 1 to 60, but every third setting is moved down by 200, leaving unstyled rows
  // between the groups. Every fifth setting's height is ten times its span.
  std::uniform_int_distribution<int32_t> row(1, 60);
  std::uniform_int_distribution<int32_t> column(1, 12);
  std::uniform_int_distribution<int32_t> span(0, 8);
  std::uniform_int_distribution<int> kind(0, 8);
  std::vector<RangeSetting> settings;
  for (int i = 0; i < count; ++i) {
    const int32_t r = row(random) + (i % 3 == 0 ? 200 : 0);
    const int32_t c = column(random);
    const Area area{r, c, r + span(random) * (i % 5 == 0 ? 10 : 1), c + span(random)};
    // Each kind gets a value of its own type; Merge keeps the empty Variant.
    const Setting setting = static_cast<Setting>(kind(random));
    Variant value;
    switch (setting) {
      case Setting::Bold:
      case Setting::Italic:
        value = (i % 2 == 0);
        break;
      case Setting::Size:
      case Setting::ColumnWidth:
        value = 8.0 + i % 4;
        break;
      case Setting::NumberFormat:
        value = std::string(i % 2 == 0 ? "0.0" : "#,##0.00");
        break;
      case Setting::Merge:
        break;
      default:
        value = int32_t{i};
    }
    settings.push_back(RangeSetting{area, setting, value});
  }
  return settings;
}

// The style of one cell by the rule itself: every setting that covers it, in order.
CellStyle StyleByRule(const std::vector<RangeSetting>& settings, const CellKey& cell) {
  CellStyle style;
  // ApplySetting runs in list order, so later settings overwrite earlier ones; settings that are
  // not style settings are skipped here as in the sweep.
  for (const RangeSetting& setting : settings) {
    if (IsStyleSetting(setting.setting) && setting.area.Contains(cell.first, cell.second)) {
      ApplySetting(style, setting);
    }
  }
  return style;
}

TEST(CellStylesTest, TheSweepGivesEveryCoveredCellOnceInRowOrderWithItsFinalStyle) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    const auto settings = RandomSettings(random, 40);
    std::vector<CellKey> visited;
    ForEachCellStyle(settings, [&](const CellKey& cell, const CellStyle& style) {
      // Cells must strictly increase under CellKey's <, which checks the row order and that no
      // cell comes twice.
      ASSERT_TRUE(visited.empty() || visited.back() < cell)
          << "order at " << cell.first << "," << cell.second;
      ASSERT_EQ(style, StyleByRule(settings, cell)) << cell.first << "," << cell.second;
      visited.push_back(cell);
    });
    std::size_t covered = 0;
    // Row 400 and column 20 bound every area. The largest first row is 60 + 200, and a height of 8
    // * 10 brings it to 340; columns reach at most 12 + 8 = 20. So this count covers every styled
    // cell.
    for (int32_t r = 1; r <= 400; ++r) {
      for (int32_t c = 1; c <= 20; ++c) {
        const bool styled = std::any_of(settings.begin(), settings.end(), [&](const RangeSetting& s) {
          return IsStyleSetting(s.setting) && s.area.Contains(r, c);
        });
        covered += styled ? 1 : 0;
      }
    }
    EXPECT_EQ(visited.size(), covered);
  }
}

// Merge and ColumnWidth are not style settings, so a list holding only these visits no cell.
TEST(CellStylesTest, MergesAndColumnWidthsStyleNothing) {
  const std::vector<RangeSetting> settings = {{{1, 1, 3, 3}, Setting::Merge, Variant()},
                                              {{1, 1, 9, 1}, Setting::ColumnWidth, Variant(12.0)}};
  int visits = 0;
  ForEachCellStyle(settings, [&](const CellKey&, const CellStyle&) { ++visits; });
  EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace velmoric::workbook
