/*
 * Writes a recognised day-columns statement (see DayColumns) as text for the database, in one of
 * two shapes. WriteDayColumns builds the one-pass statement through OnePassText. Its select list
 * reads from the outer rows "o" and a grouped table of day sums "g". The two are LEFT JOINed on
 * numbered correlation keys, and every fragment is written by one shared PartWriter, as the
 * emitter would write it. WriteDayColumnsInOneScan keeps the statement's own shape and registers
 * substitutes: the outer WHERE, and each day subquery as a filtered SUM under renamed qualifiers.
 * WrittenConjunction writes conditions for both shapes, folding date terms into ranges when the
 * policy asks for it.
 */
#include "sqlfront/DayColumnsWriter.h"

#include <vector>

#include "sqlfront/DateTerms.h"

namespace velmoric::sqlfront {
namespace {

// Quoted made-up column name: Numbered("k", 0) gives "k0" with its double quotes, so it never
// clashes with an unquoted name of the statement.
std::string Numbered(const char* prefix, std::size_t index) {
  return std::string("\"") + prefix + std::to_string(index) + "\"";
}

// The name an Alias node gives, as the last of its name or text tokens.
const Token& AliasToken(const std::vector<Token>& tokens, const Node& alias) {
  // Starts at the node's first token, so a span without a significant token yields that token;
  // otherwise the last significant one wins.
  std::size_t at = alias.first;
  for (std::size_t i = alias.first; i < alias.last; ++i) {
    if (IsSignificant(tokens[i])) at = i;
  }
  return tokens[at];
}

// Conditions joined by AND: the date terms among them folded into ranges where the policy asks for it,
// a condition on tables that only a LEFT JOIN brings in marked as likely to hold.
std::string WrittenConjunction(const std::vector<Token>& tokens, const EmitterPolicy& policy,
                               PartWriter& parts, const std::vector<Conjunct>& terms) {
  // datesAt is where the first date term stood among the written parts, so the folded range takes
  // its place: terms A, d1, B, d2 write "(A) AND (range) AND (B)".
  std::vector<std::string> written;
  std::vector<const Node*> dates;
  std::size_t datesAt = 0;
  for (const Conjunct& term : terms) {
    if (policy.DateRanges() && IsDateTerm(tokens, *term.term)) {
      if (dates.empty()) datesAt = written.size();
      dates.push_back(term.term);
      continue;
    }
    const std::string text = parts.Text(*term.term);
    // Each plain term is parenthesised so an OR inside it cannot bind with the ANDs around it; a
    // term on LEFT JOIN-only tables is handed to the policy's Likely instead.
    written.push_back(term.optionalOnly ? policy.Likely(text) : "(" + text + ")");
  }
  if (!dates.empty()) {
    DateTermWriting writing;
    // Columns and unchanged terms are written without ranges, so nothing inside the fold is folded
    // a second time.
    writing.column = [&parts](const Node& column) { return parts.Text(column, false); };
    writing.unchanged = [&parts](const Node& term) { return parts.Text(term, false); };
    writing.range = [&policy](const std::string& column, const DateRange& range) {
      return policy.InRange(column, range);
    };
    written.insert(written.begin() + static_cast<std::ptrdiff_t>(datesAt),
                   "(" + FoldDateTerms(tokens, dates, writing) + ")");
  }
  std::string text;
  // No terms give the empty string; WriteDayColumnsInOneScan tests for that before adding FILTER.
  for (std::size_t i = 0; i < written.size(); ++i) text += (i == 0 ? "" : " AND ") + written[i];
  return text;
}

// Holds references to the tree's tokens, the day columns and the policy, which must outlive it.
// One PartWriter serves every part, so all of them are written with the same writer state.
class OnePassText {
 public:
  OnePassText(const SyntaxTree& tree, const DayColumns& days, const EmitterPolicy& policy)
      : tokens_(tree.tokens), days_(days), policy_(policy), parts_(tree, policy) {}

  // The "c", "k", "s" and "d" numbers used here must match those that OuterRows and DaySums give
  // their columns.
  std::string Write() {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < days_.items.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += ResultColumn(days_.items[i], i);
    }
    sql +=
        " FROM (" + OuterRows() + ") AS \"o\" LEFT JOIN (" + DaySums() + ") AS \"g\" ON " + JoinCondition();
    sql += Order();
    return sql;
  }

