/*
 * Turns SQL text (SQL Server's dialect plus a few SQLite forms) into a SyntaxTree by recursive
 * descent over the tokens from Tokenize. Parser owns the tokens in tree_ and reads them through
 * the cursor c_. Each grammar method opens a Node at the cursor's index, takes tokens, pushes
 * child nodes and closes the node at the cursor's End, so every node covers the token range
 * [first, last). Forms that are not supported are rejected with TokenCursor::Refuse, and malformed
 * input with c_.Fail. Deeper and Shallower cap how deep the recursion nests. Written and
 * WrittenText rebuild a node's text from its token range.
 */
#include "sqlfront/Parser.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "sqlfront/TokenCursor.h"

namespace velmoric::sqlfront {
namespace {

// Words that end or start a clause: never a bare alias, never a column.
bool IsReserved(const Token& t) {
  static constexpr std::string_view words[] = {
      "SELECT",    "FROM",   "WHERE",   "GROUP", "ORDER",  "HAVING", "BY",     "UNION",   "EXCEPT",
      "INTERSECT", "JOIN",   "INNER",   "LEFT",  "RIGHT",  "FULL",   "CROSS",  "OUTER",   "ON",
      "AS",        "AND",    "OR",      "NOT",   "IN",     "IS",     "LIKE",   "BETWEEN", "NULL",
      "EXISTS",    "CASE",   "WHEN",    "THEN",  "ELSE",   "END",    "INTO",   "VALUES",  "SET",
      "DISTINCT",  "TOP",    "ALL",     "WITH",  "OPTION", "LIMIT",  "OFFSET", "ESCAPE",  "INSERT",
      "UPDATE",    "DELETE", "DECLARE", "FOR",   "COLLATE"};
  // Only Identifier tokens can be reserved, so a Quoted name that spells one of these words still
  // passes as a name or an alias.
  if (t.kind != TokenKind::Identifier) return false;
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) { return IsWord(t, w); });
}

// ExpectStatementEnd uses this, so a statement may end where the next one begins without a ";"
// between them.
bool IsStatementStart(const Token& t) {
  for (std::string_view w : {"SELECT", "INSERT", "UPDATE", "DELETE", "DECLARE", "SET"}) {
    if (IsWord(t, w)) return true;
  }
  return false;
}

// Functions whose first argument is a unit or a type, not a value.
bool LeadsWithUnit(const Token& t) {
  // For these functions, Call reads the first argument as a DatePartName leaf instead of a Value,
  // so in DATEADD(day, 1, d) the word day is never taken for a column.
  for (std::string_view w : {"DATEPART", "DATEADD", "DATEDIFF", "DATENAME"}) {
    if (IsWord(t, w)) return true;
  }
  return false;
}

bool LeadsWithType(const Token& t) {
  // Call reads the first argument of these functions with Type(), as in CONVERT(int, x), and then
  // reads the remaining arguments as values.
  return IsWord(t, "CONVERT") || IsWord(t, "TRY_CONVERT");
}

bool IsComparisonOperator(const Token& t) {
  // Adds SQL Server's !< and !> to the operators IsComparison accepts, so Predicate builds a
  // Comparison node for them too.
  return IsComparison(t) || IsSymbol(t, "!<") || IsSymbol(t, "!>");
}

LiteralKind KindOf(const Token& t) {
  // String tokens that start with a quote are plain strings, and all others (such as N'...') are
  // national. Numbers are tested in order: a second character of x or X means Binary, then e or E
  // means Real, then "." means Decimal, and anything else is WholeNumber. Because the order
  // matters, 0xE1 is Binary even though it contains an E, and 1.5e3 is Real, not Decimal.
  if (t.kind == TokenKind::String)
    return t.text.front() == '\'' ? LiteralKind::String : LiteralKind::NationalString;
  const std::string_view s = t.text;
  if (s.size() > 1 && (s[1] == 'x' || s[1] == 'X')) return LiteralKind::Binary;
  if (s.find_first_of("eE") != std::string_view::npos) return LiteralKind::Real;
  if (s.find('.') != std::string_view::npos) return LiteralKind::Decimal;
  return LiteralKind::WholeNumber;
}

// Parses a single input. Run moves tree_ out of the object, so each Parser is used for one Run
// only.
class Parser {
 public:
  // tree_ is declared before c_, so it is built first and the cursor binds to tokens that are
  // already filled. Swapping the two member declarations would bind c_ to a vector that has not
  // been built yet.
  explicit Parser(std::string_view sql) : tree_{Tokenize(sql), {}, {}}, c_(tree_.tokens) {}

  SyntaxTree Run();

 private:
  // A node opened at the current token, with no operator token yet. Its last stays equal to first
  // until Close.
  Node Open(NodeKind kind) const { return Make(kind, c_.Index(), kNoToken); }
  static Node Make(NodeKind kind, std::size_t first, std::size_t op) {
    Node node;
    node.kind = kind;
    node.first = node.last = first;
    node.op = op;
    return node;
  }
  Node Close(Node node) const {
    // Ends the node where the cursor's taken tokens end, so the node covers everything taken since
    // it was opened.
    node.last = c_.End();
    return node;
  }
  // A node that starts where its first child starts: a join, an operator.
  Node Around(NodeKind kind, Node first, std::size_t op) const {
    // The node's first is the child's first, so for a + b the Binary node spans from a. op records
    // the operator token's index, or kNoToken.
    Node node = Make(kind, first.first, op);
    node.children.push_back(std::move(first));
    return node;
  }

