// The document viewer: a text document on the whole screen, 24 lines a page
// with a status row beneath, paged with PgUp and PgDn, searched with F4 and
// printed with F8, until ESC. It knows no script: the caller hands it the
// document's name, already expanded, and the colours, and acts on what it
// returns. It talks to the user only through the console.
#pragma once

#include <cstdint>
#include <string_view>

namespace viewer {

// A foreground and a background colour as the script sets them (0..127;
// a foreground above 15 blinks).
struct Colours {
  int8_t Fg = 0;
  int8_t Bg = 0;
};

struct ViewerColours {
  Colours Text{7, 0};    // the document's rows
  Colours Prompt{0, 7};  // row 25: key help, counter, prompts, search hits
};

struct ViewerResult {
  // The document was opened and shown (false: the user gave up on a
  // document that could not be opened).
  bool shown = false;
  // The key that ended the latest search field (13 or 27), 0 when no search
  // was made. The caller keeps it as the key a script may branch on.
  uint8_t searchKey = 0;
};

// Shows the document until the user presses ESC. A document that cannot be
// opened brings the "Cannot locate file:" dialog, naming its base name and
// extension; ENTER tries again, ESC returns at once without showing
// anything (the run goes on). Leaves the screen as its last page left it;
// the cursor stays hidden except in the search field.
ViewerResult ShowDocument(std::string_view name, const ViewerColours& colours);

}  // namespace viewer
