/*
 * Translates a parsed statement into the database's dialect by walking the syntax tree and copying
 * each node's own tokens. EmitterPolicy decides how strings, names, aliases, functions, limits,
 * null order and date ranges come out. Emit first tries the day-column rewrites when the policy
 * allows a one pass, and otherwise writes the whole tree. Writer carries state through the walk: a
 * stack of TOP limits per level, and flags for the outer select list and the outer ORDER BY. It
 * also keeps the alias map that the first fills and the second reads, plus the renames and
 * substitutes that PartWriter sets. A '+' string join that cannot be rendered, or TOP in a
 * compound, raises DialectError.
 */
#include "sqlfront/Emitter.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <utility>

#include "sqlfront/DateTerms.h"
#include "sqlfront/DayColumns.h"
#include "sqlfront/DayColumnsWriter.h"

namespace velmoric::sqlfront {
namespace {

// Words that end or start a clause, where a compared side ends.
bool IsClauseWord(const Token& t) {
  // Only identifiers are compared, so a quoted name spelled like a keyword is not a clause word.
  static constexpr std::string_view words[] = {
      "SELECT", "FROM",  "WHERE", "AND",    "OR",      "NOT",    "ON",    "AS",   "IN",
      "IS",     "LIKE",  "WHEN",  "THEN",   "ELSE",    "END",    "CASE",  "BY",   "HAVING",
      "JOIN",   "UNION", "SET",   "VALUES", "BETWEEN", "EXISTS", "ORDER", "GROUP"};
  if (t.kind != TokenKind::Identifier) return false;
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) { return IsWord(t, w); });
}

// A variable counts as a text value here, so WriteCompared sends it through the comparand like a
// string literal.
bool IsTextValue(const Node& node) {
  return node.kind == NodeKind::Variable ||
         (node.kind == NodeKind::Literal &&
          (node.literal == LiteralKind::String || node.literal == LiteralKind::NationalString));
}

bool IsPlus(const std::vector<Token>& tokens, const Node& node) {
  return node.kind == NodeKind::Binary && IsSymbol(tokens[node.op], "+");
}

// The parts of a + b + c, left to right.
std::vector<const Node*> ChainParts(const std::vector<Token>& tokens, const Node& chain) {
  std::vector<const Node*> parts;
  const Node* at = &chain;
  for (; IsPlus(tokens, *at); at = &at->children.front()) parts.push_back(&at->children.back());
  parts.push_back(at);
  std::reverse(parts.begin(), parts.end());
  return parts;
}

// A text literal among the parts, and no number.
bool IsStringJoin(const std::vector<Token>& tokens, const Node& chain) {
  // 'x' + y is a join; 'x' + 1 is not, because of the number; y + z is not, for want of a literal.
  bool text = false;
  for (const Node* part : ChainParts(tokens, chain)) {
    if (part->kind != NodeKind::Literal) continue;
    if (tokens[part->first].kind == TokenKind::Number) return false;
    text = true;
  }
  return text;
}

[[noreturn]] void UntranslatableJoin(const std::vector<Token>& tokens, const Node& chain) {
  // Falls back to the chain's own operator when no '+' stands beside a string token.
  std::size_t plus = chain.op;
  for (std::size_t i = chain.first; i < chain.last; ++i) {
    if (!IsSymbol(tokens[i], "+")) continue;
    const std::size_t before = PrevSignificant(tokens, i);
    const std::size_t after = NextSignificant(tokens, i);
    if ((before != npos && tokens[before].kind == TokenKind::String) ||
        (after != npos && tokens[after].kind == TokenKind::String)) {
      plus = i;
      break;
    }
  }
  std::string context;
  // Up to three tokens on either side of the '+', blanks included, clipped at both ends of the
  // token list.
  for (std::size_t i = plus >= 3 ? plus - 3 : 0; i < tokens.size() && i <= plus + 3; ++i)
    context += tokens[i].text;
  throw DialectError("Cannot translate the string join with '+' near \"" + context +
                     "\": put the joined parts, or the arithmetic beside them, in parentheses.");
}

class Writer {
 public:
  Writer(const SyntaxTree& tree, const EmitterPolicy& policy) : tokens_(tree.tokens), policy_(policy) {}