  // Statements.
  Node Statement();
  Node Declare();
  Node SetVariable();
  Node SelectStatement();
  Node Insert();
  Node Update();
  Node Delete();
  void ExpectStatementEnd();

  // Queries.
  Node QueryExpression();
  Node QueryTerm();
  Node Query();
  Node Top();
  Node SelectItem();
  std::optional<Node> OptionalAlias();
  Node From();
  Node Source();
  Node JoinedSources();
  Node OrderBy();
  Node Clause(NodeKind kind);

  // Values.
  Node Value();
  Node Or();
  Node And();
  Node Not();
  Node Predicate();
  Node Additive();
  Node Multiplicative();
  Node Unary();
  Node Primary();
  Node NameOrCall();
  Node Name();
  Node Call(Node name);
  Node Over(Node call);
  Node Cast();
  Node Case();
  Node Parenthesised();
  Node SubqueryBody(Node node);
  Node Type();
  Node Leaf(NodeKind kind);
  // The next token and the one right after it, with nothing between them, as one node.
  bool Adjacent(TokenKind second) const {
    // Peek(1) must also be the exact element after the current token in tree_.tokens. So ":"
    // followed by a name only becomes a parameter when the cursor reaches the name as the very
    // next stored token.
    return c_.AtKind(second, 1) && c_.Index() + 1 < tree_.tokens.size() &&
           &tree_.tokens[c_.Index() + 1] == c_.Peek(1);
  }
  // Takes two tokens into one node. Primary uses it for :name parameters and for SQLite's x'...'
  // blobs. Neither of these gets an entry in tree_.values.
  Node Adjoined(NodeKind kind) {
    Node node = Open(kind);
    c_.Take();
    c_.Take();
    return Close(std::move(node));
  }

  // Every Deeper on a normal path is paired with a Shallower. Exceeding kMaxNesting is refused,
  // which keeps the recursion through Not, Unary, parentheses, calls and CASE bounded.
  void Deeper();
  void Shallower() { --depth_; }

  // Owns the tokens, the values table and the root. Run moves it out when parsing ends.
  SyntaxTree tree_;
  TokenCursor c_;
  // The current nesting level, counted by Deeper and Shallower.
  std::size_t depth_ = 0;
};

SyntaxTree Parser::Run() {
  // Any "?" placeholder anywhere in the input rejects the whole batch before any statement is
  // parsed.
  for (const Token& t : tree_.tokens) {
    if (IsSymbol(t, "?")) TokenCursor::Refuse("A statement cannot hold \"?\": give values in the statement.");
  }
  Node batch = Open(NodeKind::Batch);
  // The batch is pinned to span every token, from 0 through tokens.size(), wherever the cursor
  // stands.
  batch.first = 0;
  while (!c_.AtEnd()) {
    // Stray or repeated semicolons are skipped, so ";;SELECT 1;" holds one statement.
    if (c_.TakeSymbol(";")) continue;
    batch.children.push_back(Statement());
    ExpectStatementEnd();
  }
  // Empty input, or input of semicolons only, yields no statement and is refused.
  if (batch.children.empty()) TokenCursor::Refuse("There is no statement to run.");
  batch.last = tree_.tokens.size();
  tree_.root = std::move(batch);
  return std::move(tree_);
}

void Parser::Deeper() {
  if (++depth_ > kMaxNesting)
    TokenCursor::Refuse("Parentheses nested more than " + std::to_string(kMaxNesting) +
                        " deep are not supported.");
}

Node Parser::Statement() {
  // Dispatches on the first token. A "(" opens a parenthesised SELECT. An unknown word is refused
  // by name, and any other token is a parse failure.
  const Token* t = c_.Peek();
  if (IsWord(*t, "SELECT") || IsSymbol(*t, "(")) return SelectStatement();
  if (IsWord(*t, "DECLARE")) return Declare();
  if (IsWord(*t, "SET")) return SetVariable();
  if (IsWord(*t, "INSERT")) return Insert();
  if (IsWord(*t, "UPDATE")) return Update();
  if (IsWord(*t, "DELETE")) return Delete();
  if (t->kind == TokenKind::Identifier)
    TokenCursor::Refuse(
        UpperAscii(t->text) +
        " statements are not supported: only SELECT, INSERT, UPDATE, DELETE, DECLARE and SET.");
  c_.Fail("a statement must start with a keyword");
}

void Parser::ExpectStatementEnd() {
  // A statement may end at the end of input, at ";", or where another statement keyword begins. So
  // "SELECT 1 SELECT 2" parses as two statements.
  if (c_.AtEnd() || c_.AtSymbol(";") || IsStatementStart(*c_.Peek())) return;
  // LIMIT and OFFSET get their own message pointing to TOP, instead of the generic failure.
  if (c_.AtWord("LIMIT") || c_.AtWord("OFFSET"))
    TokenCursor::Refuse(UpperAscii(c_.Peek()->text) + " is not SQL Server's: use TOP.");
  c_.Fail("the statement should end here");
}

