#include "report/MainClass.h"

#include "host/PlatformUi.h"
#include "report/ReportSelection.h"
#include "report/SheetCells.h"
#include "runtime/Conversions.h"
#include "runtime/Strings.h"
#include "util/DllRep.h"
#include "util/Text.h"

namespace velmoric {
namespace {

using report::Row16;

constexpr const char* kPassThroughSet = "tpr";
constexpr const char* kClientSettingsMissing = "Feil ved henting av innloggingsår og klientnr. ";

host::IDatabase& DatabaseOf(const std::shared_ptr<host::IUserContext>& user,
                            std::shared_ptr<host::IDatabase>& holder) {
  holder = host::Require(user).db();
  return host::Require(holder);
}

}  // namespace

MainClass::~MainClass() {
  Class_Terminate();
}

void MainClass::Class_Terminate() {
  us.reset();
  m_excel.reset();
}

runtime::Variant MainClass::setExcelObj(std::shared_ptr<host::IApplication> o) {
  m_excel = std::move(o);
  return {};
}

void MainClass::TerminateNow(bool value) {
  m_terminateNow = value ? -1 : 0;
}

// The row cursor over m_data: row 0 stands before the first row, count + 1 behind the last.

bool MainClass::Eof() const {
  return m_row > RecordCount();
}

void MainClass::CloseRS() {
  m_data = host::TextTable();
}

int32_t MainClass::RecordCount() const {
  return m_data.Rows();
}

void MainClass::MoveFirst() {
  m_row = 1;
}

void MainClass::MoveLast() {
  m_row = Row16(RecordCount());
}

void MainClass::MoveNext() {
  m_row = Row16(m_row + 1);
  if (RecordCount() < m_row) m_row = Row16(RecordCount() + 1);
}

void MainClass::MovePrevious() {
  m_row = Row16(m_row - 1);
  if (m_row < 0) m_row = 0;
}

runtime::Variant MainClass::p_FieldValue(const std::string& fieldName, const runtime::Variant& def) {
  if (m_row == 0) m_row = 1;
  const int32_t row = m_fields.FindRow(fieldName, 1, 1);
  if (row <= 0) return def;
  std::string text = m_data.TextArray(row - 1, m_row);
  if (runtime::Trim(text).empty()) return def;
  return runtime::Variant(std::move(text));
}

// SQL pass-through. The database object is fetched from us for each call and not kept.

bool MainClass::p_RunSqlInto(const std::string& sql, std::string& text) {
  std::shared_ptr<host::IDatabase> holder;
  host::IDatabase& db = DatabaseOf(us, holder);
  host::TextTable table;
  const bool ran = db.RunSql(sql, kPassThroughSet);
  if (ran) {
    table.TableText(db.getString(kPassThroughSet, runtime::CharFromCode(table.ColumnSeparator()),
                                 runtime::CharFromCode(table.RowSeparator()), std::nullopt, 0));
  } else {
    m_error = db.m_error();
  }
  db.CloseRS(kPassThroughSet);
  text = table.TableText();
  return ran;
}

std::string MainClass::RunSql(const std::string& strSQL) {
  std::string text;
  p_RunSqlInto(strSQL, text);
  return text;
}

std::string MainClass::p_RunSqlChecked(const std::string& sql) {
  std::string text;
  if (!p_RunSqlInto(sql, text)) throw host::DatabaseFailure(m_error);
  return text;
}

std::string MainClass::GetSql(const std::string& strSQL) {
  std::shared_ptr<host::IDatabase> holder;
  return runtime::CStr(DatabaseOf(us, holder).GetSql(strSQL, "it", runtime::Variant("")));
}

runtime::Variant MainClass::p_LookupSql(const std::string& qualifiedName, const runtime::Variant& def) {
  const auto dot = qualifiedName.rfind('.');
  if (dot == std::string::npos) return {};
  const std::string table = qualifiedName.substr(0, dot);
  const std::string field = qualifiedName.substr(dot + 1);
  std::shared_ptr<host::IDatabase> holder;
  return DatabaseOf(us, holder).GetSql("select [" + field + "] as it from " + table, "it", def);
}

double MainClass::FixBrokenVal(const std::string& s) {
  return runtime::Val(runtime::Replace(runtime::Trim(s), ",", "."));
}

std::string MainClass::hentkolonneNavn(int32_t colnr) {
  if (colnr > 256) return "";
  if (colnr > 26) {
    // The first letter counts whole alphabets; the 0.51 keeps multiples of 26 ("AZ") on the letter before.
    const int32_t first = runtime::RoundToLong(static_cast<double>(colnr) / 26 - 0.51);
    const int32_t second = colnr % 26;
    return runtime::CharFromCode(64 + first) +
           (second == 0 ? std::string("Z") : runtime::CharFromCode(64 + second));
  }
  if (64 + colnr < 0) runtime::Raise(runtime::ErrorNumber::InvalidCall);
  return runtime::CharFromCode(64 + colnr);
}

// The error trail.

runtime::Variant MainClass::p_CollectError(const runtime::Error* pending) {
  if (pending == nullptr) return {};
  try {
    const std::string message = runtime::StandardMessage(pending->Number());
    if (m_error.empty()) {
      m_error = " Returnert feilmelding: " + message;
    } else {
      m_error += " - Returnert feilmelding: " + message;
    }
  } catch (...) {
    // The collector is the last resort of every handler; nothing may leave it.
  }
  return {};
}

bool MainClass::p_Step(const char* prefix, const std::function<bool()>& body) {
  try {
    return body();
  } catch (const host::DatabaseFailure& failure) {
    m_error = failure.what();
    p_CollectError();
  } catch (...) {
    const runtime::Error pending = runtime::CurrentError();
    p_CollectError(&pending);
  }
  m_error = prefix + m_error;
  return false;
}

// Field i goes to m_params(i), trimmed of spaces, as GetField(params, "", i, "|") gives it: the text between
// the (i - 1)-th and the i-th "|". One pass over the text instead of a search from its start for every field;
// CountFields has already refused a "|" beyond the 16-bit positions. The counter is 16-bit, so 32767 fields
// end in error 6 once all of them stand in the array.
void MainClass::p_SplitParams(const std::string& params, int16_t count) {
  report::SplitParams(params, count, m_params);
}

bool MainClass::p_SetVariables(const std::string& params) {
  return p_Step("p_SetVariables - ", [&] {
    const int16_t count = Text::CountFields(params, "|");
    m_paramCount = count;
    m_params.assign(static_cast<std::size_t>(count) + 2, std::string());
    p_SplitParams(params, count);

    host::IUserContext& user = host::Require(us);
    m_clientYear = runtime::CStr(user.getprop("client_year", runtime::Variant(int16_t{0})));
    m_clientNumber = runtime::CStr(user.getprop("client_number", runtime::Variant("")));
    const runtime::Currency zero;
    if (DllRep::SafeCCur(runtime::Variant(m_clientNumber)) != zero &&
        DllRep::SafeCCur(runtime::Variant(m_clientYear)) != zero)
      return true;

    // Without a client the report has nothing to run against: the old trail gives way to this message.
    m_error = kClientSettingsMissing;
    p_CollectError();
    m_error = "p_SetVariables - " + m_error;
    return false;
  });
}

bool MainClass::p_SetSelection() {
  return p_Step("p_SetSelection - ", [] { return true; });
}

bool MainClass::p_SetTitleLine() {
  return p_Step("p_SetTitleLine - ", [] { return true; });
}

// The report run.

bool MainClass::OpenRs(const std::string& params, std::optional<int16_t> /*pagesize*/) {
  try {
    host::Require(SetMother).setInformation("Legger til eget rapportark.");
    host::Require(SetMother).setProgress(runtime::Variant(int16_t{5}));
    host::IApplication& excel = host::Require(m_excel);
    excel.Workbooks().Add();
    m_sheet = excel.Worksheets().Add();
    host::Require(m_sheet).Name("Rapport");
    m_sheet->Activate();
    excel.ActiveWindow().DisplayGridlines(false);
    if (p_SetVariables(params) && p_SetSelection()) {
      host::Require(SetMother).setInformation("Henter data...");
      host::Require(SetMother).setProgress(runtime::Variant(int16_t{1}));
      if (p_GetData()) {
        host::Require(SetMother).setProgress(runtime::Variant(int16_t{100}));
        return true;
      }
    }
  } catch (...) {
    const runtime::Error pending = runtime::CurrentError();
    return p_FailRun(&pending);
  }
  return p_FailRun(nullptr);
}

bool MainClass::p_FailRun(const runtime::Error* pending) {
  p_CollectError(pending);
  try {
    host::PlatformUi().ResetMousePointer();
  } catch (...) {
  }
  // The trail goes into the active sheet, which is the report's own sheet unless the run failed before adding
  // it; then it is whatever sheet the spreadsheet shows.
  try {
    if (m_excel && m_excel->Workbooks().Count() > 0) {
      std::shared_ptr<host::IWorksheet> active = m_excel->ActiveSheet();
      std::shared_ptr<host::IRange> first = host::Require(active).Cells(1, 1);
      host::Require(first).Value(runtime::Variant(m_error));
    }
  } catch (...) {
  }
  Class_Terminate();
  return false;
}

}  // namespace velmoric
