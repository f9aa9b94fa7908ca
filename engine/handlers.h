// The opcode handlers the dispatch table names, one group per owning file.
#pragma once

// engine/flow_ops.cpp: end, call, return, branch on key, pause, beep, restarts.
void OpEnd();
void OpCall();
void OpReturn();
void OpBranchOnKey();
void OpPause();
void OpBeep();
void OpColdRestart();
void OpWarmRestart();
