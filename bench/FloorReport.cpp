/*
 * Writes the monthly hours report straight from SQLite into an .xlsx file. The employee list is
 * read first: it fixes the order of the blocks and gives every employee a Block, and ReadSection
 * fills these from the two grouped queries. FloorWriter then writes one block per employee
 * downward, counting cells. The column sums are kept alongside, so each formula goes out with its
 * result. Constant-memory mode needs rows written in increasing order, which this top-to-bottom
 * layout keeps.
 */
#include "FloorReport.h"

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "xlsx/ZipLevel.h"

namespace velmoric::bench {
namespace {

// Each query reads the month once and comes back grouped and ordered: one row per (employee, group, day).
const char* const kBillable = R"SQL(
SELECT tm.tl_EmployeeRef, tm.CustomerRef, IFNULL(cn.Name, ''), tm.ActivitiesRef,
       CAST(substr(tm.Date, 9, 2) AS INTEGER), SUM(ti.Amount)
FROM TransMain tm
JOIN TransInvoice ti ON ti.TransMainRef = tm.ID
JOIN Activities a ON a.ActivityID = tm.ActivitiesRef
JOIN ActivityTypes at ON at.ActivityType = a.ActivityType
LEFT JOIN DEBITOR deb ON deb.Kontonr = tm.CustomerRef
LEFT JOIN c_Name cn ON cn.ID = deb.NameID
WHERE tm.Date >= ?1 AND tm.Date < ?2 AND at.Statistic = 2 AND IFNULL(a.ToInvoice, 0) <> 0
  AND IFNULL(tm.CustomerRef, 0) <> 0 AND IFNULL(tm.TransType, 0) <> 5
GROUP BY 1, 2, 4, 5 ORDER BY 1, 2, 4, 5)SQL";

// Column 3 is a constant 0 so that day and hours stay at columns 4 and 5, where ReadSection reads
// them for both queries.
const char* const kNonBillable = R"SQL(
SELECT tm.tl_EmployeeRef, tm.ActivitiesRef, IFNULL(a.ActivityName, ''), 0,
       CAST(substr(tm.Date, 9, 2) AS INTEGER), SUM(tm.Amount)
FROM TransMain tm
LEFT JOIN TransInvoice ti ON ti.TransMainRef = tm.ID
JOIN Activities a ON a.ActivityID = tm.ActivitiesRef
JOIN ActivityTypes at ON at.ActivityType = a.ActivityType
WHERE tm.Date >= ?1 AND tm.Date < ?2 AND at.Statistic = 2 AND IFNULL(a.ToInvoice, 0) = 0
  AND IFNULL(tm.TransType, 0) <> 5
GROUP BY 1, 2, 5 ORDER BY 1, 2, 5)SQL";

// This query has no parameters, so Each binds nothing; its order becomes the order of the blocks
// in the sheet.
const char* const kEmployees = R"SQL(
SELECT e.EmployeeNumber, IFNULL(n.Name, '') FROM tl_Employee e LEFT JOIN c_Name n ON n.ID = e.NameID
ORDER BY e.EmployeeNumber)SQL";

// days is indexed by day number 1 to 31, and index 0 is unused. sum also takes hours whose day
// falls outside that range.
struct Row {
  std::string a, b, c;  // columns A to C
  std::array<double, 32> days{};
  double sum = 0;
};

struct Block {
  std::string name;
  std::vector<Row> billable, nonBillable;
};

// Months past 12 roll into the next year, so FirstDay(2024, 13) gives 2025-01-01 and December's
// end bound works.
std::string FirstDay(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-01", year + (month - 1) / 12, (month - 1) % 12 + 1);
  return text;
}

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? text : "";
}

