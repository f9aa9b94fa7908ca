// The viewer opcodes: 85 shows a document in the viewer, 116 and 117 set
// the colours it shows it in. The viewer gets the expanded name and the
// colours as plain arguments; what the user did there comes back here.
#include "engine/handlers.h"
#include "engine/script.h"
#include "viewer/viewer.h"

namespace engine {
namespace {

viewer::Colours NextColours() {
  viewer::Colours colours;
  colours.Fg = NextSignedParam();
  colours.Bg = NextSignedParam();
  return colours;
}

}  // namespace

void OpShowFile() {
  base::Text80 name = NextText();
  InterpreterState& s = Interp();
  viewer::ViewerResult result = viewer::ShowDocument(name.view(), {s.ViewerTextColours, s.ViewerPromptColours});
  // The search field's ENTER or ESC is the key a following 79 branches on.
  if (result.searchKey != 0) s.LastKey = result.searchKey;
  CloseAllWindows();
}

void OpViewerTextColours() { Interp().ViewerTextColours = NextColours(); }

void OpViewerPromptColours() { Interp().ViewerPromptColours = NextColours(); }

}  // namespace engine
