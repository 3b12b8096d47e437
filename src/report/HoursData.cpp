// The report's side of the two hours statements: the selection of one block goes into the statement
// builders, and the statement runs through the host's database object into a rows text and a field-info
// table.

#include <string>

#include "data/HoursQueries.h"
#include "data/forretnigslag.h"
#include "host/SqlLiteral.h"
#include "report/MainClass.h"

namespace velmoric {
namespace {

using HoursQueries::HoursSelection;

// Runs a statement with field info: the field-info text goes into fieldInfo, the rows text is returned.
// A statement the database rejects must not pass for a month without hours.
std::string RunHoursStatement(const std::shared_ptr<host::IUserContext>& us, const std::string& sql,
                              host::TextTable& fieldInfo) {
  std::string fieldInfoText;
  std::string rows =
      forretnigslag::QueryToText(sql, us, true, fieldInfoText, forretnigslag::OnFailure::Raise);
  fieldInfo.TableText(fieldInfoText);
  return rows;
}

HoursSelection MakeSelection(const std::string& activityCondition, const std::string& year,
                             const std::string& month, const std::string& employeeCondition, bool perEmployee,
                             int16_t employeeRow, const host::TextTable& employees, bool includeType5) {
  HoursSelection s{activityCondition, year, month, employeeCondition, perEmployee, "", includeType5};
  // An employee number that is a plain integer goes in as it stands; anything else goes in as a string
  // literal, so that no text in the employee table can change what the statement does.
  if (perEmployee)
    s.employeeNumber = host::SqlLiteral(employees.TextArray(1, employeeRow), {.fraction = false});
  return s;
}

}  // namespace

std::string MainClass::p_GetNonBillableData(const std::string& activityCondition, const std::string& year,
                                            const std::string& month, const std::string& employeeCondition,
                                            bool perEmployee, int16_t employeeRow, host::TextTable& employees,
                                            host::TextTable& fieldInfo, bool includeType5) {
  const HoursSelection s = MakeSelection(activityCondition, year, month, employeeCondition, perEmployee,
                                         employeeRow, employees, includeType5);
  return RunHoursStatement(us, HoursQueries::NonBillableStatement(s), fieldInfo);
}

std::string MainClass::p_GetBillableData(const std::string& activityCondition, const std::string& year,
                                         const std::string& month, const std::string& employeeCondition,
                                         const std::string& customerOrderCondition, bool perEmployee,
                                         int16_t employeeRow, host::TextTable& employees,
                                         host::TextTable& fieldInfo, int16_t grouping, bool includeType5,
                                         bool includeWithoutOrder) {
  const HoursSelection s = MakeSelection(activityCondition, year, month, employeeCondition, perEmployee,
                                         employeeRow, employees, includeType5);
  return RunHoursStatement(
      us, HoursQueries::BillableStatement(s, customerOrderCondition, grouping, includeWithoutOrder),
      fieldInfo);
}

}  // namespace velmoric
