// The opcode handlers the dispatch table names, one group per owning file.
#pragma once

// engine/menu_block.cpp: the 104 block processor, ChoiceMenu.
#include "engine/menu_block.h"

namespace engine {

// engine/flow_ops.cpp: end, call, return, branch on key, pause, beep, restarts.
void OpEnd();
void OpCall();
void OpReturn();
void OpBranchOnKey();
void OpPause();
void OpBeep();
void OpColdRestart();
void OpWarmRestart();

// engine/screen_ops.cpp: desktop, clear screen, title and status rows, text,
// key wait, back to desktop, windows, line input.
void OpDesktop();
void OpClearScreen();
void OpTitleLine();
void OpStatusLine();
void OpTextAt();
void OpKeyWait();
void OpBackToDesktop();
void OpOpenWindow();
void OpCloseWindow();
void OpLineInput();

// engine/variable_ops.cpp: boot drive and user variables.
void OpBootDrive();
void OpSetUserVar1();
void OpSetUserVar2();
void OpSetUserVar3();

// engine/viewer_ops.cpp: the document viewer and its colours.
void OpShowFile();
void OpViewerTextColours();
void OpViewerPromptColours();

// engine/check_ops.cpp: required space, free-space check, DOS version.
void OpRequiredSpace();
void OpCheckSpace();
void OpDosVersion();

// engine/file_ops.cpp: activity log, script-written file, change directory.
void OpCreateLog();
void OpWriteFile();
void OpChangeDir();

// engine/file_batch_block.cpp: the 93 block processor.
void FileBatch();

// engine/startup_edit_block.cpp: the 66 block processor, EditStartupFile.
void EditStartupFile();

// engine/program_ops.cpp: run a program directly or through the shell.
void OpRunDirect();
void OpRunShell();

}  // namespace engine
