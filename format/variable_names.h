// The script variables by name, in the order substitution replaces them
// (text one variable inserts is searched by every later one, never by an
// earlier one). Part of the script language: the engine substitutes and
// traces them, the authoring tool warns about names that are none of them.
#pragma once

#include <array>
#include <string_view>

namespace format {

inline constexpr std::array<std::string_view, 9> kVariableNames = {
    "$CHOICERESULT", "$INPUTRESULT", "$BOOTDRIVE", "$CURRENTPATH", "$CURRENTDRIVE",
    "$CURRENTDIR",   "$USERVAR1",    "$USERVAR2",  "$USERVAR3"};

}  // namespace format
