/*
 * Finds the known word closest to a mistyped one and phrases it as a hint. NearestWord measures
 * the edit distance to each candidate in lower case and returns one only if it is near enough and
 * alone at that distance; DidYouMean wraps it in text that can be appended to a message.
 */
#include "tools/mkinst/suggest.h"

#include <algorithm>
#include <vector>

#include "base/ascii.h"

namespace mkinst {
namespace {

// Edits (insert, delete, replace, swap of neighbours) from a to b.
size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits from the first i letters of a to the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Without this step "lien" for "line" would cost two replacements; as a swap it costs 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string_view NearestWord(std::string_view word, std::span<const std::string_view> candidates) {
  std::string lower = base::LowerCase(word);
  std::string_view best;
  size_t bestDistance = SIZE_MAX;
  bool tie = false;
  for (std::string_view candidate : candidates) {
    size_t distance = EditDistance(lower, base::LowerCase(candidate));
    // A tie counts only at the smallest distance: a strictly nearer candidate clears it.
    if (distance == bestDistance) tie = true;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
      tie = false;
    }
  }
  // Two words as near as each other: naming one would be a guess.
  if (tie || bestDistance == 0 || bestDistance > 2 || bestDistance * 2 >= lower.size()) return {};
  // A four-letter word allows one edit, a five-letter word two. An exact match gives no
  // suggestion. The view points into the candidate's own characters.
  return best;
}

std::string DidYouMean(std::string_view word, std::span<const std::string_view> candidates) {
  std::string_view nearest = NearestWord(word, candidates);
  if (nearest.empty()) return {};
  return " (did you mean '" + std::string(nearest) + "'?)";
}

}  // namespace mkinst