// Each Declaration holds the Variable leaf, its Type, and an optional initial Value. DECLARE @a
// int = 1, @b varchar(10) gives two Declarations. The AS is optional.
Node Parser::Declare() {
  Node node = Open(NodeKind::Declare);
  node.op = c_.ExpectWord("DECLARE");
  do {
    Node declaration = Open(NodeKind::Declaration);
    if (!c_.AtKind(TokenKind::Variable)) c_.Fail("DECLARE must name a @variable");
    declaration.children.push_back(Leaf(NodeKind::Variable));
    c_.TakeWord("AS");
    if (c_.AtWord("TABLE") || c_.AtWord("CURSOR"))
      TokenCursor::Refuse("DECLARE ... " + UpperAscii(c_.Peek()->text) + " is not supported.");
    declaration.children.push_back(Type());
    if (c_.TakeSymbol("=")) declaration.children.push_back(Value());
    node.children.push_back(Close(std::move(declaration)));
  } while (c_.TakeSymbol(","));
  return Close(std::move(node));
}

Node Parser::SetVariable() {
  Node node = Open(NodeKind::SetVariable);
  node.op = c_.ExpectWord("SET");
  // Only SET @variable = value is accepted. Session options such as SET NOCOUNT are refused, and
  // the message names the word that follows SET, or nothing if input has ended.
  if (!c_.AtKind(TokenKind::Variable))
    TokenCursor::Refuse("SET " + std::string(c_.AtEnd() ? "" : c_.Peek()->text) +
                        " is not supported: SET gives a @variable its value.");
  node.children.push_back(Leaf(NodeKind::Variable));
  c_.ExpectSymbol("=");
  node.children.push_back(Value());
  return Close(std::move(node));
}

Node Parser::SelectStatement() {
  Node node = Open(NodeKind::Select);
  node.children.push_back(QueryExpression());
  // ORDER BY is attached to the whole query expression, after any UNION, as a sibling of it.
  if (c_.AtWord("ORDER")) node.children.push_back(OrderBy());
  if (c_.AtWord("FOR") || c_.AtWord("OPTION"))
    TokenCursor::Refuse("SELECT ... " + UpperAscii(c_.Peek()->text) + " is not supported.");
  return Close(std::move(node));
}

Node Parser::Insert() {
  Node node = Open(NodeKind::Insert);
  node.op = c_.ExpectWord("INSERT");
  // INTO is optional. The column list becomes a ColumnList child. The rows come from either VALUES
  // tuples or a SELECT statement.
  c_.TakeWord("INTO");
  node.children.push_back(Name());
  if (c_.AtSymbol("(")) {
    Node columns = Open(NodeKind::ColumnList);
    c_.Take();
    do {
      columns.children.push_back(Name());
    } while (c_.TakeSymbol(","));
    c_.ExpectSymbol(")");
    node.children.push_back(Close(std::move(columns)));
  }
  if (c_.AtWord("VALUES")) {
    Node values = Open(NodeKind::Values);
    c_.Take();
    do {
      Node row = Open(NodeKind::Row);
      c_.ExpectSymbol("(");
      do {
        row.children.push_back(Value());
      } while (c_.TakeSymbol(","));
      c_.ExpectSymbol(")");
      values.children.push_back(Close(std::move(row)));
    } while (c_.TakeSymbol(","));
    node.children.push_back(Close(std::move(values)));
  } else if (c_.AtWord("SELECT") || c_.AtSymbol("(")) {
    node.children.push_back(SelectStatement());
  } else {
    c_.Fail("INSERT takes VALUES or a SELECT");
  }
  return Close(std::move(node));
}

Node Parser::Update() {
  Node node = Open(NodeKind::Update);
  node.op = c_.ExpectWord("UPDATE");
  if (c_.AtWord("TOP")) TokenCursor::Refuse("UPDATE TOP is not supported.");
  // Children are the target Name, a SetList of Assignments (each a @variable or a column, then a
  // Value), and then optional From and Where nodes.
  node.children.push_back(Name());
  Node list = Open(NodeKind::SetList);
  c_.ExpectWord("SET");
  do {
    Node assignment = Open(NodeKind::Assignment);
    assignment.children.push_back(c_.AtKind(TokenKind::Variable) ? Leaf(NodeKind::Variable) : Name());
    assignment.op = c_.ExpectSymbol("=");
    assignment.children.push_back(Value());
    list.children.push_back(Close(std::move(assignment)));
  } while (c_.TakeSymbol(","));
  node.children.push_back(Close(std::move(list)));
  if (c_.AtWord("FROM")) node.children.push_back(From());
  if (c_.AtWord("WHERE")) node.children.push_back(Clause(NodeKind::Where));
  return Close(std::move(node));
}

Node Parser::Delete() {
  Node node = Open(NodeKind::Delete);
  node.op = c_.ExpectWord("DELETE");
  if (c_.AtWord("TOP")) TokenCursor::Refuse("DELETE TOP is not supported.");
  // The first FROM is optional, so in DELETE t FROM t JOIN u ON ... the second FROM is parsed as
  // the join source.
  c_.TakeWord("FROM");
  node.children.push_back(Name());
  if (c_.AtWord("FROM")) node.children.push_back(From());
  if (c_.AtWord("WHERE")) node.children.push_back(Clause(NodeKind::Where));
  return Close(std::move(node));
}

Node Parser::QueryExpression() {
  Node left = QueryTerm();
  while (c_.AtWord("UNION") || c_.AtWord("EXCEPT") || c_.AtWord("INTERSECT")) {
    // The chain stays flat: A UNION B EXCEPT C gives one Compound with three children. op holds
    // only the first operator's index, and ALL is taken without being recorded.
    Node compound = left.kind == NodeKind::Compound ? std::move(left)
                                                    : Around(NodeKind::Compound, std::move(left), c_.Index());
    c_.Take();
    c_.TakeWord("ALL");
    compound.children.push_back(QueryTerm());
    left = Close(std::move(compound));
  }
  return left;
}