  void Write(const Node& node, std::string& out, bool ranges);
  // Write without looking for date terms at the node itself.
  void WriteNode(const Node& node, std::string& out, bool ranges);
  // A part of the statement written on its own: no column of the result is named in it.
  std::string Text(const Node& node, bool ranges) {
    // Both flags are cleared for the part and restored afterwards, so a part written alone neither
    // records nor resolves result aliases.
    const bool resultColumns = std::exchange(resultColumns_, false);
    const bool orderByAliases = std::exchange(orderByAliases_, false);
    std::string out;
    Write(node, out, ranges);
    resultColumns_ = resultColumns;
    orderByAliases_ = orderByAliases;
    return out;
  }

 private:
  using AfterChildren = std::function<void(std::string&)>;
  // from lets a caller start the own tokens somewhere after node.first, as ISNULL does to skip its
  // function name.
  void WriteChildren(const Node& node, std::string& out, bool ranges, const AfterChildren& after = nullptr,
                     std::size_t from = npos);
  std::size_t WriteOwn(std::size_t i, std::size_t end, std::string& out);
  void WriteSpan(std::size_t from, std::size_t to, std::size_t end, std::string& out);
  void WriteLevel(const Node& node, std::string& out, bool ranges);
  void WriteQuery(const Node& node, std::string& out, bool ranges);
  void CheckCompound(const Node& node) const;
  void WriteCall(const Node& node, std::string& out, bool ranges);
  void WriteCast(const Node& node, std::string& out, bool ranges);
  void WriteCompared(const Node& node, std::string& out, bool ranges);
  void WriteChain(const Node& node, std::string& out, bool ranges);
  void WriteConjunction(const Node& node, std::string& out, bool ranges);
  std::string ValueText(const Node& value) const;
  std::string Compared(const Node& value, const Node& other);
  void CheckNoArithmeticJoin(const Node& node);

  std::size_t Prev(std::size_t index) const { return PrevSignificant(tokens_, index); }
  std::size_t Next(std::size_t index) const { return NextSignificant(tokens_, index); }
  // What may stand before a compared side or after it: the side ends there.
  bool EndsSide(std::size_t index) const {
    // No token at all, before the first or after the last, also ends a side.
    if (index == npos) return true;
    const Token& t = tokens_[index];
    return IsSymbol(t, "(") || IsSymbol(t, ")") || IsSymbol(t, ",") || IsSymbol(t, ";") || IsClauseWord(t);
  }
  bool SideStartsHere(const Node& side) const { return EndsSide(Prev(side.first)); }
  bool SideEndsHere(const Node& side) const {
    // A comparison operator ends a side too: in 'a' = x the literal ends at '='.
    const std::size_t next = Next(side.last - 1);
    return EndsSide(next) || IsComparison(tokens_[next]);
  }

  const std::vector<Token>& tokens_;
  const EmitterPolicy& policy_;
  std::string GroupOrder(const Node& select);

  // One entry per level being written; a TOP found in a query stores its count in the innermost
  // entry, and WriteLevel writes it at that level's end.
  std::vector<std::optional<std::string>> limits_;
  bool resultColumns_ = false;                  // writing the outer query's select list
  bool orderByAliases_ = false;                 // writing the outer query's ORDER BY
  // Filled while resultColumns_ holds and read while orderByAliases_ holds. It works because the
  // select list is written before the ORDER BY.
  std::map<std::string, std::string> aliases_;  // the result's column names: lower case -> as written

 public:
  // Qualifiers written as other tables' names: lower case -> the name token to write instead.
  std::map<std::string, const Token*> renames;
  // Nodes written as the given text instead.
  std::map<const Node*, std::string> substitutes;

 private:
  bool WriteRenamed(const Node& name, std::string& out);
};

void Writer::Write(const Node& node, std::string& out, bool ranges) {
  // Substitutes come before everything else, so a substituted node is never folded into date
  // ranges or written in parts.
  if (!substitutes.empty()) {
    const auto substitute = substitutes.find(&node);
    if (substitute != substitutes.end()) {
      out += substitute->second;
      return;
    }
  }
  // With ranges on, an AND chain or a lone date term goes to WriteConjunction, which folds runs of
  // date terms.
  if (ranges && (node.kind == NodeKind::And || IsDateTerm(tokens_, node)))
    return WriteConjunction(node, out, ranges);
  WriteNode(node, out, ranges);
}

