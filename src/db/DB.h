#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/HostServices.h"

namespace velmoric {

class DBTestAccess;

// The host's second object: the company name of the current client and a project-profitability table, both
// answered as text-table text. It also keeps free-text comments per time transaction (private; no public
// member uses them yet).
//
// The database object is read as us->db() at every use and never kept. Public members have no handler: an
// unset us (error 91) or any other runtime::Error reaches the caller.
class DB {
 public:
  // Members in the order of the automation interface.
  std::string m_error;                     // the last database error of the name lookup or the comment store
  std::shared_ptr<host::IUserContext> us;  // stored as given; nothing is checked

  // The company name; "" after a failed query, whose reason is then in m_error. Success clears m_error.
  std::string getClientName();

  // The profitability table of the projects conf_ProsjektFra to conf_ProsjektTil, with a first row of field
  // names: project number and name, five account-range sums, and per article status an invoiced amount and
  // a cost. "" when the query fails, or when a project number is not a plain number (nothing is sent then).
  // Leaves m_error as it is. The period arguments belong to the interface and are not read.
  std::string getReportData(const std::string& conf_ProsjektFra, const std::string& conf_ProsjektTil,
                            const std::string& conf_PeriodeFra, const std::string& conf_PeriodeTil);

 private:
  friend class DBTestAccess;

  // The rows of sql run under setName as table text, with a first row of field names when withHeader is not
  // 0. "" when the statement fails; m_error is not touched.
  std::string getList(const std::string& sql, const std::string& setName, int16_t withHeader);

  // The per-status pieces of the profitability batch for every usable row of the status list (code,
  // description): mode 1 amount columns, 2 amount joins, 3 cost columns, 4 cost joins; "" for other modes.
  std::string getStatusSql(const std::string& statusList, int16_t mode);

  // The comment store over ty..TransMainDetails. Each reading procedure leaves the outcome of its own
  // statement in m_error (the database's reason, or "" on success).
  std::string getComments(int32_t transMainRef);
  int16_t countComments(int32_t transMainRef);  // error 6 beyond 16 bits
  int16_t nextCommentId();                      // 1 for an empty table; error 6 beyond 16 bits
  // Inserts the transaction's comment or updates its rows. Always true: a failed save shows up as m_error
  // starting with "00001-ERROR Record saving error. ", also shown in a message box.
  bool saveComments(int32_t transMainRef, const std::string& comments);

  // Runs sql under setName and gives its rows as table text (the shared reading pattern): "" and the
  // database's reason in m_error on failure, m_error cleared on success. The set is closed either way.
  std::string readText(const std::string& sql, const std::string& setName);
};

}  // namespace velmoric
