// F8: printing. The user picks a port by its letter at the prompt on row 25
// (A..E, either case); the whole document goes to that device line by line,
// each line (up to 255 characters, as the file holds it) followed by CR LF
// and sent before the next is read, then a form feed and CR LF. A port that
// does not open, and each line that cannot be sent, bring the "Printer
// error" dialog; ESC there stops the printing (the closing form feed is
// still sent), any other key goes on with the next line.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/document.h"
#include "viewer/viewer.h"

namespace viewer {

// The DOS device the port prompt's key names ("LPT1" for A or a ...), or
// empty for any other key.
std::string_view PrinterPortFor(uint8_t key);

// Asks for the port and prints the document from its first line.
void PrintDocument(Document& document, const ViewerColours& colours);

}  // namespace viewer