Node Parser::QueryTerm() {
  // A "(" at this point starts a parenthesised query term, such as (SELECT ...) UNION SELECT ....
  if (c_.AtSymbol("(")) {
    Node node = Open(NodeKind::Subquery);
    c_.Take();
    Deeper();
    node = SubqueryBody(std::move(node));
    Shallower();
    return node;
  }
  return Query();
}

Node Parser::Query() {
  Node node = Open(NodeKind::Query);
  node.op = c_.ExpectWord("SELECT");
  // DISTINCT or ALL is taken without adding a child, so it appears only in the Query's token
  // range.
  if (!c_.TakeWord("DISTINCT")) c_.TakeWord("ALL");
  if (c_.AtWord("TOP")) node.children.push_back(Top());
  Node list = Open(NodeKind::SelectList);
  do {
    list.children.push_back(SelectItem());
  } while (c_.TakeSymbol(","));
  node.children.push_back(Close(std::move(list)));
  // The clauses must appear in this fixed order: TOP, the select list, FROM, WHERE, GROUP BY,
  // HAVING. A word out of this order is left for ExpectStatementEnd to reject.
  if (c_.AtWord("INTO")) TokenCursor::Refuse("SELECT ... INTO is not supported.");
  if (c_.AtWord("FROM")) node.children.push_back(From());
  if (c_.AtWord("WHERE")) node.children.push_back(Clause(NodeKind::Where));
  if (c_.AtWord("GROUP")) {
    Node group = Open(NodeKind::GroupBy);
    c_.Take();
    c_.ExpectWord("BY");
    do {
      group.children.push_back(Value());
    } while (c_.TakeSymbol(","));
    node.children.push_back(Close(std::move(group)));
  }
  if (c_.AtWord("HAVING")) node.children.push_back(Clause(NodeKind::Having));
  return Close(std::move(node));
}

Node Parser::Top() {
  Node node = Open(NodeKind::Top);
  // op is the TOP token. The count is either a number literal, as in TOP 10, or a parenthesised
  // value, as in TOP (@n).
  node.op = c_.Take();
  if (c_.AtKind(TokenKind::Number)) {
    node.children.push_back(Leaf(NodeKind::Literal));
  } else if (c_.AtSymbol("(")) {
    node.children.push_back(Parenthesised());
  } else {
    TokenCursor::Refuse("TOP must be followed by a number.");
  }
  if (c_.AtWord("PERCENT") || c_.AtWord("WITH"))
    TokenCursor::Refuse("TOP ... " + UpperAscii(c_.Peek()->text) + " is not supported.");
  return Close(std::move(node));
}

Node Parser::SelectItem() {
  Node node = Open(NodeKind::SelectItem);
  // The form @v = value assigns to a variable. The "=" becomes op, and the children are the
  // Variable and the Value.
  if (c_.AtKind(TokenKind::Variable) && c_.AtSymbol("=", 1)) {
    node.children.push_back(Leaf(NodeKind::Variable));
    node.op = c_.Take();
    node.children.push_back(Value());
    return Close(std::move(node));
  }
  if (c_.AtSymbol("*")) {
    node.children.push_back(Leaf(NodeKind::Star));
    return Close(std::move(node));
  }
  const Token* t = c_.Peek();
  // SQL Server's alias = value form. For example, Total = a + b gives an Alias node covering
  // Total, then the Value. The Alias comes first among the children, unlike the value AS alias
  // form.
  const bool aliasFirst = t &&
                          (t->kind == TokenKind::Quoted || t->kind == TokenKind::String ||
                           (t->kind == TokenKind::Identifier && !IsReserved(*t))) &&
                          c_.AtSymbol("=", 1);
  if (aliasFirst) {
    Node alias = Open(NodeKind::Alias);
    c_.Take();
    node.children.push_back(Close(std::move(alias)));
    node.op = c_.Take();
    node.children.push_back(Value());
    return Close(std::move(node));
  }
  node.children.push_back(Value());
  if (std::optional<Node> alias = OptionalAlias()) node.children.push_back(std::move(*alias));
  return Close(std::move(node));
}

std::optional<Node> Parser::OptionalAlias() {
  // The Alias node is opened before AS is taken, so its range includes the AS. Without AS, only a
  // quoted name, a string or an unreserved identifier is taken, which keeps FROM in SELECT a FROM
  // t from being read as an alias. When no alias follows, nothing is consumed.
  Node alias = Open(NodeKind::Alias);
  if (c_.TakeWord("AS")) {
    const Token* t = c_.Peek();
    if (!t || !(IsNameToken(*t) || t->kind == TokenKind::String)) c_.Fail("AS must be followed by a name");
    c_.Take();
    return Close(std::move(alias));
  }
  const Token* t = c_.Peek();
  if (t && (t->kind == TokenKind::Quoted || t->kind == TokenKind::String ||
            (t->kind == TokenKind::Identifier && !IsReserved(*t)))) {
    c_.Take();
    return Close(std::move(alias));
  }
  return std::nullopt;
}

