#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sqlfront/SqlTokens.h"

// A statement batch in SQL Server's dialect as a small syntax tree. Every node covers a run of tokens; the
// tokens a node covers and its children do not are its own (keywords, operators, punctuation, blanks and
// comments). Written out token by token, the tree gives back the text exactly: an emitter writes what it
// changes and copies the rest.
namespace velmoric::sqlfront {

enum class NodeKind : std::uint8_t {
  // Statements.
  Batch,        // the statements, in order
  Declare,      // DECLARE: its Declarations
  Declaration,  // Variable, Type [, value]
  SetVariable,  // SET @v = value: Variable, value
  Select,       // a query, then OrderBy if any
  Insert,       // Name [, ColumnList], then Values or a query
  ColumnList,   // Names
  Values,       // Rows
  Row,          // values
  Update,       // Name, SetList [, From] [, Where]
  SetList,      // Assignments
  Assignment,   // Name or Variable, value
  Delete,       // Name [, From] [, Where]
  // Queries.
  Compound,      // queries joined by UNION [ALL], EXCEPT or INTERSECT
  Query,         // one SELECT: [Top,] SelectList [, From] [, Where] [, GroupBy] [, Having]
  Top,           // TOP n or TOP (value)
  SelectList,    // SelectItems
  SelectItem,    // value [, Alias]; or Variable, value for SELECT @v = value
  Alias,         // [AS] name, 'text' or [name]; alias = value keeps the alias first
  From,          // sources and Joins
  TableSource,   // Name [, Alias] [, Hint]
  DerivedTable,  // Subquery [, Alias]
  Join,          // left source, right source [, On]
  On,            // the join's condition
  Hint,          // WITH (NOLOCK) and the like
  Where,         // condition
  GroupBy,       // values
  Having,        // condition
  OrderBy,       // OrderItems
  OrderItem,     // value [ASC|DESC]
  // Values.
  Literal,       // a number or a string: see LiteralKind
  Null,          // NULL
  Variable,      // @name
  Parameter,     // SQLite's :name, written as it stands
  Name,          // a column or table, dotted: a.b, [x].y, db..Table
  Star,          // * or t.*
  Call,          // name(arguments); the name is the token at `op`
  Window,        // Call, Over
  Over,          // OVER ([PARTITION BY values] [OrderBy])
  Cast,          // CAST(value AS Type)
  Type,          // a type name with its size: numeric(18, 2)
  DatePartName,  // the unit that leads DATEPART, DATEADD, DATEDIFF and the type that leads CONVERT
  Case,          // CASE [value] Whens [Else] END
  When,          // condition or value, result
  Else,          // result
  Unary,         // op value: - + ~
  Binary,        // value op value: * / % + - & | ^
  Comparison,    // value op value: = <> != < <= > >= !< !>
  Not,           // NOT condition
  And,           // condition AND condition
  Or,            // condition OR condition
  Between,       // value [NOT] BETWEEN low AND high
  In,            // value [NOT] IN (values) or IN (Subquery)
  Like,          // value [NOT] LIKE pattern [ESCAPE value]
  IsNull,        // value IS [NOT] NULL
  Exists,        // EXISTS (Subquery)
  Parenthesis,   // (value)
  Subquery,      // (query [OrderBy])
  Collate,       // value COLLATE name
};

enum class LiteralKind : std::uint8_t {
  None,            // not a literal
  WholeNumber,     // 12
  Decimal,         // 1.5, .5
  Real,            // 1e3
  Binary,          // 0x1F, SQLite's x'1F'
  String,          // 'text'
  NationalString,  // N'text'
};

inline constexpr std::size_t kNoToken = npos;

struct Node {
  NodeKind kind = NodeKind::Batch;
  std::size_t first = 0;      // the first token the node covers
  std::size_t last = 0;       // one past its last
  std::size_t op = kNoToken;  // the operator, the function's name or the statement's keyword
  LiteralKind literal = LiteralKind::None;
  bool negated = false;          // NOT BETWEEN, NOT IN, NOT LIKE, IS NOT NULL
  std::size_t value = kNoToken;  // for Literal and Variable: its place among the batch's values, in order
  std::vector<Node> children;
};

// A parsed batch. The tokens are views into the text that was parsed, which must outlive the tree.
struct SyntaxTree {
  std::vector<Token> tokens;
  Node root;
  // The Literal and Variable nodes' tokens, in the order of the text: value k of the batch is
  // tokens[values[k]]. An emitter that takes values out as parameters numbers them by this order.
  std::vector<std::size_t> values;
};

// The tokens from first to last joined: the text a node was written as.
std::string Written(const SyntaxTree& tree, const Node& node);
std::string WrittenText(const std::vector<Token>& tokens, const Node& node);

}  // namespace velmoric::sqlfront
