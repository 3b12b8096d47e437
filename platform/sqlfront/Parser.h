#pragma once

#include <string_view>

#include "sqlfront/SyntaxTree.h"

// The subset of SQL Server's dialect that the databases are given: SELECT with joins, subqueries, CASE and
// function calls, TOP, prefix..Table names; INSERT, UPDATE and DELETE; DECLARE and SET of variables, as a
// batch of statements. Which functions a database can run is the emitter's to say; the parser reads any call.
namespace velmoric::sqlfront {

// How deep parentheses, CASE, calls and subqueries may nest: far deeper than any statement the component
// writes, and shallow enough that reading them stays well within a thread's stack.
inline constexpr std::size_t kMaxNesting = 256;

// The batch as a tree. Raises DialectError for anything outside the subset, with the place and the reason:
// nothing of such a batch reaches a database.
SyntaxTree Parse(std::string_view sql);

}  // namespace velmoric::sqlfront
