/*
 * Suggests the known name a mistyped command-line name most likely meant: the one uniquely nearest
 * by edit distance, within a bound set by the typed name's length, or else the single known name
 * that the typed name is the start of.
 */
#include "cli/Suggestion.h"

#include <algorithm>

namespace velmoric::cli {
namespace {

// Letters changed, left out, added or swapped with their neighbour (each counts one) to make a into b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i letters of a and the first j letters of b. Row 0
  // and column 0 are pure insertions or deletions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap of two adjacent letters counts one: "--emplyoees" is 1 away from "--employees".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string_view WithoutDashes(std::string_view name) {
  // If the text is all dashes, find_first_not_of gives npos, which is clamped to the size, so the
  // result is empty.
  return name.substr(std::min(name.find_first_not_of('-'), name.size()));
}

}  // namespace

std::optional<std::string> ClosestName(std::string_view given, const std::vector<std::string>& known) {
  const std::size_t letters = WithoutDashes(given).size();
  if (letters < 3) return std::nullopt;
  // Dashes are not counted in the length, but the distance below still compares the full names.
  // Three to five letters allow 1 edit, longer names allow 2.
  const std::size_t allowed = letters <= 5 ? 1 : 2;
  std::optional<std::string> best;
  // Starting one above the allowance means only names within it can become best.
  std::size_t bestDistance = allowed + 1;
  bool tied = false;
  for (const std::string& name : known) {
    const std::size_t distance = EditDistance(given, name);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
      tied = false;
    } else if (distance == bestDistance) {
      // A tie with the current best blocks the suggestion, unless a strictly closer name comes
      // later and resets it.
      tied = true;
    }
  }
  if (best && !tied) return best;
  // "--emp" for "--employees": the start of one name only.
  std::optional<std::string> started;
  for (const std::string& name : known) {
    // The typed name must be a strict start of exactly one known name. Example: "--emp" is 6 edits
    // from "--employees", beyond its allowance of 1, so it is found here.
    if (name.size() > given.size() && name.compare(0, given.size(), given) == 0) {
      if (started) return std::nullopt;
      started = name;
    }
  }
  return started;
}

}  // namespace velmoric::cli
