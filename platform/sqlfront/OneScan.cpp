#include "sqlfront/OneScan.h"

#include <algorithm>
#include <set>

namespace velmoric::sqlfront {
namespace {

using Renames = std::map<std::string, std::string>;

// A table of a FROM clause: its name, the name it goes by, and how it is joined.
struct Source {
  const Node* table = nullptr;  // the table's Name
  const Token* name = nullptr;  // the alias, or else the table's own name
  bool left = false;            // LEFT JOIN
  const Node* on = nullptr;     // the join's condition; nothing for the first table
  std::string Key() const { return LowerAscii(NameValue(*name)); }
};

const Token* LastNameToken(const std::vector<Token>& tokens, const Node& node) {
  const Token* name = nullptr;
  for (std::size_t i = node.first; i < node.last; ++i) {
    if (IsNameToken(tokens[i]) && !IsWord(tokens[i], "AS")) name = &tokens[i];
  }
  return name;
}

// Only plain tables joined by [INNER] JOIN or LEFT [OUTER] JOIN ... ON, one after the other.
bool SourcesOf(const std::vector<Token>& tokens, const Node& node, std::vector<Source>& sources) {
  if (node.kind == NodeKind::Join) {
    const Node& left = node.children.at(0);
    const Node& right = node.children.at(1);
    if (node.children.size() != 3 || right.kind != NodeKind::TableSource) return false;
    bool leftJoin = false;
    for (std::size_t i = left.last; i < right.first; ++i) {
      if (!IsSignificant(tokens[i])) continue;
      if (IsWord(tokens[i], "LEFT") || IsWord(tokens[i], "OUTER")) {
        leftJoin = true;
      } else if (!IsWord(tokens[i], "INNER") && !IsWord(tokens[i], "JOIN")) {
        return false;
      }
    }
    if (!SourcesOf(tokens, left, sources) || !SourcesOf(tokens, right, sources)) return false;
    sources.back().left = leftJoin;
    sources.back().on = &node.children[2].children.at(0);
    return true;
  }
  if (node.kind != NodeKind::TableSource) return false;
  Source source;
  source.table = &node.children.front();
  const Node* alias = ChildOf(node, NodeKind::Alias);
  source.name = LastNameToken(tokens, alias ? *alias : *source.table);
  if (!source.name) return false;
  sources.push_back(source);
  return true;
}

std::optional<std::vector<Source>> SourcesOfFrom(const std::vector<Token>& tokens, const Node& from) {
  std::vector<Source> sources;
  if (from.children.size() != 1 || !SourcesOf(tokens, from.children.front(), sources)) return std::nullopt;
  return sources;
}

// The column names of a value, qualified as q.column; false for anything else in it (an unqualified or
// longer name, a subquery, a variable, a star, a window).
bool ColumnsOf(const std::vector<Token>& tokens, const Node& node, std::vector<const Node*>& columns) {
  switch (node.kind) {
    case NodeKind::Name: {
      std::size_t names = 0;
      std::size_t dots = 0;
      for (std::size_t i = node.first; i < node.last; ++i) {
        if (IsNameToken(tokens[i])) ++names;
        if (IsSymbol(tokens[i], ".")) ++dots;
      }
      if (names != 2 || dots != 1) return false;
      columns.push_back(&node);
      return true;
    }
    default:
      if (IsForeignToARow(node.kind)) return false;
      return std::all_of(node.children.begin(), node.children.end(),
                         [&](const Node& child) { return ColumnsOf(tokens, child, columns); });
  }
}

std::string QualifierOf(const std::vector<Token>& tokens, const Node& column) {
  for (std::size_t i = column.first; i < column.last; ++i) {
    if (IsNameToken(tokens[i])) return LowerAscii(NameValue(tokens[i]));
  }
  return {};
}

std::string ColumnNameOf(const std::vector<Token>& tokens, const Node& column) {
  return NameValue(*LastNameToken(tokens, column));
}

bool IsNumber(const Node& node) {
  return node.kind == NodeKind::Literal &&
         (node.literal == LiteralKind::WholeNumber || node.literal == LiteralKind::Decimal);
}

bool IsEquality(const std::vector<Token>& tokens, const Node& node) {
  return node.kind == NodeKind::Comparison && IsSymbol(tokens[node.op], "=");
}

// The other side of the source's join when the join is source.k = other (either way round) and no two rows
// of the source share k: the source then brings at most one row to each row.
const Node* UniqueJoin(const std::vector<Token>& tokens, const Source& source, const EmitterPolicy& policy) {
  if (!source.on || !IsEquality(tokens, *source.on)) return nullptr;
  for (std::size_t side = 0; side < 2; ++side) {
    const Node& key = source.on->children.at(side);
    std::vector<const Node*> columns;
    if (key.kind != NodeKind::Name || !ColumnsOf(tokens, key, columns) ||
        QualifierOf(tokens, key) != source.Key())
      continue;
    if (policy.UniqueColumn(tokens, *source.table, ColumnNameOf(tokens, key)))
      return &source.on->children.at(1 - side);
  }
  return nullptr;
}

class Analysis {
 public:
  Analysis(const SyntaxTree& tree, const DayColumns& days, const EmitterPolicy& policy)
      : tokens_(tree.tokens), days_(days), policy_(policy) {}

