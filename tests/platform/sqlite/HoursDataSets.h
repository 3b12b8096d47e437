#pragma once

// Generated hours for comparing two ways of running the component's hours statements: few employees,
// activities and customers, so that groups collide and many days stay empty; NULLs where a column allows
// them, type-5 transactions, orders 0 and NULL, customers 0 and NULL, leap days and dates with a time of day.
// The rows are plain INSERT statements that both SQLite and PostgreSQL take.

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/HoursQueries.h"
#include "host/SelectionBuilder.h"

namespace velmoric::sqlite::testing_support {

// A NULL one time in `nulls`, else the value.
inline std::string OrNull(std::mt19937& random, int nulls, const std::string& value) {
  return random() % static_cast<unsigned>(nulls) == 0 ? "NULL" : value;
}

inline std::string Pick(std::mt19937& random, std::initializer_list<const char*> values) {
  return *(values.begin() + random() % values.size());
}

// One data set: few employees, activities and customers, so that groups collide and many days stay empty.
inline std::string DataSet(unsigned seed) {
  std::mt19937 random(seed);
  std::ostringstream sql;
  sql << "INSERT INTO ActivityTypes VALUES (1, 'Tid', 2), (2, 'Annet', 1), (3, 'Ukjent', NULL);";
  sql << "INSERT INTO Activities VALUES (100, 'Rådgivning', 1, 1), (110, 'Utvikling', 1, 2), "
         "(120, 'Møter', 1, NULL), (900, 'Ferie', 1, 0), (910, 'Sykdom', 1, NULL), (920, 'Kurs', 2, 0), "
         "(930, NULL, 3, 1), (940, 'Intern', NULL, 0);";
  sql << "INSERT INTO c_Name VALUES (1, 'Kari'), (2, 'Ola'), (3, 'Nordlys AS'), (4, 'Fjell og Fjord');";
  sql << "INSERT INTO tl_Employee VALUES (101, 1), (102, 2), (103, NULL);";
  sql << "INSERT INTO DEBITOR VALUES (1001, 3), (1002, 4), (1003, NULL);";
  sql << "INSERT INTO ORDRE VALUES (5001, 1001, 'Nordlys AS', 'Nytt nett'), (5002, 1002, NULL, 'Drift'), "
         "(5003, 1001, 'Nordlys AS', NULL), (0, NULL, 'Ingen', 'ordre');";
  const char* dates[] = {"2024-02-01",          "2024-02-28",       "2024-02-29", "2024-03-01", "2024-03-15",
                         "2024-03-31",          "2024-04-30",       "2023-02-28", "2023-03-01", "2024-01-31",
                         "2024-02-29 23:59:59", "2024-03-05 08:00", "2025-01-01"};
  const int transactions = 150 + static_cast<int>(random() % 150);
  for (int id = 1; id <= transactions; ++id) {
    sql << "INSERT INTO TransMain (ID, tl_EmployeeRef, ActivitiesRef, CustomerRef, OrderRef, Date, Amount, "
           "TransType) VALUES ("
        << id << ", " << OrNull(random, 15, Pick(random, {"101", "102", "103"})) << ", "
        << OrNull(random, 20, Pick(random, {"100", "110", "120", "900", "910", "920", "930", "940", "999"}))
        << ", " << OrNull(random, 8, Pick(random, {"1001", "1002", "1003", "0"})) << ", "
        << OrNull(random, 5, Pick(random, {"5001", "5002", "5003", "0"})) << ", '"
        << dates[random() % std::size(dates)] << "', "
        << OrNull(random, 12,
                  Pick(random, {"7.5", "0.1", "0.2", "0.3", "1", "2.25", "0.7", "1e-3", "-1.5", "3"}))
        << ", " << OrNull(random, 3, Pick(random, {"1", "5", "5", "0", "2"})) << ");";
    for (int line = static_cast<int>(random() % 4); line > 0; --line) {
      sql << "INSERT INTO TransInvoice (TransMainRef, Amount) VALUES (" << id << ", "
          << OrNull(random, 6, Pick(random, {"7.5", "0.1", "0.3", "1", "0.7", "2"})) << ");";
    }
  }
  return sql.str();
}

struct Selection {
  const char* what;
  const char* employees;   // position 2
  const char* activities;  // position 3
  const char* activityTypes;
  int year;
  int month;
  bool perEmployee;
  int16_t grouping;
  bool type5;
  bool withoutOrder;
};

// The two hours statements the report pass sends for one block, built by the component's own builders.
inline std::vector<std::string> Statements(const Selection& s, int16_t employeeRow) {
  host::SelectionBuilder selection;
  bool option = false;
  std::string text;
  selection.AddCriterion("Employee", "Ansatt", "<~~EmployeeNumber~~>", s.employees, option, text);
  selection.AddCriterion("HourActivityType", "Timearttype", "at.Statistic", s.activityTypes, option, text);
  selection.AddCriterion("HourActivity", "Timeart", "<~~ActivityRef~~>", s.activities, option, text);
  if (s.grouping == 1)
    selection.AddRangeCriterion("Customer", "Kunde", "tm.CustomerRef", "", "", option, text);
  if (s.grouping == 2) selection.AddRangeCriterion("Order", "Ordre", "tm.OrderRef", "", "", option, text);
  const std::string year = std::to_string(s.year);
  const std::string month = std::to_string(s.month);
  selection.AddRangeCriterion("Year", "År", "DATEPART(YEAR, tm.Date)", year, year, option, text);
  selection.AddRangeCriterion("Month", "Måned", "DATEPART(MONTH, tm.Date)", month, month, option, text);
  const std::string activity = selection.GetCondition("HourActivityType|HourActivity|Year|Month", option);
  const std::string employee = selection.GetCondition("Employee", option);
  const std::string customerOrder = selection.GetCondition("Customer|Order", option);

  HoursQueries::HoursSelection hours{activity, year, month, employee, s.perEmployee, "", s.type5};
  if (s.perEmployee) hours.employeeNumber = std::to_string(100 + employeeRow);
  return {HoursQueries::BillableStatement(hours, customerOrder, s.grouping, s.withoutOrder),
          HoursQueries::NonBillableStatement(hours)};
}

}  // namespace velmoric::sqlite::testing_support
