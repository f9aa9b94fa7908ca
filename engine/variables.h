// Script variables and the substitution that every fetched text line goes
// through.
#pragma once

#include <string_view>

#include "base/counted_string.h"

namespace engine {

struct ScriptVariables {
  base::Text80 ChoiceResult;  // $CHOICERESULT
  base::Text80 InputResult;   // $INPUTRESULT
  base::CountedString<3> BootDrive;  // $BOOTDRIVE
  base::Text80 UserVar1;      // $USERVAR1
  base::Text80 UserVar2;      // $USERVAR2
  base::Text80 UserVar3;      // $USERVAR3
};

ScriptVariables& Vars();
void ResetVariables();

// Replaces every variable name in `line` by its value (in the fixed order of
// the variables, searching again from the start after each replacement),
// keeps at most 80 characters, and in a line with a colon shrinks every run
// of backslashes to one.
base::Text80 SubstituteVariables(std::string_view line);

// Sets $BOOTDRIVE from COMSPEC: C:\ unless it names X:\ for a letter X, the
// last such letter in alphabetical order winning.
void LookUpBootDrive();

}  // namespace engine
