// Printing through the DOS character devices, opened by name as text files:
// the DOS layer sends each line written to a device at once.
#include "viewer/print.h"

#include <array>

#include "base/ascii.h"
#include "console/messages.h"
#include "platform/platform.h"
#include "viewer/viewer_row.h"

namespace viewer {
namespace {

struct PrinterPort {
  char key;
  std::string_view device;
};

constexpr std::array<PrinterPort, 5> kPrinterPorts = {{
    {'A', "LPT1"},
    {'B', "LPT2"},
    {'C', "LPT3"},
    {'D', "COM1"},
    {'E', "COM2"},
}};

// The dialog code of every printing failure, whatever the device reported.
constexpr int kPrinterError = 160;
constexpr std::string_view kFormFeed = "\x0C";

}  // namespace

std::string_view PrinterPortFor(uint8_t key) {
  for (const PrinterPort& port : kPrinterPorts)
    if (base::UpperChar(static_cast<char>(key)) == port.key) return port.device;
  return {};
}

void PrintDocument(Document& document, const ViewerColours& colours) {
  DrawViewerRow(kStatusRow, 0, 0, {}, RowMode::PortPrompt, colours);
  // An extended key answers with its first value, 0: no port. Its scan
  // code is left for the viewer's next key read.
  std::string_view device = PrinterPortFor(platform::ReadKey());
  if (device.empty()) return;

  platform::TextFile printer;
  if (platform::TextCreate(device, printer) != platform::kOk) {
    console::MessageDialog(kPrinterError, "");
    if (printer.file.IsOpen()) platform::TextClose(printer);
    return;
  }
  document.Rewind();
  base::Text255 line;
  while (document.NextLine(line)) {
    if (platform::TextWriteLine(printer, line.view()) == platform::kOk) continue;
    // The failed line is not sent again.
    if (console::MessageDialog(kPrinterError, "") == console::AnswerQuit) break;
  }
  platform::TextWriteLine(printer, kFormFeed);
  platform::TextClose(printer);
}

}  // namespace viewer