  std::optional<OneScan> Find() {
    const Node* from = ChildOf(*days_.query, NodeKind::From);
    const Node* group = ChildOf(*days_.query, NodeKind::GroupBy);
    if (!from || !group) return std::nullopt;
    std::optional<std::vector<Source>> outer = SourcesOfFrom(tokens_, *from);
    std::optional<std::vector<Source>> inner = SourcesOfFrom(tokens_, *days_.from);
    if (!outer || !inner || !MatchTables(*outer, *inner) || !MatchCorrelations() || !MatchTerms() ||
        !GroupsFixed(*outer, *group))
      return std::nullopt;
    return scan_;
  }

 private:
  // The subqueries' tables among the outer query's, in order; the outer query's others joined uniquely.
  bool MatchTables(const std::vector<Source>& outer, const std::vector<Source>& inner) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < outer.size(); ++i) {
      const Source& o = outer[i];
      if (j < inner.size() && (i == 0) == (j == 0) && o.left == inner[j].left &&
          Signature(tokens_, *o.table) == Signature(tokens_, *inner[j].table)) {
        renames_[inner[j].Key()] = std::string(o.name->text);
        scan_.renames[inner[j].Key()] = o.name;
        if (i > 0 && Signature(tokens_, *inner[j].on, &renames_) != Signature(tokens_, *o.on)) return false;
        ++j;
        continue;
      }
      if (i == 0 || !o.left || !UniqueJoin(tokens_, o, policy_)) return false;
    }
    return j == inner.size();
  }

  // Each correlation on the same column of the same table, inside and out.
  bool MatchCorrelations() {
    for (const DayCorrelation& correlation : days_.correlations) {
      const std::string outer = Signature(tokens_, *correlation.outer);
      if (correlation.outer->kind != NodeKind::Name ||
          Signature(tokens_, *correlation.inner, &renames_) != outer)
        return false;
      correlated_.insert(outer);
      fixed_.insert(outer);
      if (IsSymbol(tokens_[correlation.op], "=")) scan_.notNull.push_back(correlation.outer);
    }
    return true;
  }

  // The shared terms among the outer query's; its others on correlated values only.
  bool MatchTerms() {
    std::vector<bool> matched(days_.outerWhere.size(), false);
    for (const Conjunct& term : days_.common) {
      const std::string signature = Signature(tokens_, *term.term, &renames_);
      bool found = false;
      for (std::size_t t = 0; t < days_.outerWhere.size() && !found; ++t) {
        found = !matched[t] && Signature(tokens_, *days_.outerWhere[t].term) == signature;
        if (found) matched[t] = true;
      }
      if (!found) return false;
      FixedByTerm(*term.term);
    }
    for (std::size_t t = 0; t < days_.outerWhere.size(); ++t) {
      if (!matched[t] && !OnCorrelatedValue(*days_.outerWhere[t].term)) return false;
    }
    return true;
  }

  // column = number: the column is one value within a group.
  void FixedByTerm(const Node& term) {
    if (!IsEquality(tokens_, term)) return;
    for (std::size_t side = 0; side < 2; ++side) {
      const Node& column = term.children.at(side);
      std::vector<const Node*> columns;
      if (column.kind == NodeKind::Name && IsNumber(term.children.at(1 - side)) &&
          ColumnsOf(tokens_, column, columns))
        fixed_.insert(Signature(tokens_, column, &renames_));
    }
  }

  // c op number or ISNULL(c, number) op number, with c correlated.
  bool OnCorrelatedValue(const Node& term) const {
    if (term.kind != NodeKind::Comparison) return false;
    for (std::size_t side = 0; side < 2; ++side) {
      const Node* value = &term.children.at(side);
      if (!IsNumber(term.children.at(1 - side))) continue;
      if (value->kind == NodeKind::Call && IsWord(tokens_[value->op], "ISNULL") &&
          value->children.size() == 2 && IsNumber(value->children[1]))
        value = &value->children[0];
      if (value->kind == NodeKind::Name && correlated_.count(Signature(tokens_, *value))) return true;
    }
    return false;
  }

  // Every key of the grouping fixed within a subquery's group, and every correlated value among them.
  bool GroupsFixed(const std::vector<Source>& outer, const Node& group) {
    std::set<std::string> keys;
    for (const Node& key : group.children) keys.insert(Signature(tokens_, key));
    for (const std::string& correlated : correlated_) {
      if (!keys.count(correlated)) return false;
    }
    for (std::size_t i = 1; i < outer.size(); ++i) {
      const Node* other = UniqueJoin(tokens_, outer[i], policy_);
      if (other && Fixed(*other)) fixedTables_.insert(outer[i].Key());
    }
    return std::all_of(group.children.begin(), group.children.end(),
                       [&](const Node& key) { return Fixed(key); });
  }

  bool Fixed(const Node& value) const {
    std::vector<const Node*> columns;
    if (!ColumnsOf(tokens_, value, columns)) return false;
    return std::all_of(columns.begin(), columns.end(), [&](const Node* column) {
      return fixed_.count(Signature(tokens_, *column)) || fixedTables_.count(QualifierOf(tokens_, *column));
    });
  }

  const std::vector<Token>& tokens_;
  const DayColumns& days_;
  const EmitterPolicy& policy_;
  OneScan scan_;
  Renames renames_;                   // the subqueries' names -> the outer query's, as written
  std::set<std::string> correlated_;  // signatures of the correlations' outer sides
  std::set<std::string> fixed_;       // signatures of the columns fixed within a group
  std::set<std::string> fixedTables_;
};

}  // namespace

std::optional<OneScan> FindOneScan(const SyntaxTree& tree, const DayColumns& days,
                                   const EmitterPolicy& policy) {
  return Analysis(tree, days, policy).Find();
}

}  // namespace velmoric::sqlfront
