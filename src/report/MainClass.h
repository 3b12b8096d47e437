#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/HostServices.h"
#include "host/Spreadsheet.h"
#include "host/TextTable.h"
#include "runtime/Error.h"
#include "runtime/Variant.h"

namespace velmoric {

class MainClassTestAccess;

// The report object the host creates to produce the monthly hours report. It keeps the host bindings and the
// state the report steps share, offers a row cursor over a current result table, passes SQL through to the
// host's database object, and owns the error trail m_error that every step writes to.
//
// Public members outside OpenRs have no handler: a runtime::Error inside them (an unset us, for instance,
// error 91) reaches the caller. Private steps follow one pattern: an error inside the step is collected into
// m_error with the step's name in front, and the step returns false.
class MainClass {
 public:
  MainClass() = default;
  ~MainClass();  // Class_Terminate
  MainClass(const MainClass&) = delete;
  MainClass& operator=(const MainClass&) = delete;

  // Members in the order of the automation interface.
  std::string m_error;                                                  // the error trail
  std::shared_ptr<host::IUserContext> us;                               // stored as given; nothing is checked
  std::shared_ptr<host::IProgressSink> SetMother;                       // stored as given; nothing is checked
  runtime::Variant setExcelObj(std::shared_ptr<host::IApplication> o);  // returns Empty
  void TerminateNow(bool value);                                        // stored; no step reads it
  bool Eof() const;
  void CloseRS();
  int32_t RecordCount() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  std::string RunSql(const std::string& strSQL);
  std::string GetSql(const std::string& strSQL);
  // Writes the report into a new workbook's sheet "Rapport"; true only when the whole report was written.
  // pagesize is accepted and never read.
  bool OpenRs(const std::string& params, std::optional<int16_t> pagesize = std::nullopt);
  double FixBrokenVal(const std::string& s);
  std::string hentkolonneNavn(int32_t colnr);

 private:
  friend class MainClassTestAccess;

  // Steps and private members.
  runtime::Variant p_CollectError(const runtime::Error* pending = nullptr);
  void Class_Terminate();
  bool p_SetVariables(const std::string& params);
  void p_SplitParams(const std::string& params, int16_t count);
  bool p_SetSelection();
  bool p_SetTitleLine();
  bool p_GetData();
  runtime::Variant p_FormatCells();
  runtime::Variant p_FieldValue(const std::string& fieldName, const runtime::Variant& def);
  runtime::Variant p_LookupSql(const std::string& qualifiedName, const runtime::Variant& def);

  // The hours statements (HoursData.cpp): build, run, put the field-info text into fieldInfo and return
  // the rows text. A statement the database rejects raises host::DatabaseFailure with the database's reason.
  std::string p_GetNonBillableData(const std::string& activityCondition, const std::string& year,
                                   const std::string& month, const std::string& employeeCondition,
                                   bool perEmployee, int16_t employeeRow, host::TextTable& employees,
                                   host::TextTable& fieldInfo, bool includeType5);
  std::string p_GetBillableData(const std::string& activityCondition, const std::string& year,
                                const std::string& month, const std::string& employeeCondition,
                                const std::string& customerOrderCondition, bool perEmployee,
                                int16_t employeeRow, host::TextTable& employees, host::TextTable& fieldInfo,
                                int16_t grouping, bool includeType5, bool includeWithoutOrder);

  // The employee block (EmployeeBlock.cpp); weekdays[d] is the weekday of day d (1 Sunday ... 7 Saturday).
  void p_WriteEmployeeBlock(host::IWorksheet& sheet, const std::string& employeeText,
                            host::TextTable& billable, host::TextTable& nonBillable,
                            const std::array<int16_t, 32>& weekdays, int32_t startRow, int32_t& blockOffset,
                            bool shading, host::TextTable& billableInfo, host::TextTable& nonBillableInfo,
                            int16_t grouping);

  // The step pattern: runs body; an error inside it is collected into m_error with prefix in front and the
  // step returns false. A host::DatabaseFailure counts as a failure the step detected itself: its reason
  // replaces m_error before the prefix goes in front. A body that returns false has left its own trail.
  bool p_Step(const char* prefix, const std::function<bool()>& body);
  // The failure path of OpenRs: every statement of it may fail without stopping the others; returns false.
  bool p_FailRun(const runtime::Error* pending);
  // Runs sql under "tpr" into text-table text. On a failure the database's reason replaces m_error and the
  // result is the text of an empty table; false tells the caller so.
  bool p_RunSqlInto(const std::string& sql, std::string& text);
  // The report pass's form of RunSql: a statement the database rejects raises host::DatabaseFailure.
  std::string p_RunSqlChecked(const std::string& sql);

  // The report pass (ReportPass.cpp).
  struct PassState;
  const std::string& p_Param(int32_t position) const;  // error 9 beyond the end of m_params
  void p_ReadParameters(PassState& pass);
  void p_RegisterCriteria(PassState& pass);
  void p_ReadEmployees(PassState& pass);
  void p_WriteHeading(PassState& pass);
  void p_FillWeekdays(PassState& pass);
  void p_AnnounceBlock(PassState& pass, const std::string& employeeText);
  void p_FetchHours(PassState& pass, bool perEmployee, int16_t employeeRow);
  void p_RunPerEmployee(PassState& pass);
  void p_RunAllEmployees(PassState& pass);
  void p_SendProgress(const runtime::Variant& value);

  // Members in declaration order.
  int16_t m_terminateNow = 0;
  host::TextTable m_data;    // current result of the row cursor; no header row
  host::TextTable m_fields;  // field list of the current result; row 1 is a header
  std::string m_clientYear;
  std::string m_clientNumber;
  int16_t m_row = 0;
  std::vector<std::string> m_params;  // indices 0 to m_paramCount + 1
  int16_t m_paramCount = 0;
  host::TextTable m_layout;
  std::shared_ptr<host::IApplication> m_excel;
  std::shared_ptr<host::IWorksheet> m_sheet;
};

}  // namespace velmoric