void Writer::WriteNode(const Node& node, std::string& out, bool ranges) {
  switch (node.kind) {
    case NodeKind::Literal:
      // A one-token literal is written whole; a literal of several tokens goes through its own
      // tokens below.
      if (node.last == node.first + 1) {
        out += ValueText(node);
        return;
      }
      break;
    case NodeKind::Name:
      if (!renames.empty() && WriteRenamed(node, out)) return;
      // In the outer ORDER BY, a bare one-token name matching a result alias (case-insensitively)
      // is written as the select list wrote that alias.
      if (orderByAliases_ && node.last == node.first + 1) {
        const auto alias = aliases_.find(LowerAscii(NameValue(tokens_[node.first])));
        if (alias != aliases_.end()) {
          out += alias->second;  // a column of the result, as the select list names it
          return;
        }
      }
      break;
    case NodeKind::OrderItem:
      WriteChildren(node, out, ranges);
      // The null order follows the item's text, from whether its last token is DESC.
      out += policy_.NullsOrder(IsWord(tokens_[node.last - 1], "DESC"));
      return;
    case NodeKind::Select:
    case NodeKind::Subquery:
      return WriteLevel(node, out, ranges);
    case NodeKind::Query:
      return WriteQuery(node, out, ranges);
    case NodeKind::Compound:
      CheckCompound(node);
      break;
    case NodeKind::Parenthesis: {
      // An AS inside parentheses names no column of the result, so the flag is cleared while
      // writing it.
      const bool resultColumns = std::exchange(resultColumns_, false);
      WriteChildren(node, out, ranges);
      resultColumns_ = resultColumns;
      return;
    }
    case NodeKind::Call:
    case NodeKind::Cast: {
      // A call is a level of its own: no name in it labels a column of the result.
      const bool resultColumns = std::exchange(resultColumns_, false);
      node.kind == NodeKind::Call ? WriteCall(node, out, ranges) : WriteCast(node, out, ranges);
      resultColumns_ = resultColumns;
      return;
    }
    case NodeKind::Comparison:
    case NodeKind::Assignment:
    case NodeKind::Between:
    case NodeKind::In:
      return WriteCompared(node, out, ranges);
    case NodeKind::SelectItem:
      // The form alias = value: handled like a comparison so a text value can go through the
      // comparand.
      if (node.op != kNoToken && node.children.front().kind == NodeKind::Alias)
        return WriteCompared(node, out, ranges);
      break;
    case NodeKind::Binary:
      // A '+' is a possible string join; other arithmetic is checked for a string join as its
      // direct operand.
      if (IsPlus(tokens_, node)) return WriteChain(node, out, ranges);
      CheckNoArithmeticJoin(node);
      break;
    case NodeKind::Unary:
      CheckNoArithmeticJoin(node);
      break;
    default:
      break;
  }
  WriteChildren(node, out, ranges);
}

// q.column with q renamed: the other table's name, then the rest as written.
bool Writer::WriteRenamed(const Node& name, std::string& out) {
  // Finds the first name token, and renames it only if a '.' follows it inside the node: with
  // renames {"t" -> h}, t.Hours is written h.Hours. When nothing matches, nothing is written and
  // the caller writes the name as usual.
  std::size_t qualifier = name.first;
  while (qualifier < name.last && !IsNameToken(tokens_[qualifier])) ++qualifier;
  const std::size_t dot = Next(qualifier);
  if (qualifier == name.last || dot == npos || dot >= name.last || !IsSymbol(tokens_[dot], ".")) return false;
  const auto rename = renames.find(LowerAscii(NameValue(tokens_[qualifier])));
  if (rename == renames.end()) return false;
  WriteSpan(name.first, qualifier, name.last, out);
  const Token& other = *rename->second;
  // A quoted name token goes through the policy's quoting; any other is written as it stands.
  out += other.kind == TokenKind::Quoted ? policy_.QuotedName(other) : std::string(other.text);
  WriteSpan(qualifier + 1, name.last, name.last, out);
  return true;
}