Node Parser::From() {
  Node node = Open(NodeKind::From);
  c_.ExpectWord("FROM");
  // Comma-separated sources each become a child of From, and each child may be a join tree.
  do {
    node.children.push_back(JoinedSources());
  } while (c_.TakeSymbol(","));
  return Close(std::move(node));
}

Node Parser::JoinedSources() {
  // Builds joins left-deep: a JOIN b ON x LEFT JOIN c ON y becomes Join(Join(a, b, On), c, On).
  // Each Join's op is the index of its first join word, such as LEFT. A CROSS JOIN has no On
  // child.
  Node left = Source();
  for (;;) {
    const std::size_t at = c_.Index();
    bool cross = false;
    if (c_.TakeWord("INNER")) {
    } else if (c_.TakeWord("LEFT") || c_.TakeWord("RIGHT") || c_.TakeWord("FULL")) {
      c_.TakeWord("OUTER");
    } else if (c_.AtWord("CROSS") || c_.AtWord("OUTER")) {
      if (c_.AtWord("APPLY", 1))
        TokenCursor::Refuse(UpperAscii(c_.Peek()->text) + " APPLY is not supported.");
      cross = c_.TakeWord("CROSS");
      // OUTER is accepted only after LEFT, RIGHT or FULL. Standing alone and not followed by
      // APPLY, it fails here.
      if (!cross) c_.Fail("JOIN expected");
    } else if (!c_.AtWord("JOIN")) {
      return left;
    }
    c_.ExpectWord("JOIN");
    Node join = Around(NodeKind::Join, std::move(left), at);
    join.children.push_back(Source());
    if (!cross) {
      Node on = Open(NodeKind::On);
      c_.ExpectWord("ON");
      on.children.push_back(Value());
      join.children.push_back(Close(std::move(on)));
    }
    left = Close(std::move(join));
  }
}

Node Parser::Source() {
  if (c_.AtSymbol("(")) {
    // A "(" followed by SELECT or another "(" is treated as a derived table, which must parse to a
    // Subquery. Any other "(" groups joins into a Parenthesis node.
    if (c_.AtWord("SELECT", 1) || c_.AtSymbol("(", 1)) {
      Node node = Open(NodeKind::DerivedTable);
      node.children.push_back(Parenthesised());
      if (node.children.back().kind != NodeKind::Subquery) c_.Fail("a query in parentheses expected");
      if (std::optional<Node> alias = OptionalAlias()) node.children.push_back(std::move(*alias));
      return Close(std::move(node));
    }
    Node node = Open(NodeKind::Parenthesis);
    c_.Take();
    Deeper();
    node.children.push_back(JoinedSources());
    Shallower();
    c_.ExpectSymbol(")");
    return Close(std::move(node));
  }
  if (c_.AtKind(TokenKind::Variable)) TokenCursor::Refuse("A table @variable is not supported.");
  Node node = Open(NodeKind::TableSource);
  node.children.push_back(Name());
  if (c_.AtSymbol("(")) TokenCursor::Refuse("Table-valued functions are not supported.");
  if (std::optional<Node> alias = OptionalAlias()) node.children.push_back(std::move(*alias));
  // A table hint such as WITH (NOLOCK) becomes a Hint child. Only identifiers are accepted inside
  // it, and they are not recorded one by one.
  if (c_.AtWord("WITH") && c_.AtSymbol("(", 1)) {
    Node hint = Open(NodeKind::Hint);
    c_.Take();
    c_.Take();
    do {
      if (!c_.AtKind(TokenKind::Identifier)) c_.Fail("a table hint expected");
      c_.Take();
    } while (c_.TakeSymbol(","));
    c_.ExpectSymbol(")");
    node.children.push_back(Close(std::move(hint)));
  }
  return Close(std::move(node));
}

Node Parser::OrderBy() {
  Node node = Open(NodeKind::OrderBy);
  c_.ExpectWord("ORDER");
  c_.ExpectWord("BY");
  do {
    Node item = Open(NodeKind::OrderItem);
    item.children.push_back(Value());
    // ASC or DESC is taken without a child, so a direction shows only in the OrderItem's token
    // range.
    if (!c_.TakeWord("ASC")) c_.TakeWord("DESC");
    node.children.push_back(Close(std::move(item)));
  } while (c_.TakeSymbol(","));
  if (c_.AtWord("OFFSET")) TokenCursor::Refuse("ORDER BY ... OFFSET is not supported: use TOP.");
  return Close(std::move(node));
}

// WHERE, HAVING: the keyword and one condition.
Node Parser::Clause(NodeKind kind) {
  // op is the WHERE or HAVING token, and the single child is the condition.
  Node node = Open(kind);
  node.op = c_.Take();
  node.children.push_back(Value());
  return Close(std::move(node));
}

Node Parser::Value() {
  // The precedence chain runs, from loosest to tightest: Or, And, Not, Predicate, Additive,
  // Multiplicative, Unary, Primary. So a OR b AND c parses as Or(a, And(b, c)).
  return Or();
}

Node Parser::Or() {
  Node left = And();
  while (c_.AtWord("OR")) {
    Node node = Around(NodeKind::Or, std::move(left), c_.Take());
    node.children.push_back(And());
    left = Close(std::move(node));
  }
  return left;
}

Node Parser::And() {
  Node left = Not();
  while (c_.AtWord("AND")) {
    Node node = Around(NodeKind::And, std::move(left), c_.Take());
    node.children.push_back(Not());
    left = Close(std::move(node));
  }
  return left;
}

