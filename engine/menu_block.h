// The 104 block: a choice menu whose buttons are the 105 items that follow.
#pragma once

namespace engine {

// Called with InstructionPointer on the 104 and ParamCursor on its eleven
// parameters. Takes the 105 items that follow and returns with
// InstructionPointer on the block's terminator, or on the chosen item's
// target minus 4 (pushed like a call; at depth kMaxCallDepth the top return
// point is replaced). Sets $CHOICERESULT and LastKey 13. A 104 with no item
// is skipped: nothing is drawn and the script goes on behind its
// terminator. More than ten items, or a button placed beyond column or row
// 127, is a range fault before anything is drawn.
void ChoiceMenu();

}  // namespace engine
