// The parameter string and the selection component. Input: a parameter string as the host passes it.
//  - The report run over it (recording fakes of the host, an in-memory spreadsheet, one employee) ends in
//    success or in the error trail of one of its steps, never in anything else.
//  - Its fields, as GetField gives them, join back into the string.
//  - Each field given to the selection component as a value text, a from/to pair or both, gives conditions
//    in which every term is "expression operator literal": the expression as registered, =, >=, <=,
//    BETWEEN ... AND, IN (...) or OR between terms in parentheses, and literals that are numbers or closed
//    string literals. No value text can add a name, a keyword or a comment to a statement.
//  - The export of the hours made from it is refused as the report refuses the string (a runtime error) or is
//    one statement that the SQLite dialect adapts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "fakes/FakeHost.h"
#include "host/SelectionBuilder.h"
#include "report/HourRows.h"
#include "report/MainClass.h"
#include "runtime/Utf16.h"
#include "sheet/MemoryWorkbook.h"
#include "sqlfront/SqlTokens.h"
#include "sqlite/Dialect.h"
#include "util/Text.h"

namespace {

using namespace velmoric;
using fuzz::Check;

constexpr int kMaxFields = 64;

void RunReport(const std::string& params) {
  auto log = std::make_shared<fakes::CallLog>();
  auto user = std::make_shared<fakes::FakeUserContext>(log);
  fakes::ScopedPlatformUi ui{std::make_shared<fakes::FakePlatformUi>(log)};
  fakes::FakeResult employees;
  employees.fields = {"EmployeeNumber", "EmployeeName"};
  employees.rows = {{"101", "Kari"}};
  user->Database().QueueResult(employees);
  MainClass report;
  report.us = user;
  report.SetMother = std::make_shared<fakes::FakeProgressSink>(log);
  report.setExcelObj(std::make_shared<workbook::Application>());
  if (report.OpenRs(params)) return;
  const std::string& trail = report.m_error;
  Check(trail.rfind("p_GetData - ", 0) == 0 || trail.rfind("p_SetVariables - ", 0) == 0,
        "a failed run without a step's trail: " + trail, params);
}

void CheckFields(const std::string& params) {
  const int16_t count = Text::CountFields(params, "|");
  if (count > kMaxFields) return;
  std::string joined;
  for (int16_t i = 1; i <= count; ++i) joined += (i > 1 ? "|" : "") + Text::GetField(params, "", i, "|");
  // Texts are UTF-8: a byte that is none reads as U+FFFD once the text is searched for its fields; a text
  // without separator is its own one field, as it stands.
  const std::string expected = count == 1 ? params : runtime::ToUtf8(runtime::ToUtf16(params));
  Check(joined == expected, "the fields do not join back into the string", params);
}

bool IsLiteral(const std::vector<sqlfront::Token>& t, std::size_t& i) {
  if (i < t.size() && sqlfront::IsSymbol(t[i], "-")) ++i;
  return i < t.size() &&
         (t[i].kind == sqlfront::TokenKind::Number || t[i].kind == sqlfront::TokenKind::String);
}

// One term from index i on: EXPR op literal, EXPR BETWEEN literal AND literal, or EXPR IN (literal, ...).
bool IsTerm(const std::vector<sqlfront::Token>& t, std::size_t& i) {
  if (i >= t.size() || !sqlfront::IsWord(t[i], "EXPR")) return false;
  if (++i >= t.size()) return false;
  if (sqlfront::IsWord(t[i], "BETWEEN")) {
    return IsLiteral(t, ++i) && ++i < t.size() && sqlfront::IsWord(t[i], "AND") && IsLiteral(t, ++i) &&
           (++i, true);
  }
  if (sqlfront::IsWord(t[i], "IN")) {
    if (++i >= t.size() || !sqlfront::IsSymbol(t[i], "(")) return false;
    do {
      if (!IsLiteral(t, ++i)) return false;
    } while (++i < t.size() && sqlfront::IsSymbol(t[i], ","));
    return i < t.size() && sqlfront::IsSymbol(t[i], ")") && (++i, true);
  }
  if (!sqlfront::IsSymbol(t[i], "=") && !sqlfront::IsSymbol(t[i], ">=") && !sqlfront::IsSymbol(t[i], "<="))
    return false;
  return IsLiteral(t, ++i) && (++i, true);
}

void CheckCondition(const std::string& condition, const std::string& input) {
  std::vector<sqlfront::Token> all;
  try {
    all = sqlfront::Tokenize(condition);
  } catch (const sqlfront::DialectError&) {
    fuzz::Fail("the condition cannot be read: " + condition, input);
  }
  std::vector<sqlfront::Token> t;
  for (const sqlfront::Token& token : all) {
    Check(token.kind != sqlfront::TokenKind::Comment, "a comment in the condition: " + condition, input);
    if (sqlfront::IsSignificant(token)) t.push_back(token);
  }
  std::size_t i = 0;
  while (i < t.size()) {
    Check(sqlfront::IsWord(t[i], "AND"), "a term without AND: " + condition, input);
    ++i;
    if (i < t.size() && sqlfront::IsSymbol(t[i], "(")) {
      ++i;
      do {
        Check(IsTerm(t, i), "not expression operator literal: " + condition, input);
      } while (i < t.size() && sqlfront::IsWord(t[i], "OR") && (++i, true));
      Check(i < t.size() && sqlfront::IsSymbol(t[i], ")"), "an unclosed group: " + condition, input);
      ++i;
    } else {
      Check(IsTerm(t, i), "not expression operator literal: " + condition, input);
    }
  }
}

void CheckSelection(const std::string& params) {
  if (Text::CountFields(params, "|") > kMaxFields) return;
  const int16_t count = Text::CountFields(params, "|");
  host::SelectionBuilder selection;
  bool option = false;
  std::string text;
  for (int16_t i = 1; i <= count; ++i) {
    const std::string field = Text::GetField(params, "", i, "|");
    const std::string next = Text::GetField(params, "", static_cast<int16_t>(i + 1), "|");
    selection.AddCriterion("V" + std::to_string(i), "Verdi", "EXPR", field, option, text);
    selection.AddRangeCriterion("R" + std::to_string(i), "Fra-til", "EXPR", field, next, option, text);
    CheckCondition(selection.GetCondition("V" + std::to_string(i), option), params);
    CheckCondition(selection.GetCondition("R" + std::to_string(i), option), params);
  }
}

void CheckHourRows(const std::string& params) {
  report::HourRowsQuery query;
  try {
    query = report::HourRowsQueryOf(params);
  } catch (const runtime::Error&) {
    return;
  }
  sqlite::DialectOptions options;
  options.schemas = {{"c", "main"}, {"t", "main"}, {"ty", "main"}, {"y", "main"}};
  try {
    sqlite::TranslateStatement(query.sql, options);
  } catch (const sqlfront::DialectError& e) {
    fuzz::Fail(std::string("the export's statement cannot be adapted: ") + e.what(), params);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string params(reinterpret_cast<const char*>(data), size);
  try {
    CheckFields(params);
    CheckSelection(params);
  } catch (const runtime::Error&) {
    // Beyond the 16-bit positions of the text functions: an overflow, as for every caller.
  }
  RunReport(params);
  CheckHourRows(params);
  return 0;
}
