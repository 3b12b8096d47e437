/*
 * Recognises a SELECT whose list holds at least two scalar subqueries of the form (SELECT
 * ISNULL(SUM(x), n) FROM ... [WHERE ...]) that agree in FROM, summed value, fallback and
 * correlations to the outer query, and describes them as a DayColumns. FindDayColumns checks the
 * outer query and its FROM. BlockOf reads each subquery into a Block, Alike compares the blocks by
 * token signatures, and SplitTerms divides their WHERE terms into those common to all and those of
 * each subquery. Uses records the qualifiers of a value's columns, and every check on a term rests
 * on it.
 */
#include "sqlfront/DayColumns.h"

#include <algorithm>
#include <set>

#include "sqlfront/DateTerms.h"

namespace velmoric::sqlfront {

// Appends each significant token's text followed by a separator character, so two nodes compare
// equal only when they are written with the same tokens, case included. A name directly followed
// by '.' whose lower-case value is in renames is written as its rename instead.
std::string Signature(const std::vector<Token>& tokens, const Node& node,
                      const std::map<std::string, std::string>* renames) {
  std::string signature;
  for (std::size_t i = node.first; i < node.last; ++i) {
    if (!IsSignificant(tokens[i])) continue;
    const std::size_t next = renames && IsNameToken(tokens[i]) ? NextSignificant(tokens, i) : npos;
    if (next != npos && next < node.last && IsSymbol(tokens[next], ".")) {
      const auto rename = renames->find(LowerAscii(NameValue(tokens[i])));
      if (rename != renames->end()) {
        signature += rename->second + '\x1f';
        continue;
      }
    }
    signature += tokens[i].text;
    signature += '\x1f';
  }
  return signature;
}

// Flattens a tree of AND into its terms in written order. A parenthesis holding just an AND is
// looked through; any other parenthesised term, such as (a OR b), stays one term.
void Conjuncts(const Node& node, std::vector<const Node*>& terms) {
  if (node.kind == NodeKind::Parenthesis && node.children.size() == 1 &&
      node.children.front().kind == NodeKind::And)
    return Conjuncts(node.children.front(), terms);
  if (node.kind != NodeKind::And) {
    terms.push_back(&node);
    return;
  }
  // The left side of a long chain is deep: walk it without recursing per term.
  std::vector<const Node*> rights;
  const Node* left = &node;
  for (; left->kind == NodeKind::And; left = &left->children.front())
    rights.push_back(&left->children.back());
  Conjuncts(*left, terms);
  // Rights were gathered from the top down, so walking them backwards after the leftmost term
  // gives the written order. For (a AND b) AND c, rights holds c and then b, and the terms come
  // out a, b, c.
  for (auto right = rights.rbegin(); right != rights.rend(); ++right) Conjuncts(**right, terms);
}

const Node* ChildOf(const Node& node, NodeKind kind) {
  const auto found = std::find_if(node.children.begin(), node.children.end(),
                                  [&](const Node& child) { return child.kind == kind; });
  return found == node.children.end() ? nullptr : &*found;
}

bool IsForeignToARow(NodeKind kind) {
  switch (kind) {
    case NodeKind::Subquery:
    case NodeKind::Exists:
    case NodeKind::Variable:
    case NodeKind::Parameter:
    case NodeKind::Star:
    case NodeKind::Window:
    case NodeKind::Over:
      return true;
    default:
      return false;
  }
}

namespace {

using Names = std::set<std::string>;

// What a value refers to: the qualifiers of its columns (lower case), and whether it holds an unqualified
// column or anything that is not a plain value of a row (a subquery, a variable, a star, a window).
struct Uses {
  Names qualifiers;
  bool unqualified = false;
  bool foreign = false;
  bool Plain() const { return !unqualified && !foreign; }
};

void Collect(const std::vector<Token>& tokens, const Node& node, Uses& uses) {
  switch (node.kind) {
    case NodeKind::Name: {
      std::vector<const Token*> parts;
      std::size_t dots = 0;
      for (std::size_t i = node.first; i < node.last; ++i) {
        if (IsNameToken(tokens[i])) parts.push_back(&tokens[i]);
        if (IsSymbol(tokens[i], ".")) ++dots;
      }
      // A one-part name is an unqualified column, and table.column adds the table as a qualifier.
      // Any other shape, such as schema.table.column, counts as foreign.
      if (parts.size() == 1) {
        uses.unqualified = true;
      } else if (parts.size() == 2 && dots == 1) {
        uses.qualifiers.insert(LowerAscii(NameValue(*parts[0])));
      } else {
        uses.foreign = true;
      }
      return;
    }
    default:
      if (IsForeignToARow(node.kind)) {
        uses.foreign = true;
        return;
      }
      // Any other node, literals and calls included, adds only what its children use. A value with
      // no columns therefore has no qualifiers and is Plain.
      for (const Node& child : node.children) Collect(tokens, child, uses);
  }
}

Uses UsesOf(const std::vector<Token>& tokens, const Node& node) {
  Uses uses;
  Collect(tokens, node, uses);
  return uses;
}

// An empty set of used names is both Within and Apart from any names; callers test for empty
// qualifiers where that matters.
bool Within(const Names& used, const Names& names) {
  return std::all_of(used.begin(), used.end(), [&](const std::string& q) { return names.count(q) > 0; });
}

bool Apart(const Names& used, const Names& names) {
  return std::none_of(used.begin(), used.end(), [&](const std::string& q) { return names.count(q) > 0; });
}

// The names the tables of a FROM clause go by (the alias, or else the table's name), those that only a LEFT
// JOIN brings in, and the join conditions.
struct Tables {
  Names names;
  Names optional;
  std::vector<const Node*> conditions;
  bool readable = true;
};

bool HasOwnWord(const std::vector<Token>& tokens, std::size_t from, std::size_t to, std::string_view word) {
  for (std::size_t i = from; i < to; ++i) {
    if (IsWord(tokens[i], word)) return true;
  }
  return false;
}

// The last name token other than AS, in lower case: the alias of 'AS o', or the table part of
// dbo.Orders.
std::string LastName(const std::vector<Token>& tokens, const Node& node) {
  std::string name;
  for (std::size_t i = node.first; i < node.last; ++i) {
    if (IsNameToken(tokens[i]) && !IsWord(tokens[i], "AS")) name = LowerAscii(NameValue(tokens[i]));
  }
  return name;
}

void CollectSources(const std::vector<Token>& tokens, const Node& node, bool optional, bool derived,
                    Tables& tables, Names& required) {
  if (node.kind == NodeKind::Join) {
    const Node& left = node.children.at(0);
    const Node& right = node.children.at(1);
    // Only LEFT makes tables optional here. A RIGHT or FULL join marks the FROM unreadable, though
    // collecting goes on.
    if (HasOwnWord(tokens, left.last, right.first, "RIGHT") ||
        HasOwnWord(tokens, left.last, right.first, "FULL"))
      tables.readable = false;
    const bool leftJoin = HasOwnWord(tokens, left.last, right.first, "LEFT");
    CollectSources(tokens, left, optional, derived, tables, required);
    // A LEFT JOIN makes every source on its right optional, and joins nested on that side inherit
    // this.
    CollectSources(tokens, right, optional || leftJoin, derived, tables, required);
    if (node.children.size() > 2) tables.conditions.push_back(&node.children[2].children.at(0));
    return;
  }
  const bool table = node.kind == NodeKind::TableSource;
  // Only named tables may appear, plus derived tables when derived is set; anything else leaves
  // the FROM unreadable.
  if (!table && !(derived && node.kind == NodeKind::DerivedTable)) {
    tables.readable = false;
    return;
  }
  const auto alias = std::find_if(node.children.begin(), node.children.end(),
                                  [](const Node& child) { return child.kind == NodeKind::Alias; });
  std::string name;
  if (alias != node.children.end()) {
    name = LastName(tokens, *alias);
  } else if (table) {
    name = LastName(tokens, node.children.front());
  }
  // A source known by no name, such as a derived table without an alias, cannot be matched to
  // qualifiers and refuses the FROM.
  if (name.empty()) {
    tables.readable = false;
    return;
  }
  tables.names.insert(name);
  if (!optional) required.insert(name);
}

// A FROM clause of plain tables (and, for the outer query, derived tables) joined by [INNER|LEFT] JOIN.
Tables TablesOf(const std::vector<Token>& tokens, const Node& from, bool derived) {
  Tables tables;
  Names required;
  for (const Node& source : from.children) CollectSources(tokens, source, false, derived, tables, required);
  // A name is optional only when no source outside the right side of a LEFT JOIN goes by it too.
  for (const std::string& name : tables.names) {
    if (!required.count(name)) tables.optional.insert(name);
  }
  return tables;
}

// SELECT without DISTINCT and TOP.
bool IsPlainQuery(const std::vector<Token>& tokens, const Node& query) {
  if (query.kind != NodeKind::Query || ChildOf(query, NodeKind::Top)) return false;
  const std::size_t next = NextSignificant(tokens, query.op);
  return next == npos || !(IsWord(tokens[next], "DISTINCT") || IsWord(tokens[next], "ALL"));
}

// from, summed and fallback point into the subquery: its FROM, SUM's argument and ISNULL's second
// argument. correlations holds the terms that tie the subquery to the outer tables.
struct Block {
  const Node* from = nullptr;
  const Node* summed = nullptr;
  const Node* fallback = nullptr;
  Tables tables;
  std::vector<DayCorrelation> correlations;
  std::vector<const Node*> terms;  // the others, in order
};

// inner = outer (or SQLite's inner IS outer), either way round, with each side's columns on one side's tables
// only.
std::optional<DayCorrelation> CorrelationOf(const std::vector<Token>& tokens, const Node& term,
                                            const Names& inner, const Names& outer) {
  const bool equal = term.kind == NodeKind::Comparison && IsSymbol(tokens[term.op], "=");
  const bool is = term.kind == NodeKind::IsNull && !term.negated && term.children.size() == 2;
  if (!equal && !is) return std::nullopt;
  const Node& left = term.children.at(0);
  const Node& right = term.children.at(1);
  const Uses l = UsesOf(tokens, left);
  const Uses r = UsesOf(tokens, right);
  if (!l.Plain() || !r.Plain() || l.qualifiers.empty() || r.qualifiers.empty()) return std::nullopt;
  auto onOuter = [&](const Uses& u) { return Apart(u.qualifiers, inner) && Within(u.qualifiers, outer); };
  // With inner tables {s} and outer tables {c}, s.cust = c.id gives inner s.cust, outer c.id and
  // innerFirst true; c.id = s.cust gives the same sides with innerFirst false. The outer side may
  // use no inner name, so a name that both queries use cannot correlate.
  if (Within(l.qualifiers, inner) && onOuter(r)) return DayCorrelation{&left, &right, true, term.op};
  if (Within(r.qualifiers, inner) && onOuter(l)) return DayCorrelation{&right, &left, false, term.op};
  return std::nullopt;
}

bool ReadTerms(const std::vector<Token>& tokens, const Node* where, const Names& outer, Block& block) {
  if (!where) return true;
  std::vector<const Node*> terms;
  Conjuncts(where->children.at(0), terms);
  for (const Node* term : terms) {
    const Uses uses = UsesOf(tokens, *term);
    if (uses.foreign) return false;
    // A term on the subquery's own qualified columns only, constants such as 1 = 1 included, stays
    // a term. Any other term must be a correlation, or the subquery is refused.
    if (!uses.unqualified && Within(uses.qualifiers, block.tables.names)) {
      block.terms.push_back(term);
    } else if (auto correlation = CorrelationOf(tokens, *term, block.tables.names, outer)) {
      block.correlations.push_back(*correlation);
    } else {
      return false;
    }
  }
  return true;
}

// (SELECT ISNULL(SUM(x), n) FROM ... [WHERE ...]), everything in it on its own tables but the correlations.
std::optional<Block> BlockOf(const std::vector<Token>& tokens, const Node& subquery, const Names& outer) {
  if (subquery.kind != NodeKind::Subquery || subquery.children.size() != 1) return std::nullopt;
  const Node& query = subquery.children.front();
  if (!IsPlainQuery(tokens, query) || ChildOf(query, NodeKind::GroupBy) || ChildOf(query, NodeKind::Having))
    return std::nullopt;
  const Node& list = query.children.front();
  // There must be exactly one select item, holding a single child, so the item carries no alias.
  if (list.children.size() != 1 || list.children.front().children.size() != 1) return std::nullopt;
  const Node& item = list.children.front();
  const Node& fallback = item.children.front();
  if (item.op != kNoToken || fallback.kind != NodeKind::Call || !IsWord(tokens[fallback.op], "ISNULL") ||
      fallback.children.size() != 2)
    return std::nullopt;
  const Node& sum = fallback.children[0];
  const Node& value = fallback.children[1];
  // SUM's argument must start at the second significant token after SUM, right behind its
  // parenthesis, which refuses SUM(DISTINCT x). The fallback must be a whole or decimal number
  // literal.
  if (sum.kind != NodeKind::Call || !IsWord(tokens[sum.op], "SUM") || sum.children.size() != 1 ||
      NextSignificant(tokens, NextSignificant(tokens, sum.op)) != sum.children.front().first ||
      value.kind != NodeKind::Literal ||
      !(value.literal == LiteralKind::WholeNumber || value.literal == LiteralKind::Decimal))
    return std::nullopt;
  Block block;
  block.from = ChildOf(query, NodeKind::From);
  if (!block.from) return std::nullopt;
  // Unlike the outer FROM, the subquery's FROM may hold no derived tables.
  block.tables = TablesOf(tokens, *block.from, false);
  if (!block.tables.readable) return std::nullopt;
  // Join conditions and the summed value may use only the subquery's own tables; correlations can
  // stand only in the WHERE.
  for (const Node* condition : block.tables.conditions) {
    const Uses uses = UsesOf(tokens, *condition);
    if (!uses.Plain() || !Within(uses.qualifiers, block.tables.names)) return std::nullopt;
  }
  const Uses summed = UsesOf(tokens, sum.children.front());
  if (!summed.Plain() || !Within(summed.qualifiers, block.tables.names)) return std::nullopt;
  block.summed = &sum.children.front();
  block.fallback = &value;
  if (!ReadTerms(tokens, ChildOf(query, NodeKind::Where), outer, block)) return std::nullopt;
  return block;
}

std::string CorrelationSignature(const std::vector<Token>& tokens, const DayCorrelation& c) {
  // innerFirst is part of the signature, so s.cust = c.id and c.id = s.cust do not match.
  return Signature(tokens, *c.inner) + (c.innerFirst ? "<" : ">") + Signature(tokens, *c.outer);
}

// Correlations must agree in number and in written order. FROM, summed value and fallback compare
// by their exact token texts.
bool Alike(const std::vector<Token>& tokens, const Block& a, const Block& b) {
  if (Signature(tokens, *a.from) != Signature(tokens, *b.from) ||
      Signature(tokens, *a.summed) != Signature(tokens, *b.summed) ||
      Signature(tokens, *a.fallback) != Signature(tokens, *b.fallback) ||
      a.correlations.size() != b.correlations.size())
    return false;
  for (std::size_t c = 0; c < a.correlations.size(); ++c) {
    if (CorrelationSignature(tokens, a.correlations[c]) != CorrelationSignature(tokens, b.correlations[c]))
      return false;
  }
  return true;
}

bool OptionalOnly(const Uses& uses, const Names& optional) {
  // True for a term that uses columns, plain ones only, all of them on tables that a LEFT JOIN
  // brings in.
  return uses.Plain() && !uses.qualifiers.empty() && Within(uses.qualifiers, optional);
}

// The terms of the first block that every block has, and per block the others with its date terms.
void SplitTerms(const std::vector<Token>& tokens, const std::vector<Block>& blocks, DayColumns& found) {
  std::vector<std::vector<std::string>> signatures;
  std::vector<std::vector<bool>> common;
  for (const Block& block : blocks) {
    signatures.emplace_back();
    for (const Node* term : block.terms) signatures.back().push_back(Signature(tokens, *term));
    common.emplace_back(block.terms.size(), false);
  }
  // For each term of the first block, every block, the first included, must hold a not-yet-matched
  // term with the same signature. The first such term per block is taken, and the search stops at
  // the first block that has none.
  for (std::size_t t = 0; t < blocks.front().terms.size(); ++t) {
    std::vector<std::size_t> matches;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      for (std::size_t u = 0; u < blocks[b].terms.size(); ++u) {
        if (!common[b][u] && signatures[b][u] == signatures[0][t]) {
          matches.push_back(u);
          break;
        }
      }
      if (matches.size() != b + 1) break;
    }
    if (matches.size() != blocks.size()) continue;
    for (std::size_t b = 0; b < blocks.size(); ++b) common[b][matches[b]] = true;
    const Node* term = blocks.front().terms[t];
    found.common.push_back({term, OptionalOnly(UsesOf(tokens, *term), blocks.front().tables.optional)});
  }
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    found.days.emplace_back();
    for (std::size_t u = 0; u < blocks[b].terms.size(); ++u) {
      // A common date term is kept in each block's list as well as in found.common, while other
      // common terms appear only in found.common. For example, blocks [s.kind = 1, DATEPART(DAY,
      // s.d) = 1] and [s.kind = 1, DATEPART(DAY, s.d) = 2] give common s.kind = 1 and days [[DAY =
      // 1], [DAY = 2]].
      if (!common[b][u] || IsDateTerm(tokens, *blocks[b].terms[u]))
        found.days.back().push_back(blocks[b].terms[u]);
    }
  }
}