class Database {
 public:
  explicit Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + path);
    }
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Calls row(statement) for every row; raises when the statement fails.
  template <typename Visit>
  void Each(const char* sql, const std::string& from, const std::string& to, Visit row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // Only statements with exactly two parameters get the date range.
    if (sqlite3_bind_parameter_count(statement) == 2) {
      sqlite3_bind_text(statement, 1, from.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(statement, 2, to.c_str(), -1, SQLITE_TRANSIENT);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    // The message is taken before finalize. Any stop other than SQLITE_DONE raises instead of
    // leaving partial rows.
    const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (!error.empty()) throw std::runtime_error(error);
  }

 private:
  sqlite3* db_ = nullptr;
};

// Rows of one section: a new row whenever the group (employee, B, A) changes.
void ReadSection(Database& db, const char* sql, const std::string& from, const std::string& to,
                 std::map<int64_t, Block>& blocks, bool billable) {
  db.Each(sql, from, to, [&](sqlite3_stmt* s) {
    auto found = blocks.find(sqlite3_column_int64(s, 0));
    if (found == blocks.end()) return;  // an employee the employee table does not list
    std::vector<Row>& rows = billable ? found->second.billable : found->second.nonBillable;
    // Billable: B customer, C its name, A activity. Not billable: A activity, B its name.
    const std::string a = billable ? Text(s, 3) : Text(s, 1);
    const std::string b = billable ? Text(s, 1) : Text(s, 2);
    // Rows arrive ordered by the group columns, so comparing with the last row suffices. For
    // example, billable rows (7, customer 10, activity 3, day 1) and (7, 10, 3, day 2) fill one
    // Row, and (7, 10, 4, day 1) starts the next.
    if (rows.empty() || rows.back().a != a || rows.back().b != b) {
      rows.push_back(Row{a, b, billable ? Text(s, 2) : "", {}, 0});
    }
    const int day = sqlite3_column_int(s, 4);
    const double hours = sqlite3_column_double(s, 5);
    // A day outside 1 to 31 still counts toward sum but gets no day column.
    if (day >= 1 && day <= 31) rows.back().days[static_cast<std::size_t>(day)] += hours;
    rows.back().sum += hours;
  });
}

// Bijective base 26. For column 26: c = 27 gives A, then c = 1 gives A, so the result is AA.
// Column 34 gives AI.
std::string Letters(int column) {  // 0-based
  std::string letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters;
}

// The suffixes 2 and 1 mark two or one decimal places.
struct Formats {
  lxw_format *heading, *left, *title, *titleDark, *sum2, *sum1, *label, *label2, *label1, *bar, *bar2;
  lxw_format *total, *total2, *total1;
};

// Every format gets a thin border. Size 0, LXW_ALIGN_NONE, fill 0 and a null number format each
// leave that property at the library default.
lxw_format* Make(lxw_workbook* book, bool bold, double size, uint8_t align, lxw_color_t fill, bool italic,
                 const char* number) {
  lxw_format* f = workbook_add_format(book);
  if (bold) format_set_bold(f);
  if (italic) format_set_italic(f);
  if (size > 0) format_set_font_size(f, size);
  if (align != LXW_ALIGN_NONE) format_set_align(f, align);
  if (fill != 0) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, fill);
  }
  if (number != nullptr) format_set_num_format(f, number);
  format_set_border(f, LXW_BORDER_THIN);
  return f;
}

Formats MakeFormats(lxw_workbook* book) {
  const lxw_color_t light = 0xC8C8C8, dark = 0x969696;
  const char* two = "#,##0.00_);[Red](#,##0.00)";
  const char* one = "#,##0.0_);[Red](#,##0.0)";
  Formats f{};
  f.heading = Make(book, true, 10, LXW_ALIGN_NONE, 0, false, nullptr);
  f.left = Make(book, false, 8, LXW_ALIGN_LEFT, 0, false, nullptr);
  f.title = Make(book, false, 8, LXW_ALIGN_LEFT, light, true, nullptr);
  f.titleDark = Make(book, false, 8, LXW_ALIGN_LEFT, dark, true, nullptr);
  f.sum2 = Make(book, false, 8, LXW_ALIGN_RIGHT, 0, false, two);
  f.sum1 = Make(book, false, 8, LXW_ALIGN_RIGHT, 0, false, one);
  f.label = Make(book, true, 8, LXW_ALIGN_LEFT, light, false, nullptr);
  f.label2 = Make(book, true, 8, LXW_ALIGN_RIGHT, light, false, two);
  f.label1 = Make(book, true, 8, LXW_ALIGN_RIGHT, light, false, one);
  f.bar = Make(book, false, 8, LXW_ALIGN_LEFT, dark, false, nullptr);
  f.bar2 = Make(book, false, 0, LXW_ALIGN_NONE, dark, false, nullptr);
  f.total = Make(book, true, 0, LXW_ALIGN_NONE, light, false, nullptr);
  f.total2 = Make(book, true, 0, LXW_ALIGN_RIGHT, light, false, two);
  f.total1 = Make(book, true, 0, LXW_ALIGN_RIGHT, light, false, one);
  return f;
}