void Writer::WriteChildren(const Node& node, std::string& out, bool ranges, const AfterChildren& after,
                           std::size_t from) {
  // The gaps between children are the node's own tokens (keywords, blanks, comments), copied so
  // the text keeps its layout; after runs before the trailing gap.
  std::size_t i = from == npos ? node.first : from;
  for (const Node& child : node.children) {
    WriteSpan(i, child.first, node.last, out);
    Write(child, out, ranges);
    i = child.last;
  }
  if (after) after(out);
  WriteSpan(i, node.last, node.last, out);
}

void Writer::WriteSpan(std::size_t from, std::size_t to, std::size_t end, std::string& out) {
  // WriteOwn may take several tokens at once, so the loop advances by what it returns.
  for (std::size_t i = from; i < to;) i = WriteOwn(i, end, out);
}

// A token of a node's own: a keyword, operator, blank or comment, or a name.
std::size_t Writer::WriteOwn(std::size_t i, std::size_t end, std::string& out) {
  const Token& t = tokens_[i];
  // When PrefixedTable finds a table token, the policy writes the prefix and the table together
  // and both are consumed.
  if (const std::size_t table = PrefixedTable(tokens_, i, end); table != npos) {
    out += policy_.Table(t, tokens_[table]);
    return table + 1;
  }
  if (t.kind == TokenKind::Comment) {
    out += policy_.Comment(t.text);
    return i + 1;
  }
  // A blank is never taken for an alias. Otherwise the nearest significant token before it decides
  // whether it follows AS.
  const std::size_t before = t.kind == TokenKind::Space ? npos : Prev(i);
  if (before != npos && IsWord(tokens_[before], "AS") && (t.kind == TokenKind::String || IsNameToken(t))) {
    const std::string alias = policy_.Alias(t, resultColumns_);  // x AS name, x AS 'alias'
    if (resultColumns_)
      aliases_[LowerAscii(t.kind == TokenKind::String ? StringValue(t) : NameValue(t))] = alias;
    out += alias;
  } else if (t.kind == TokenKind::Quoted) {
    out += policy_.QuotedName(t);
  } else if (t.kind == TokenKind::String) {
    out += policy_.StringLiteral(t);
  } else {
    out += t.text;
  }
  return i + 1;
}

// A statement or a query in parentheses: the level whose end a TOP's limit goes to.
void Writer::WriteLevel(const Node& node, std::string& out, bool ranges) {
  // Only the first level of a Select is the outer query; a Subquery or a nested level never is.
  const bool outer = limits_.empty() && node.kind == NodeKind::Select;
  // Computed before the children are written and appended after them, so the group order precedes
  // the limit.
  const std::string groupOrder = outer && policy_.OrderGroups() ? GroupOrder(node) : std::string();
  limits_.emplace_back();
  std::size_t i = node.first;
  for (const Node& child : node.children) {
    WriteSpan(i, child.first, node.last, out);
    // orderByAliases_ is set only for the outer level's ORDER BY child and restored after each
    // child.
    const bool orderByAliases = std::exchange(orderByAliases_, outer && child.kind == NodeKind::OrderBy);
    Write(child, out, ranges);
    orderByAliases_ = orderByAliases;
    i = child.last;
  }
  out += groupOrder;
  // The limit goes last in the level, after any ORDER BY or group order.
  if (limits_.back()) out += policy_.Limit(*limits_.back());
  limits_.pop_back();
  WriteSpan(i, node.last, node.last, out);
}

