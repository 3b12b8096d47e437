#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "Did you mean": the known name a mistyped one was most likely meant to be.
namespace velmoric::cli {

// The name among known that given is a slip of the keyboard away from: at most two letters wrong, missing,
// extra or swapped (one for names of up to five letters), or the start of exactly one known name. Leading
// "-" are compared like letters. nullopt when none is that close, two are equally close, or given has fewer
// than three letters to go by.
std::optional<std::string> ClosestName(std::string_view given, const std::vector<std::string>& known);

}  // namespace velmoric::cli