 private:
  // i is the item's position in items, as in OuterRows, so "c" numbers may skip: items g1, Day1,
  // g2 read "o"."c0" and "o"."c2".
  std::string ResultColumn(const DayItem& item, std::size_t i) {
    if (!item.alias) return parts_.Text(*item.value);  // a bare number
    // A day column shows the fallback when "g"."dN" is NULL. That happens when an outer row met no
    // group in the LEFT JOIN, or when the day's filter kept no row.
    const std::string value = item.day ? policy_.IsNullFunction() + "(\"g\"." + Numbered("d", *item.day) +
                                             ", " + parts_.Text(*days_.fallback) + ")"
                                       : "\"o\"." + Numbered("c", i);
    return value + " AS " + policy_.Alias(AliasToken(tokens_, *item.alias), true);
  }

  // The outer query with its own values, the outer sides of the correlations and the sort keys.
  std::string OuterRows() {
    // Only aliased items that are not days become "c" columns; bare numbers are written directly
    // by ResultColumn.
    std::vector<std::string> columns;
    for (std::size_t i = 0; i < days_.items.size(); ++i) {
      const DayItem& item = days_.items[i];
      if (item.alias && !item.day) columns.push_back(parts_.Text(*item.value) + " AS " + Numbered("c", i));
    }
    for (std::size_t c = 0; c < days_.correlations.size(); ++c)
      columns.push_back(parts_.Text(*days_.correlations[c].outer) + " AS " + Numbered("k", c));
    const std::vector<const Node*> keys = SortKeys();
    for (std::size_t s = 0; s < keys.size(); ++s)
      columns.push_back(parts_.Text(*keys[s], false) + " AS " + Numbered("s", s));
    std::string sql = "SELECT " + Joined(columns, ", ");
    // Walks the outer query's clauses in order. FROM, GROUP BY and HAVING are kept as written, and
    // WHERE is rebuilt from outerWhere so LEFT JOIN-only terms get Likely. The select list, TOP
    // and ORDER BY are replaced by the numbered columns and by Order.
    for (const Node& clause : days_.query->children) {
      if (clause.kind == NodeKind::From || clause.kind == NodeKind::GroupBy ||
          clause.kind == NodeKind::Having)
        sql += " " + parts_.Text(clause);
      if (clause.kind == NodeKind::Where) sql += " WHERE " + Conjunction(days_.outerWhere);
    }
    return sql;
  }

  // All days summed at once, per correlation.
  std::string DaySums() {
    // The inner sides are kept as text so the same words appear both in the select list and in the
    // GROUP BY.
    std::vector<std::string> columns;
    std::vector<std::string> inner;
    for (std::size_t c = 0; c < days_.correlations.size(); ++c) {
      inner.push_back(parts_.Text(*days_.correlations[c].inner));
      columns.push_back(inner.back() + " AS " + Numbered("k", c));
    }
    const std::string summed = parts_.Text(*days_.summed);
    for (std::size_t d = 0; d < days_.days.size(); ++d) {
      // The filter hands each day's sum only its own rows: the same additions in the same order as the
      // subquery's, without a call of the sum for every other day's row.
      std::string sum = "SUM(" + summed + ")";
      // A day without terms of its own sums every row of its group, without FILTER.
      if (!days_.days[d].empty()) {
        std::vector<Conjunct> terms;
        for (const Node* term : days_.days[d]) terms.push_back({term, false});
        sum += " FILTER (WHERE " + Conjunction(terms) + ")";
      }
      columns.push_back(sum + " AS " + Numbered("d", d));
    }
    std::string sql = "SELECT " + Joined(columns, ", ") + " " + parts_.Text(*days_.from);
    if (!days_.common.empty()) sql += " WHERE " + Conjunction(days_.common);
    // Without correlations there is no GROUP BY: one aggregated row, which JoinCondition's
    // always-true join hands to every outer row.
    if (!inner.empty()) sql += " GROUP BY " + Joined(inner, ", ");
    return sql;
  }

