#include "cli/HoursWithoutOrder.h"

#include <variant>
#include <vector>

#include "report/HourRows.h"
#include "resultset/ResultSetStore.h"
#include "resultset/RowSink.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "sheet/DisplayedText.h"

namespace velmoric::cli {
namespace {

// The one row of the count.
class CountRow : public resultset::RowSink {
 public:
  void Columns(std::vector<std::string> /*names*/, std::vector<std::string> /*declaredTypes*/) override {}
  bool Row(std::vector<resultset::SqlValue> row) override {
    row_ = std::move(row);
    return false;
  }
  const std::vector<resultset::SqlValue>& Values() const { return row_; }

 private:
  std::vector<resultset::SqlValue> row_;
};

// A number of the count as the database gives it: a whole number, a real one, or (a server's numeric) its
// text with a decimal point.
double NumberOf(const resultset::SqlValue& value) {
  if (const auto* whole = std::get_if<int64_t>(&value)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* text = std::get_if<std::string>(&value)) return runtime::Val(*text);
  return 0;
}

// The hours as the report's cells hold them, to the fourth decimal, without the zeros after the first one,
// in the regional number format: "1 234,5".
std::string HoursText(double hours) {
  const runtime::RegionalSettings& regional = runtime::Regional();
  std::string text = workbook::FormatNumber(hours, "#,##0.0000", regional).text;
  const std::size_t point = text.rfind(regional.decimalSeparator);
  if (point == std::string::npos) return text;
  const std::size_t shortest = point + regional.decimalSeparator.size() + 1;
  while (text.size() > shortest && text.back() == '0') text.pop_back();
  return text;
}

}  // namespace

std::optional<HoursWithoutOrder> CountHoursWithoutOrder(host::IDatabase& database,
                                                        const std::string& params) {
  auto* store = dynamic_cast<resultset::ResultSetStore*>(&database);
  if (!store) return std::nullopt;
  std::string sql;
  try {
    sql = report::HourRowsQueryOf(params).withoutOrderSql;
  } catch (const runtime::Error&) {
    return std::nullopt;  // the report fails on the same settings, and says why
  }
  if (sql.empty()) return std::nullopt;
  CountRow count;
  if (!store->StreamSql(sql, count) || count.Values().size() != 2) return std::nullopt;
  HoursWithoutOrder left;
  left.transactions = static_cast<int64_t>(NumberOf(count.Values()[0]));
  left.hours = NumberOf(count.Values()[1]);
  if (left.transactions == 0) return std::nullopt;
  return left;
}

std::string HoursWithoutOrderWarning(const HoursWithoutOrder& left, const std::string& what) {
  return HoursText(left.hours) + " billable hours without an order (" + std::to_string(left.transactions) +
         (left.transactions == 1 ? " transaction" : " transactions") + ") are not in " + what +
         "; --include-without-order adds them";
}

}  // namespace velmoric::cli
