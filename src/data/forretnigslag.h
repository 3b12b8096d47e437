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

// What a query that gave no result does: the runner's own rule is to hand back empty text; a caller that must
// tell a failed query from an empty one asks for the failure to be raised as host::DatabaseFailure instead.
enum class OnFailure { ReturnEmpty, Raise };

// The rows text of sql, run under kSetName, which is closed before and after; empty without a user context or
// after a failure. With withFieldInfo the field-info table's text goes into fieldInfoText; otherwise, and
// when the run fails before the field info is read, fieldInfoText stays as passed. With OnFailure::Raise a
// query that gave no result raises host::DatabaseFailure carrying the reason (the database's m_error after a
// rejected statement, the description of an error a host call raised, the text of error 91 without a user
// context), after the set is closed. A failing close after the rows were read loses nothing and is no
// failure.
std::string QueryToText(const std::string& sql, const std::shared_ptr<host::IUserContext>& us,
                        bool withFieldInfo, std::string& fieldInfoText,
                        OnFailure onFailure = OnFailure::ReturnEmpty);
// Header "db field", "name", "datatype", "label", then row i + 1 for field i. False on any failure.
bool FieldInfoToTable(host::IDatabase& db, const std::string& setName, host::TextTable& table);
// Header "db field", "name", "label", then row i + 1 for field i. False on any failure.
bool FieldNamesToTable(host::IDatabase& db, const std::string& setName, host::TextTable& table);
// As QueryToText for the host's schema rows (kind 20), under the set name the host gives; the rows text as
// the host returned it, an empty variant without a user context or after a failure.
runtime::Variant SchemaToText(const std::shared_ptr<host::IUserContext>& us, bool withFieldInfo,
                              std::string& fieldInfoText);
// The database name the host puts in place of a prefix ("ty"), read from the statement the host gives back
// rewritten; the prefix itself when the host leaves it alone. Errors reach the caller.
std::string ResolveDatabaseName(const std::shared_ptr<host::IUserContext>& us, const std::string& prefix);
// Removes CR and LF and doubles apostrophes. Positions are 16-bit: a text beyond 32767 characters is error 6.
void EscapeSqlText(std::string& text);

}  // namespace velmoric::forretnigslag