class FloorWriter {
 public:
  // Formats and weekdays are held by reference, so both must outlive the writer.
  FloorWriter(lxw_worksheet* sheet, const Formats& f, const std::array<int, 32>& weekdays)
      : sheet_(sheet), f_(f), weekdays_(weekdays) {}

  int64_t Cells() const { return cells_; }

  void Title(lxw_format* bold, int year, int month) {
    String(0, 0, "Akkumulerte timer pr. ansatt/timeart/kunde/dag", bold);
    String(2, 0, "Utvalg: År: " + std::to_string(year) + "; Måned: " + std::to_string(month), nullptr);
  }

  // Rows r (0-based top) to r + b + n + 7, as the report lays a block out. Gives the next block's top.
  lxw_row_t WriteBlock(lxw_row_t r, const Block& block) {
    // There are 35 columns: three text columns, the sum at column 3, and days 1 to 31 at columns 4
    // to 34.
    worksheet_merge_range(sheet_, r, 0, r, 34, ("Ansatt: " + block.name).c_str(), f_.heading);
    ++cells_;
    for (lxw_col_t c = 0; c < 3; ++c) worksheet_write_blank(sheet_, r + 1, c, f_.left);
    String(r + 1, 3, "Dato", f_.left);
    for (int d = 1; d <= 31; ++d) Number(r + 1, lxw_col_t(d + 3), d, f_.left);
    const char* names[] = {"", "SØ", "MA", "TI", "ON", "TO", "FR", "LØ"};
    String(r + 2, 0, "Timeart", f_.title);
    String(r + 2, 1, "Kundenr", f_.title);
    String(r + 2, 2, "Kundenavn", f_.title);
    String(r + 2, 3, "SUM", f_.title);
    // mondays counts the Mondays seen (weekday 2). Days before the first Monday are light, and the
    // week from the first Monday is dark. After that, light and dark alternate.
    int mondays = 0;
    for (int d = 1; d <= 31; ++d) {
      if (weekdays_[std::size_t(d)] == 2) ++mondays;
      String(r + 2, lxw_col_t(d + 3), names[weekdays_[std::size_t(d)]],
             mondays % 2 ? f_.titleDark : f_.title);
    }
    // Indexed by sheet column, so only 3 to 34 are used.
    std::array<double, 35> billable{}, nonBillable{};
    // Example: a block at r = 4 with 2 billable rows and 1 non-billable row. Billable rows are 7
    // and 8, with the sum at 9 and the bar at 10. The non-billable row is 11, with the sum at 12
    // and the bar at 13. The total is at 14, and the next block starts at 17.
    const lxw_row_t s1 = Section(r + 3, block.billable, "Sum Fakturerbart", billable);
    Bar(s1 + 1, f_.bar);
    const lxw_row_t s2 = Section(s1 + 2, block.nonBillable, "Sum Ikke-Fakturerbart", nonBillable);
    Bar(s2 + 1, f_.bar2);
    const lxw_row_t u = s2 + 2;
    worksheet_merge_range(sheet_, u, 0, u, 2, "Sum timer totalt", f_.total);
    ++cells_;
    for (lxw_col_t c = 3; c < 35; ++c) {
      const std::string l = Letters(c);
      // Formula row numbers are 1-based, hence s1 + 1 and s2 + 1. The written value is the sum of
      // both sections' column sums.
      Formula(u, c, "=" + l + std::to_string(s1 + 1) + "+" + l + std::to_string(s2 + 1),
              billable[c] + nonBillable[c], c == 3 ? f_.total2 : f_.total1);
    }
    return u + 3;
  }