// " ORDER BY k1 ASC NULLS FIRST, ..." for a grouped outer query without ORDER BY, DISTINCT or UNION: the
// order SQLite returns its groups in.
std::string Writer::GroupOrder(const Node& select) {
  const Node& query = select.children.front();
  // The select must have a single child, a Query; with an ORDER BY or a compound beside it, no
  // order is added.
  if (select.children.size() != 1 || query.kind != NodeKind::Query) return {};
  const std::size_t afterSelect = Next(query.op);
  if (afterSelect != npos && IsWord(tokens_[afterSelect], "DISTINCT")) return {};
  const auto group = std::find_if(query.children.begin(), query.children.end(),
                                  [](const Node& child) { return child.kind == NodeKind::GroupBy; });
  if (group == query.children.end()) return {};
  const Token& first = tokens_[group->children.front().first];
  // A GROUP BY starting with ROLLUP, CUBE, GROUPING or ALL gets no order.
  for (std::string_view word : {"ROLLUP", "CUBE", "GROUPING", "ALL"}) {
    if (IsWord(first, word)) return {};
  }
  std::string order;
  for (const Node& key : group->children)
    order += (order.empty() ? " ORDER BY " : ", ") + Text(key, false) + " ASC" + policy_.NullsOrder(false);
  return order;
}
// SELECT TOP n: the TOP and the blanks after it go; its count goes to the end of the level.
void Writer::WriteQuery(const Node& node, std::string& out, bool ranges) {
  // SELECT TOP 5 x becomes SELECT x: the Top node is skipped, the blanks after it are skipped, and
  // its count is kept for the level's end.
  std::size_t i = node.first;
  for (const Node& child : node.children) {
    WriteSpan(i, child.first, node.last, out);
    i = child.last;
    if (child.kind != NodeKind::Top) {
      const bool resultColumns =
          std::exchange(resultColumns_, limits_.size() == 1 && child.kind == NodeKind::SelectList);
      Write(child, out, ranges);
      resultColumns_ = resultColumns;
      continue;
    }
    const Node& count = child.children.front();
    if (!limits_.empty())
      limits_.back() =
          count.kind == NodeKind::Literal ? std::string(tokens_[count.first].text) : Text(count, ranges);
    while (i < node.last && tokens_[i].kind == TokenKind::Space) ++i;
  }
  WriteSpan(i, node.last, node.last, out);
}

void Writer::CheckCompound(const Node& node) const {
  // For the first term, the word after it is reported (the compound's operator); a later term's
  // TOP is reported as UNION.
  for (std::size_t k = 0; k < node.children.size(); ++k) {
    const Node& term = node.children[k];
    if (term.kind != NodeKind::Query || term.children.empty() || term.children.front().kind != NodeKind::Top)
      continue;
    const std::string word = k == 0 ? UpperAscii(tokens_[Next(term.last - 1)].text) : "UNION";
    throw DialectError("TOP in a query joined with " + word + " is not supported.");
  }
}

void Writer::WriteCall(const Node& node, std::string& out, bool ranges) {
  const std::string upper = UpperAscii(tokens_[node.op].text);
  // ISNULL keeps its argument list as written and takes the policy's function name in place of its
  // own.
  if (upper == "ISNULL") {
    out += policy_.IsNullFunction();
    WriteChildren(node, out, ranges, nullptr, node.op + 1);
    return;
  }
  if (upper == "DATEPART") {
    // Exactly two arguments, the first a part name; anything else is refused.
    if (node.children.size() != 2 || node.children[0].kind != NodeKind::DatePartName)
      throw DialectError("DATEPART must be written DATEPART(part, date).");
    const Node& date = node.children[1];
    // The policy is also told whether the date is a string literal.
    out += policy_.DatePart(tokens_[node.children[0].first], Text(date, ranges),
                            date.kind == NodeKind::Literal && tokens_[date.first].kind == TokenKind::String);
    return;
  }
  std::string lead;
  std::vector<std::string> args;
  for (const Node& child : node.children) {
    // A type or part-name child is passed as lead rather than as an argument; when the policy
    // returns nothing, the call is written as it stands.
    if (child.kind == NodeKind::Type || child.kind == NodeKind::DatePartName) {
      lead = WrittenText(tokens_, child);
    } else {
      args.push_back(Text(child, ranges));
    }
  }
  if (std::optional<std::string> call = policy_.Function(upper, lead, args)) {
    out += *call;
    return;
  }
  WriteChildren(node, out, ranges);
}

void Writer::WriteCast(const Node& node, std::string& out, bool ranges) {
  // CAST(value AS type): child 0 is the value and child 1 the type, handed to the policy as the
  // function "CAST".
  const std::string type = WrittenText(tokens_, node.children.at(1));
  if (std::optional<std::string> cast = policy_.Function("CAST", type, {Text(node.children.at(0), ranges)})) {
    out += *cast;
    return;
  }
  WriteChildren(node, out, ranges);
}

