// FileBatch, the reader of the 93 block: it takes the instructions after
// the 93 one by one up to the closing 102 and hands each item (label,
// directory, status field, copy, extraction) to the actions in the
// script's order. Other instructions inside the block are passed over. It
// returns with InstructionPointer on the 102.
#include <string>

#include "actions/file_batch.h"
#include "actions/path_cleanup.h"
#include "actions/volume_label.h"
#include "base/ascii.h"
#include "engine/handlers.h"
#include "engine/program_start_end.h"
#include "engine/script.h"
#include "format/opcodes.h"

namespace engine {

namespace {

// The block's state, set up afresh for every block.
struct BatchState {
  base::Text80 destination;
  base::Text80 expectedLabel;
  bool labelVerified = false;
  actions::StatusField field;
};

// The text operand of 94, 95, 100 and 101: upper case, every blank removed.
base::Text80 TextOperand() { return base::Text80(actions::StripBlanks(base::UpperCase(NextText().view()))); }

// At most once a block, at the first copy or extraction that needs the
// source disk.
void EnsureLabel(BatchState& batch, std::string_view source) {
  if (batch.expectedLabel.empty() || batch.labelVerified) return;
  for (;;) {
    const actions::LabelCheck check = actions::CheckVolumeLabel(source, batch.expectedLabel.view());
    if (check == actions::LabelCheck::Matches) break;
    if (check == actions::LabelCheck::Quit) FatalExit();
  }
  batch.labelVerified = true;
}

void QuitOn(actions::Outcome outcome) {
  if (outcome == actions::Outcome::Quit) FatalExit();
}

}  // namespace

void FileBatch() {
  BatchState batch;
  for (;;) {
    const Instruction instruction = DecodeNextItem();
    switch (instruction.opcode) {
      case format::op::BatchLabel:
        batch.expectedLabel = TextOperand();
        break;
      case format::op::BatchDir:
        batch.destination = TextOperand();
        actions::MakeDestinationDirectory(batch.destination.view());
        break;
      case format::op::BatchStatus:
        batch.field.x = NextSignedParam();
        batch.field.y = NextSignedParam();
        batch.field.foreground = NextSignedParam();
        batch.field.background = NextSignedParam();
        break;
      case format::op::BatchCopy: {
        const base::Text80 source = TextOperand();
        EnsureLabel(batch, source.view());
        QuitOn(actions::CopyFiles(source.view(), batch.destination.view(), batch.field));
        break;
      }
      case format::op::BatchExtract: {
        const base::Text80 source = TextOperand();
        EnsureLabel(batch, source.view());
        QuitOn(actions::ExtractInto(source.view(), batch.destination.view(), batch.field));
        break;
      }
      case format::op::BatchEnd:
        return;
      default:
        break;  // not an item of this block: not run
    }
  }
}

}  // namespace engine