Node Parser::Not() {
  // Each NOT nests another Not node and adds a level of depth, so NOT NOT x becomes Not(Not(x)).
  if (!c_.AtWord("NOT")) return Predicate();
  Node node = Open(NodeKind::Not);
  node.op = c_.Take();
  Deeper();
  node.children.push_back(Not());
  Shallower();
  return Close(std::move(node));
}

Node Parser::Predicate() {
  Node left = Additive();
  const Token* t = c_.Peek();
  if (!t) return left;
  if (IsComparisonOperator(*t)) {
    // Only one comparison is taken, with no chaining. After a = b, a further "= c" is left for the
    // caller, which then fails on it.
    Node node = Around(NodeKind::Comparison, std::move(left), c_.Take());
    if (c_.AtWord("ALL") || c_.AtWord("ANY") || c_.AtWord("SOME"))
      TokenCursor::Refuse("Comparisons with " + UpperAscii(c_.Peek()->text) + " are not supported.");
    node.children.push_back(Additive());
    return Close(std::move(node));
  }
  // NOT here is checked one token ahead for BETWEEN, IN or LIKE. The node's op is the index of the
  // NOT, or of the keyword when there is no NOT. A NOT followed by anything else is left untaken.
  const bool negated = IsWord(*t, "NOT");
  const std::size_t at = c_.Index();
  const std::size_t word = negated ? 1 : 0;
  if (c_.AtWord("BETWEEN", word)) {
    Node node = Around(NodeKind::Between, std::move(left), at);
    node.negated = negated;
    if (negated) c_.Take();
    c_.Take();
    node.children.push_back(Additive());
    c_.ExpectWord("AND");
    node.children.push_back(Additive());
    return Close(std::move(node));
  }
  if (c_.AtWord("IN", word)) {
    Node node = Around(NodeKind::In, std::move(left), at);
    node.negated = negated;
    if (negated) c_.Take();
    c_.Take();
    if (!c_.AtSymbol("(")) c_.Fail("IN must be followed by a list in parentheses");
    // Only "(" directly followed by SELECT reads as a subquery. Otherwise each listed value
    // becomes its own child after the left operand.
    if (c_.AtWord("SELECT", 1)) {
      node.children.push_back(Parenthesised());
    } else {
      c_.Take();
      do {
        node.children.push_back(Value());
      } while (c_.TakeSymbol(","));
      c_.ExpectSymbol(")");
    }
    return Close(std::move(node));
  }
  if (c_.AtWord("LIKE", word)) {
    Node node = Around(NodeKind::Like, std::move(left), at);
    node.negated = negated;
    if (negated) c_.Take();
    c_.Take();
    node.children.push_back(Additive());
    if (c_.TakeWord("ESCAPE")) node.children.push_back(Additive());
    return Close(std::move(node));
  }
  if (c_.AtWord("IS")) {
    // With no second child, the node tests for NULL. With a second child, it is SQLite's
    // null-aware a IS b. negated marks IS NOT.
    Node node = Around(NodeKind::IsNull, std::move(left), c_.Take());
    node.negated = c_.TakeWord("NOT");
    if (!c_.TakeWord("NULL")) node.children.push_back(Additive());  // SQLite's a IS b
    return Close(std::move(node));
  }
  return left;
}

Node Parser::Additive() {
  Node left = Multiplicative();
  for (;;) {
    const Token* t = c_.Peek();
    // The bitwise operators &, |, ^ and the || concatenation sit at the same level as + and -, and
    // all of them associate to the left.
    if (!t || !(IsSymbol(*t, "+") || IsSymbol(*t, "-") || IsSymbol(*t, "&") || IsSymbol(*t, "|") ||
                IsSymbol(*t, "^") || IsSymbol(*t, "||")))
      return left;
    Node node = Around(NodeKind::Binary, std::move(left), c_.Take());
    node.children.push_back(Multiplicative());
    left = Close(std::move(node));
  }
}

Node Parser::Multiplicative() {
  Node left = Unary();
  for (;;) {
    const Token* t = c_.Peek();
    if (!t || !(IsSymbol(*t, "*") || IsSymbol(*t, "/") || IsSymbol(*t, "%"))) return left;
    Node node = Around(NodeKind::Binary, std::move(left), c_.Take());
    node.children.push_back(Unary());
    left = Close(std::move(node));
  }
}

Node Parser::Unary() {
  // The prefix operators -, + and ~ nest recursively. COLLATE binds only to a Primary, and only
  // once, so -a COLLATE x parses as Unary(-, Collate(a)).
  if (!c_.AtSymbol("-") && !c_.AtSymbol("+") && !c_.AtSymbol("~")) {
    Node value = Primary();
    if (!c_.AtWord("COLLATE")) return value;
    Node node = Around(NodeKind::Collate, std::move(value), c_.Take());
    if (!c_.AtKind(TokenKind::Identifier)) c_.Fail("a collation expected");
    c_.Take();
    return Close(std::move(node));
  }
  Node node = Open(NodeKind::Unary);
  node.op = c_.Take();
  Deeper();
  node.children.push_back(Unary());
  Shallower();
  return Close(std::move(node));
}