std::string Writer::ValueText(const Node& value) const {
  const Token& t = tokens_[value.first];
  return t.kind == TokenKind::String ? policy_.StringLiteral(t) : std::string(t.text);
}

// The value converted to the other side's type where the statement runs.
std::string Writer::Compared(const Node& value, const Node& other) {
  // The other side is written without ranges. When the policy gives no comparand, the literal is
  // written as is.
  std::optional<std::string> compared = policy_.Comparand(Text(other, false), ValueText(value));
  return compared ? *compared : ValueText(value);
}

// x op v, v op x, x BETWEEN v AND v, x IN (v, ...), SET x = v, alias = v: a text or variable that is one
// whole side goes through the comparand, where the sides can be told apart from what stands around them.
void Writer::WriteCompared(const Node& node, std::string& out, bool ranges) {
  // A text value is wrapped only where both sides are whole: in WHERE x = 'a', 'a' (k 1) follows
  // '=' and ends at a clause word or the end, so it is written Comparand("x", 'a'). A COLLATE on
  // either side leaves it as written.
  const Node& subject = node.children.front();
  const bool subjectStarts = SideStartsHere(subject);
  std::size_t i = node.first;
  for (std::size_t k = 0; k < node.children.size(); ++k) {
    const Node& child = node.children[k];
    WriteSpan(i, child.first, node.last, out);
    i = child.last;
    bool wrap = false;
    const Node* other = &subject;
    const bool collated = subject.kind == NodeKind::Collate || node.children.back().kind == NodeKind::Collate;
    if (IsTextValue(child) && !collated) {
      const std::size_t next = Next(child.last - 1);
      const bool endsHere = next == npos || EndsSide(next);
      switch (node.kind) {
        case NodeKind::Between:
          // In BETWEEN, the lower bound is wrapped whenever the subject starts a side, but the
          // upper bound only when it also ends one.
          wrap = k > 0 && subjectStarts && (k == 1 || endsHere);
          break;
        case NodeKind::In:
          wrap = k > 0 && subjectStarts;
          break;
        default:
          if (k == 0) {
            other = &node.children.at(1);
            // When the text comes first, the right side is the other; it is not wrapped for alias
            // = 'text', nor after AS, nor unless the right side ends there.
            wrap = subject.kind != NodeKind::Alias && SideStartsHere(child) &&
                   !IsWord(tokens_[Prev(child.first)], "AS") && SideEndsHere(*other);
          } else {
            wrap = subjectStarts && endsHere;
          }
      }
    }
    if (wrap) {
      out += Compared(child, *other);
    } else {
      Write(child, out, ranges);
    }
  }
  WriteSpan(i, node.last, node.last, out);
}

// a + b + c: a string join where a text literal is among the parts, unless a number is too.
void Writer::WriteChain(const Node& node, std::string& out, bool ranges) {
  const std::vector<const Node*> parts = ChainParts(tokens_, node);
  // When any part is itself arithmetic, the join is refused, because the order of operators could
  // not be kept.
  const bool join = IsStringJoin(tokens_, node);
  if (join) {
    for (const Node* part : parts) {
      if (part->kind == NodeKind::Binary || part->kind == NodeKind::Unary) UntranslatableJoin(tokens_, node);
    }
  }
  std::size_t i = node.first;
  for (const Node* part : parts) {
    for (; i < part->first; ++i) {
      if (join && IsSymbol(tokens_[i], "+")) {
        out += policy_.StringJoin();
      } else {
        // WriteOwn returns one past what it wrote, and the loop adds one more, hence the - 1.
        i = WriteOwn(i, node.last, out) - 1;
      }
    }
    Write(*part, out, ranges);
    i = part->last;
  }
  WriteSpan(i, node.last, node.last, out);
}

// Arithmetic right beside a string join: which operator binds first cannot be shown in the other dialect.
void Writer::CheckNoArithmeticJoin(const Node& node) {
  for (const Node& child : node.children) {
    // For example 'a' + b - c parses as ('a' + b) - c: a join directly under a minus, which is
    // refused.
    if (IsPlus(tokens_, child) && IsStringJoin(tokens_, child)) UntranslatableJoin(tokens_, child);
  }
}