  std::string JoinCondition() const {
    if (days_.correlations.empty()) return policy_.AlwaysTrue();
    std::vector<std::string> equal;
    for (std::size_t c = 0; c < days_.correlations.size(); ++c) {
      const DayCorrelation& correlation = days_.correlations[c];
      const std::string inner = "\"g\"." + Numbered("k", c);
      const std::string outer = "\"o\"." + Numbered("k", c);
      // The operator is copied as written, and innerFirst keeps the sides in their written order,
      // so an asymmetric operator keeps its meaning: outer < inner gives "o"."k0" < "g"."k0".
      const std::string op(tokens_[correlation.op].text);
      equal.push_back(correlation.innerFirst ? inner + " " + op + " " + outer
                                             : outer + " " + op + " " + inner);
    }
    return Joined(equal, " AND ");
  }

  // An ORDER BY item's first child is its value, without ASC or DESC. Without ORDER BY, the GROUP
  // BY keys are used when the policy orders groups. OuterRows and Order both call this, so the "s"
  // numbers agree.
  std::vector<const Node*> SortKeys() const {
    std::vector<const Node*> keys;
    if (days_.orderBy) {
      for (const Node& item : days_.orderBy->children) keys.push_back(&item.children.front());
    } else if (policy_.OrderGroups()) {
      for (const Node& clause : days_.query->children) {
        if (clause.kind != NodeKind::GroupBy) continue;
        for (const Node& key : clause.children) keys.push_back(&key);
      }
    }
    return keys;
  }

  std::string Order() const {
    std::string order;
    const std::size_t keys = SortKeys().size();
    for (std::size_t s = 0; s < keys; ++s) {
      // DESC is read from the ORDER BY item's last token; GROUP BY keys are always ascending,
      // since orderBy is then null.
      const bool descending = days_.orderBy && IsWord(tokens_[days_.orderBy->children[s].last - 1], "DESC");
      order += (s == 0 ? " ORDER BY " : ", ") + std::string("\"o\".") + Numbered("s", s) +
               (descending ? " DESC" : " ASC") + policy_.NullsOrder(descending);
    }
    return order;
  }

  std::string Conjunction(const std::vector<Conjunct>& terms) {
    return WrittenConjunction(tokens_, policy_, parts_, terms);
  }

  // An empty list gives the empty string.
  static std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : separator) + parts[i];
    return text;
  }

  const std::vector<Token>& tokens_;
  const DayColumns& days_;
  const EmitterPolicy& policy_;
  PartWriter parts_;
};

}  // namespace

std::string WriteDayColumns(const SyntaxTree& tree, const DayColumns& days, const EmitterPolicy& policy) {
  return OnePassText(tree, days, policy).Write();
}

std::string WriteDayColumnsInOneScan(const SyntaxTree& tree, const DayColumns& days, const OneScan& scan,
                                     const EmitterPolicy& policy) {
  // The outer WHERE's condition is substituted before Rename, so it keeps the outer query's table
  // names.
  PartWriter parts(tree, policy);
  if (const Node* where = ChildOf(*days.query, NodeKind::Where))
    parts.Substitute(where->children.at(0), WrittenConjunction(tree.tokens, policy, parts, days.outerWhere));
  std::vector<std::string> notNull;
  // The not-null guards are written before Rename too, so they name the outer query's values.
  for (const Node* outer : scan.notNull) notNull.push_back("(" + parts.Text(*outer, false) + " IS NOT NULL)");
  // From here on the summed value, fallback and day terms are written under the outer query's
  // table names.
  parts.Rename(scan.renames);
  const std::string summed = parts.Text(*days.summed);
  const std::string fallback = parts.Text(*days.fallback);
  for (const DayItem& item : days.items) {
    if (!item.day) continue;
    std::vector<Conjunct> terms;
    for (const Node* term : days.days[*item.day]) terms.push_back({term, false});
    std::string filter = WrittenConjunction(tree.tokens, policy, parts, terms);
    // Each guard is added with AND: a day filter F and one guard G give "F AND (G IS NOT NULL)";
    // with no terms and no guards the SUM has no FILTER.
    for (const std::string& guard : notNull) filter += (filter.empty() ? "" : " AND ") + guard;
    std::string sum = "SUM(" + summed + ")";
    if (!filter.empty()) sum += " FILTER (WHERE " + filter + ")";
    // The day subquery's node is replaced as a whole by ISNULL over its filtered sum.
    parts.Substitute(*item.value, policy.IsNullFunction() + "(" + sum + ", " + fallback + ")");
  }
  // Statement clears the renames, so only the texts computed above use them; the substitutes stay
  // in force for the whole tree.
  return parts.Statement(tree);
}

}  // namespace velmoric::sqlfront