 private:
  // The section's rows and its sum row; sums gets the column sums. Gives the sum row.
  lxw_row_t Section(lxw_row_t first, const std::vector<Row>& rows, const char* label,
                    std::array<double, 35>& sums) {
    lxw_row_t row = first;
    for (const Row& data : rows) {
      String(row, 0, data.a, f_.left);
      String(row, 1, data.b, f_.left);
      if (!data.c.empty()) String(row, 2, data.c, f_.left);
      Number(row, 3, data.sum, f_.sum2);
      sums[3] += data.sum;
      for (int d = 1; d <= 31; ++d) {
        const double hours = data.days[std::size_t(d)];
        sums[std::size_t(d + 3)] += hours;
        // A formatted blank keeps the border without showing 0.
        if (hours != 0) {
          Number(row, lxw_col_t(d + 3), hours, f_.sum1);
        } else {
          worksheet_write_blank(sheet_, row, lxw_col_t(d + 3), f_.sum1);
        }
      }
      ++row;
    }
    worksheet_merge_range(sheet_, row, 0, row, 2, label, f_.label);
    ++cells_;
    for (lxw_col_t c = 3; c < 35; ++c) {
      // An empty section gets blank cells instead of a SUM over an inverted range.
      if (rows.empty()) {
        worksheet_write_blank(sheet_, row, c, c == 3 ? f_.label2 : f_.label1);
        continue;
      }
      const std::string l = Letters(c);
      // With first = 7 and two rows, row = 9, and the formula reads SUM(x8:x9), the two data rows
      // in 1-based numbering.
      Formula(row, c, "=SUM(" + l + std::to_string(first + 1) + ":" + l + std::to_string(row) + ")", sums[c],
              c == 3 ? f_.label2 : f_.label1);
    }
    return row;
  }

  void Bar(lxw_row_t row, lxw_format* format) { worksheet_merge_range(sheet_, row, 0, row, 34, "", format); }
  // String, Number and Formula each add one to the count. The heading, label and total merges add
  // one each; Bar's merge adds none.
  void String(lxw_row_t row, lxw_col_t column, const std::string& text, lxw_format* format) {
    worksheet_write_string(sheet_, row, column, text.c_str(), format);
    ++cells_;
  }
  void Number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format) {
    worksheet_write_number(sheet_, row, column, value, format);
    ++cells_;
  }
  void Formula(lxw_row_t row, lxw_col_t column, const std::string& formula, double value,
               lxw_format* format) {
    worksheet_write_formula_num(sheet_, row, column, formula.c_str(), format, value);
    ++cells_;
  }

  lxw_worksheet* sheet_;
  const Formats& f_;
  const std::array<int, 32>& weekdays_;
  int64_t cells_ = 0;
};

// Weekday of each day number, 1 Sunday to 7 Saturday; days past the month's end run on into the next.
std::array<int, 32> Weekdays(int year, int month) {
  using namespace std::chrono;
  std::array<int, 32> weekdays{};
  const sys_days first{std::chrono::year(year) / std::chrono::month(unsigned(month)) / 1};
  // c_encoding gives 0 for Sunday, so +1 maps Sunday to 1 and Saturday to 7. March 2024 starts on
  // a Friday, so weekdays[1] is 6.
  for (int d = 1; d <= 31; ++d) weekdays[std::size_t(d)] = int(weekday(first + days(d - 1)).c_encoding()) + 1;
  return weekdays;
}

}  // namespace

int64_t WriteFloorReport(const std::string& database, int year, int month, const std::string& workbook) {
  Database db(database);
  const std::string from = FirstDay(year, month);
  const std::string to = FirstDay(year, month + 1);
  std::map<int64_t, Block> blocks;
  std::vector<int64_t> order;
  // Blocks must exist before ReadSection, which drops rows for employees it cannot find.
  db.Each(kEmployees, from, to, [&](sqlite3_stmt* s) {
    order.push_back(sqlite3_column_int64(s, 0));
    blocks[order.back()].name = Text(s, 1);
  });
  ReadSection(db, kBillable, from, to, blocks, true);
  ReadSection(db, kNonBillable, from, to, blocks, false);

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const workbook::ZipLevelScope level(workbook::kPackageLevel);  // compressed as the report's saves are
  lxw_workbook* book = workbook_new_opt(workbook.c_str(), &options);
  if (book == nullptr) throw std::runtime_error("cannot create " + workbook);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Rapport");
  const Formats formats = MakeFormats(book);
  lxw_format* title = workbook_add_format(book);
  format_set_bold(title);
  format_set_font_size(title, 14);
  worksheet_set_column(sheet, 0, 1, 7.5, nullptr);
  worksheet_set_column(sheet, 2, 2, 18.5, nullptr);
  worksheet_set_column(sheet, 3, 3, 9, nullptr);
  worksheet_set_column(sheet, 4, 34, 5, nullptr);
  worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
  const std::array<int, 32> weekdays = Weekdays(year, month);
  FloorWriter writer(sheet, formats, weekdays);
  writer.Title(title, year, month);
  lxw_row_t row = 4;
  for (int64_t employee : order) row = writer.WriteBlock(row, blocks[employee]);
  // The file is assembled here, so a write failure surfaces at close.
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + workbook);
  return writer.Cells();
}

}  // namespace velmoric::bench