// Conditions joined by AND: runs of DATEPART terms that stand together become ranges of dates.
void Writer::WriteConjunction(const Node& node, std::string& out, bool ranges) {
  std::vector<const Node*> terms;
  if (node.kind == NodeKind::And) {
    // The left side of a long chain is deep: walk it without recursing per term.
    std::vector<const Node*> rights;
    const Node* left = &node;
    for (; left->kind == NodeKind::And; left = &left->children.front())
      rights.push_back(&left->children.back());
    terms.push_back(left);
    for (auto r = rights.rbegin(); r != rights.rend(); ++r) terms.push_back(*r);
  } else {
    terms.push_back(&node);
  }
  std::size_t i = node.first;
  for (std::size_t k = 0; k < terms.size();) {
    // The length of the run of date terms starting at term k; 0 means the term is written on its
    // own.
    const std::size_t run = RunOfDateTerms(tokens_, terms, k);
    WriteSpan(i, terms[k]->first, node.last, out);
    if (run == 0) {
      // WriteNode skips the substitute and date-term checks that Write makes for this term.
      WriteNode(*terms[k], out, ranges);
      i = terms[k]->last;
      ++k;
      continue;
    }
    DateTermWriting writing;
    // The fold's pieces are written without ranges, so they are not folded again.
    writing.column = [this](const Node& column) { return Text(column, false); };
    writing.unchanged = [this](const Node& term) { return Text(term, false); };
    writing.range = [this](const std::string& column, const DateRange& range) {
      return policy_.InRange(column, range);
    };
    out +=
        FoldDateTerms(tokens_, std::vector<const Node*>(terms.begin() + k, terms.begin() + k + run), writing);
    // The own tokens between the run's terms (its ANDs) are not copied; writing resumes after the
    // run's last term.
    i = terms[k + run - 1]->last;
    k += run;
  }
  WriteSpan(i, node.last, node.last, out);
}

}  // namespace

std::string Emit(const SyntaxTree& tree, const EmitterPolicy& policy, bool* onePass) {
  // onePass reports that day columns were found, whichever of the two rewrites then writes them.
  if (onePass) *onePass = false;
  if (policy.OnePass()) {
    if (const std::optional<DayColumns> days = FindDayColumns(tree)) {
      if (onePass) *onePass = true;
      if (const std::optional<OneScan> scan = FindOneScan(tree, *days, policy))
        return WriteDayColumnsInOneScan(tree, *days, *scan, policy);
      return WriteDayColumns(tree, *days, policy);
    }
  }
  Writer writer(tree, policy);
  // The whole tree uses the policy's date-range setting.
  return writer.Text(tree.root, policy.DateRanges());
}

struct PartWriter::State {
  // The Writer lives behind PartWriter, and the policy's date-range setting is read once here.
  State(const SyntaxTree& tree, const EmitterPolicy& policy)
      : writer(tree, policy), ranges(policy.DateRanges()) {}
  Writer writer;
  bool ranges;
};

PartWriter::PartWriter(const SyntaxTree& tree, const EmitterPolicy& policy)
    : state_(std::make_unique<State>(tree, policy)) {}

PartWriter::~PartWriter() = default;

std::string PartWriter::Text(const Node& node, bool ranges) {
  // Ranges apply only when both the caller and the policy ask for them.
  return state_->writer.Text(node, ranges && state_->ranges);
}

void PartWriter::Rename(std::map<std::string, const Token*> renames) {
  // Replaces the whole map; it is used only until Statement clears it.
  state_->writer.renames = std::move(renames);
}

void PartWriter::Substitute(const Node& node, std::string text) {
  // Keyed by node address, so the node must come from the tree later written; a second call for
  // the same node replaces the text.
  state_->writer.substitutes[&node] = std::move(text);
}

std::string PartWriter::Statement(const SyntaxTree& tree) {
  // The renames are cleared so the rest of the tree keeps its own names; the substitutes keep the
  // texts written under the renames.
  state_->writer.renames.clear();
  return state_->writer.Text(tree.root, state_->ranges);
}

}  // namespace velmoric::sqlfront
