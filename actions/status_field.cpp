/*
 * Puts a file name on the screen in two passes from the same starting cell, blanks first and then
 * the text.
 */
#include "actions/status_field.h"

#include "console/screen.h"
#include "platform/platform.h"

namespace actions {

void ShowStatusName(const StatusField& field, std::string_view name) {
  if (field.x == 0 || field.y == 0) return;
  platform::GotoXY(field.x, field.y);
  console::SetColours(field.foreground, field.background);
  // Without the blanks, README written after INSTALL.EXE would read READMEL.EXE.
  platform::WriteText(console::BlankLine.view().substr(0, kStatusFieldCells));
  platform::GotoXY(field.x, field.y);
  platform::WriteText(name.substr(0, kStatusFieldCells));
}

}  // namespace actions
