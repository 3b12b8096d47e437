/*
 * Static forwarders that let the DB tests call DB's private list, status-piece and comment
 * procedures, passing arguments and results through unchanged.
 */
#pragma once

#include <cstdint>
#include <string>

#include "db/DB.h"

namespace velmoric {

// The named test hook of DB: reaches its private procedures without widening its public interface.
class DBTestAccess {
 public:
  // withHeader is passed on as is; the tests treat any non-zero value as a request for the header
  // row.
  static std::string getList(DB& db, const std::string& sql, const std::string& setName, int16_t withHeader) {
    return db.getList(sql, setName, withHeader);
  }
  static std::string getStatusSql(DB& db, const std::string& statusList, int16_t mode) {
    return db.getStatusSql(statusList, mode);
  }
  static std::string getComments(DB& db, int32_t transMainRef) { return db.getComments(transMainRef); }
  static int16_t countComments(DB& db, int32_t transMainRef) { return db.countComments(transMainRef); }
  static int16_t nextCommentId(DB& db) { return db.nextCommentId(); }
  static bool saveComments(DB& db, int32_t transMainRef, const std::string& comments) {
    return db.saveComments(transMainRef, comments);
  }
};

}  // namespace velmoric