Node Parser::Primary() {
  const Token* t = c_.Peek();
  if (!t) c_.Fail("a value expected");
  switch (t->kind) {
    case TokenKind::Number:
    case TokenKind::String:
      return Leaf(NodeKind::Literal);
    case TokenKind::Variable:
      return Leaf(NodeKind::Variable);
    case TokenKind::Identifier:
    case TokenKind::Quoted:
      break;
    default:
      if (IsSymbol(*t, "(")) return Parenthesised();
      // :name becomes a Parameter only when the name directly follows the ":".
      if (IsSymbol(*t, ":") && Adjacent(TokenKind::Identifier)) return Adjoined(NodeKind::Parameter);
      c_.Fail("a value expected");
  }
  if (IsWord(*t, "NULL")) return Leaf(NodeKind::Null);
  // The quote check limits this to x'...' and leaves out prefixed strings such as N'...'.
  if ((IsWord(*t, "X")) && Adjacent(TokenKind::String) && c_.Peek(1)->text.front() == '\'') {
    Node blob = Adjoined(NodeKind::Literal);  // SQLite's x'00FF'
    blob.literal = LiteralKind::Binary;
    return blob;
  }
  if (IsWord(*t, "CASE")) return Case();
  if (IsWord(*t, "EXISTS")) {
    Node node = Open(NodeKind::Exists);
    node.op = c_.Take();
    if (!c_.AtSymbol("(") || !c_.AtWord("SELECT", 1))
      c_.Fail("EXISTS must be followed by a query in parentheses");
    node.children.push_back(Parenthesised());
    return Close(std::move(node));
  }
  if (IsWord(*t, "CAST") && c_.AtSymbol("(", 1)) return Cast();
  // A reserved word cannot start a value unless a "(" follows it, so LEFT(s, 1) is still parsed as
  // a call.
  if (t->kind == TokenKind::Identifier && IsReserved(*t) && !c_.AtSymbol("(", 1)) c_.Fail("a value expected");
  return NameOrCall();
}

Node Parser::NameOrCall() {
  Node name = Name();
  // Only a single Identifier token followed by "(" is called. A dotted name such as dbo.f(x), or a
  // quoted one such as [f](x), falls through to the failure below.
  if (name.kind == NodeKind::Name && name.last == name.first + 1 && c_.AtSymbol("(") &&
      tree_.tokens[name.first].kind == TokenKind::Identifier) {
    return Call(std::move(name));
  }
  if (c_.AtSymbol("(")) c_.Fail("only a function of the database's own can be called");
  return name;
}

// A dotted name, db..Table, or t.* .
Node Parser::Name() {
  // Covers a bare name, dotted parts, db..Table (the second "." is skipped), and t.* or a lone *,
  // which turn the node into a Star.
  Node node = Open(NodeKind::Name);
  if (c_.AtSymbol("*")) {
    node.kind = NodeKind::Star;
    c_.Take();
    return Close(std::move(node));
  }
  if (!c_.AtKind(TokenKind::Identifier) && !c_.AtKind(TokenKind::Quoted)) c_.Fail("a name expected");
  c_.Take();
  while (c_.AtSymbol(".")) {
    c_.Take();
    c_.TakeSymbol(".");  // db..Table
    if (c_.AtSymbol("*")) {
      c_.Take();
      node.kind = NodeKind::Star;
      return Close(std::move(node));
    }
    if (!c_.AtKind(TokenKind::Identifier) && !c_.AtKind(TokenKind::Quoted))
      c_.Fail("a name expected after \".\"");
    c_.Take();
  }
  return Close(std::move(node));
}

Node Parser::Call(Node name) {
  // Both first and op point to the function's name token.
  Node node = Make(NodeKind::Call, name.first, name.first);
  const Token& function = tree_.tokens[name.first];
  c_.ExpectSymbol("(");
  Deeper();
  // COUNT(*) gets a Star child only when ")" follows directly. An empty call such as f() gets no
  // children at all.
  if (c_.AtSymbol("*") && c_.AtSymbol(")", 1)) {
    node.children.push_back(Leaf(NodeKind::Star));
  } else if (!c_.AtSymbol(")")) {
    if (LeadsWithUnit(function)) {
      if (!c_.AtKind(TokenKind::Identifier)) c_.Fail("a date part expected");
      node.children.push_back(Leaf(NodeKind::DatePartName));
      c_.ExpectSymbol(",");
    } else if (LeadsWithType(function)) {
      node.children.push_back(Type());
      c_.ExpectSymbol(",");
    }
    // DISTINCT or ALL before the arguments is taken but not recorded as a child.
    if (!c_.TakeWord("DISTINCT")) c_.TakeWord("ALL");
    do {
      node.children.push_back(Value());
    } while (c_.TakeSymbol(","));
  }
  c_.ExpectSymbol(")");
  // Depth is released before OVER, so Over counts its own level of nesting separately.
  Shallower();
  if (c_.AtWord("OVER")) return Over(Close(std::move(node)));
  if (c_.AtWord("WITHIN")) TokenCursor::Refuse("WITHIN GROUP is not supported.");
  return Close(std::move(node));
}

