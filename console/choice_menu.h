// The choice menu: one to ten buttons in a row or a column, chosen with the
// arrow keys and ENTER. A block processor of the interpreter (opcode 104).
#pragma once

// Called with InstructionPointer on the 104 and ParamCursor on its eleven
// parameters. Takes the 105 items that follow and returns with
// InstructionPointer on the block's terminator, or on the chosen item's
// target minus 4 (pushed like a call; at depth 4 the top return point is
// replaced). Sets $CHOICERESULT and LastKey 13. A 104 with no item is
// skipped: nothing is drawn and the script goes on behind its terminator.
void ChoiceMenu();
