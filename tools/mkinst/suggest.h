// "Did you mean ...?": the known word nearest to a mistyped one.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace mkinst {

// The candidate closest to `word` (letters compared without case; a swap of
// two neighbours counts as one edit), when it is close enough to be what
// was meant: at most two edits, and fewer than half the word's letters.
// Empty when none is, or when two are equally near.
std::string_view NearestWord(std::string_view word, std::span<const std::string_view> candidates);

// " (did you mean 'WORD'?)", or "" when nothing is near.
std::string DidYouMean(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace mkinst