// call OVER ([PARTITION BY values] [ORDER BY keys]): a Window of the call and its Over.
Node Parser::Over(Node call) {
  // The Window node has no operator token. Its children are the call and an Over node. The
  // PARTITION BY values become the Over node's leading children, and any OrderBy node follows
  // them.
  Node window = Around(NodeKind::Window, std::move(call), kNoToken);
  Node over = Open(NodeKind::Over);
  over.op = c_.Take();
  c_.ExpectSymbol("(");
  Deeper();
  if (c_.TakeWord("PARTITION")) {
    c_.ExpectWord("BY");
    do {
      over.children.push_back(Value());
    } while (c_.TakeSymbol(","));
  }
  if (c_.AtWord("ORDER")) over.children.push_back(OrderBy());
  if (c_.AtWord("ROWS") || c_.AtWord("RANGE"))
    TokenCursor::Refuse("OVER (... " + UpperAscii(c_.Peek()->text) + " ...) is not supported.");
  c_.ExpectSymbol(")");
  Shallower();
  window.children.push_back(Close(std::move(over)));
  return Close(std::move(window));
}

Node Parser::Cast() {
  // CAST(v AS type) gives a Cast node whose children are the Value and then the Type.
  Node node = Open(NodeKind::Cast);
  node.op = c_.Take();
  c_.ExpectSymbol("(");
  Deeper();
  node.children.push_back(Value());
  c_.ExpectWord("AS");
  node.children.push_back(Type());
  c_.ExpectSymbol(")");
  Shallower();
  return Close(std::move(node));
}

Node Parser::Case() {
  Node node = Open(NodeKind::Case);
  node.op = c_.Take();
  Deeper();
  // If no WHEN follows CASE, the first child is the operand of a simple CASE. The When children
  // (each a condition and a result) follow, and then an optional Else.
  if (!c_.AtWord("WHEN")) node.children.push_back(Value());
  if (!c_.AtWord("WHEN")) c_.Fail("CASE needs WHEN");
  while (c_.AtWord("WHEN")) {
    Node when = Open(NodeKind::When);
    c_.Take();
    when.children.push_back(Value());
    c_.ExpectWord("THEN");
    when.children.push_back(Value());
    node.children.push_back(Close(std::move(when)));
  }
  if (c_.AtWord("ELSE")) {
    Node otherwise = Open(NodeKind::Else);
    c_.Take();
    otherwise.children.push_back(Value());
    node.children.push_back(Close(std::move(otherwise)));
  }
  c_.ExpectWord("END");
  Shallower();
  return Close(std::move(node));
}

// (value), or (query) as a Subquery.
Node Parser::Parenthesised() {
  // "(SELECT" or "((SELECT" becomes a Subquery. Anything else must be a single value, and a comma
  // is refused there, so (1, 2) is rejected.
  Node node = Open(NodeKind::Parenthesis);
  c_.ExpectSymbol("(");
  Deeper();
  if (c_.AtWord("SELECT") || (c_.AtSymbol("(") && c_.AtWord("SELECT", 1))) {
    node.kind = NodeKind::Subquery;
    node = SubqueryBody(std::move(node));
  } else {
    node.children.push_back(Value());
    if (c_.AtSymbol(",")) TokenCursor::Refuse("Lists of values in parentheses are not supported here.");
    c_.ExpectSymbol(")");
    node = Close(std::move(node));
  }
  Shallower();
  return node;
}

// The query of a Subquery whose "(" is taken, through its ")".
Node Parser::SubqueryBody(Node node) {
  node.kind = NodeKind::Subquery;
  // An ORDER BY inside the parentheses is kept as a second child, after the query expression.
  node.children.push_back(QueryExpression());
  if (c_.AtWord("ORDER")) node.children.push_back(OrderBy());
  c_.ExpectSymbol(")");
  return Close(std::move(node));
}

// name [(n [, m])], name(MAX).
Node Parser::Type() {
  Node node = Open(NodeKind::Type);
  // Accepts forms such as int, varchar(MAX) and decimal(10, 2). The sizes are only checked to be
  // numbers or MAX, and they are not stored as children.
  if (!c_.AtKind(TokenKind::Identifier) && !c_.AtKind(TokenKind::Quoted)) c_.Fail("a type expected");
  c_.Take();
  if (c_.TakeSymbol("(")) {
    do {
      if (!c_.AtKind(TokenKind::Number) && !c_.AtWord("MAX")) c_.Fail("a size expected");
      c_.Take();
    } while (c_.TakeSymbol(","));
    c_.ExpectSymbol(")");
  }
  return Close(std::move(node));
}

Node Parser::Leaf(NodeKind kind) {
  Node node = Open(kind);
  const std::size_t index = c_.Take();
  // Literal and Variable leaves get value, an index into tree_.values, which holds the token's
  // index. For example, the second such leaf in the input gets value 1, and values[1] is its
  // token's position.
  if (kind == NodeKind::Literal) node.literal = KindOf(tree_.tokens[index]);
  if (kind == NodeKind::Literal || kind == NodeKind::Variable) {
    node.value = tree_.values.size();
    tree_.values.push_back(index);
  }
  return Close(std::move(node));
}

}  // namespace

SyntaxTree Parse(std::string_view sql) {
  // Builds a fresh Parser for each call, since Run moves the tree out of it.
  return Parser(sql).Run();
}

std::string Written(const SyntaxTree& tree, const Node& node) {
  // Gives the node's source text, read from the tree's tokens.
  return WrittenText(tree.tokens, node);
}

std::string WrittenText(const std::vector<Token>& tokens, const Node& node) {
  std::string text;
  // Joins the token texts with nothing added between them and stops at tokens.size(). A node
  // spanning the tokens a, + and b therefore yields "a+b".
  for (std::size_t i = node.first; i < node.last && i < tokens.size(); ++i) text += tokens[i].text;
  return text;
}

}  // namespace velmoric::sqlfront
