#pragma once

#include <memory>
#include <string>

#include "host/HostServices.h"
#include "host/TextTable.h"
#include "runtime/Variant.h"

// Runs queries through the host's database object and hands the whole result back as text-table text,
// optionally with a field-info table naming the result's columns. Holds no state.
namespace velmoric::forretnigslag {

// The one result-set name the query runner uses.
inline constexpr const char* kSetName = "navnet pa recordsettet";

// The rows text of sql; empty without a user context or after a failure. With withFieldInfo the field-info
// table's text goes into fieldInfoText. When failure is given it receives the database's reason for a query
// that failed, and stays empty for one that ran, so that a caller can tell a failed query from an empty one.
std::string QueryToText(const std::string& sql, const std::shared_ptr<host::IUserContext>& us, bool withFieldInfo,
                        std::string& fieldInfoText, std::string* failure = nullptr);
// Header "db field", "name", "datatype", "label", then row i + 1 for field i. False on any failure.
bool FieldInfoToTable(host::IDatabase& db, const std::string& setName, host::TextTable& table);
// Header "db field", "name", "label", then row i + 1 for field i. False on any failure.
bool FieldNamesToTable(host::IDatabase& db, const std::string& setName, host::TextTable& table);
runtime::Variant SchemaToText(const std::shared_ptr<host::IUserContext>& us, bool withFieldInfo,
                              std::string& fieldInfoText);
std::string ResolveDatabaseName(const std::shared_ptr<host::IUserContext>& us, const std::string& prefix);
// Removes CR and LF and doubles apostrophes, walking from the end.
void EscapeSqlText(std::string& text);

}  // namespace velmoric::forretnigslag