// A grouping the order of whose groups is not that of its keys.
bool PlainGrouping(const std::vector<Token>& tokens, const Node* group) {
  // A query without GROUP BY passes. One whose first grouping token is ROLLUP, CUBE, GROUPING or
  // ALL is refused.
  if (!group) return true;
  const Token& first = tokens[group->children.front().first];
  return !(IsWord(first, "ROLLUP") || IsWord(first, "CUBE") || IsWord(first, "GROUPING") ||
           IsWord(first, "ALL"));
}

// Sort keys on values of the outer query's own rows.
bool PlainOrder(const std::vector<Token>& tokens, const Node* orderBy) {
  if (!orderBy) return true;
  // Each sort key must be plain and use a qualified column, so keys by position, by select alias
  // or by an unqualified column are refused.
  return std::all_of(orderBy->children.begin(), orderBy->children.end(), [&](const Node& item) {
    const Uses uses = UsesOf(tokens, item.children.front());
    return uses.Plain() && !uses.qualifiers.empty();
  });
}

}  // namespace

std::optional<DayColumns> FindDayColumns(const SyntaxTree& tree) {
  const std::vector<Token>& tokens = tree.tokens;
  const Node& root = tree.root;
  // Only a single SELECT statement is read. The ORDER BY belongs to the select node, while the
  // FROM and GROUP BY belong to its query.
  if (root.children.size() != 1 || root.children.front().kind != NodeKind::Select) return std::nullopt;
  const Node& select = root.children.front();
  const Node& query = select.children.front();
  if (!IsPlainQuery(tokens, query)) return std::nullopt;
  DayColumns found;
  found.query = &query;
  found.orderBy = ChildOf(select, NodeKind::OrderBy);
  const Node* from = ChildOf(query, NodeKind::From);
  if (!from || !PlainGrouping(tokens, ChildOf(query, NodeKind::GroupBy)) ||
      !PlainOrder(tokens, found.orderBy))
    return std::nullopt;
  // The outer FROM may hold derived tables, and its names are what the correlations must point to.
  const Tables outer = TablesOf(tokens, *from, true);
  if (!outer.readable) return std::nullopt;
  std::vector<Block> blocks;
  for (const Node& item : query.children.front().children) {
    if (item.op != kNoToken) return std::nullopt;  // alias = value, @v = value
    const Node& value = item.children.front();
    const Node* alias = item.children.size() > 1 ? &item.children.back() : nullptr;
    // An item without an alias must be a literal other than a string, so every column and every
    // subquery carries a name.
    if (!alias && !(value.kind == NodeKind::Literal && value.literal != LiteralKind::String &&
                    value.literal != LiteralKind::NationalString))
      return std::nullopt;
    DayItem day{&value, alias, std::nullopt};
    if (value.kind == NodeKind::Subquery) {
      std::optional<Block> block = BlockOf(tokens, value, outer.names);
      if (!block || !alias) return std::nullopt;
      // day records the item's block index; every other item keeps nullopt.
      day.day = blocks.size();
      blocks.push_back(std::move(*block));
    }
    found.items.push_back(day);
  }
  if (blocks.size() < 2) return std::nullopt;
  for (const Block& block : blocks) {
    if (!Alike(tokens, blocks.front(), block)) return std::nullopt;
  }
  if (const Node* where = ChildOf(query, NodeKind::Where)) {
    std::vector<const Node*> terms;
    Conjuncts(where->children.at(0), terms);
    // Each outer WHERE conjunct is kept, flagged when it uses only tables that a LEFT JOIN brings
    // in.
    for (const Node* term : terms)
      found.outerWhere.push_back({term, OptionalOnly(UsesOf(tokens, *term), outer.optional)});
  }
  const Block& first = blocks.front();
  found.from = first.from;
  found.summed = first.summed;
  found.fallback = first.fallback;
  // The blocks were found alike, so the first one's FROM, summed value, fallback and correlations
  // serve every item.
  found.correlations = first.correlations;
  SplitTerms(tokens, blocks, found);
  return found;
}

}  // namespace velmoric::sqlfront
