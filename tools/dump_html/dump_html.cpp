// dump_html: turns a screen dump of `INSTALL --dump` into an HTML page that
// shows the screen as a PC colour text display does, for pictures of the
// program's own screens (scripts/pictures takes the page to PNG).
//
//   dump_html [--cell WxH] DUMP [OUT.html]     (OUT defaults to standard output)
//
// Contract: the page is 80 x 25 cells of W x H CSS pixels (default 8 x 16,
// the VGA text font's cell), nothing around them, so a screenshot of a
// window of 80W x 25H pixels is the whole screen. Each run of cells with one
// attribute is one <span> whose inline style gives its colours as
// "color:#rrggbb;background-color:#rrggbb" from the 16 PC text colours
// (foreground bits 0-3, background bits 4-6), and whose text is the cells'
// glyphs as the dump has them (code page 437 shown as Unicode), with & < >
// written as entities. Blinking cells (bit 7) are drawn lit, as a
// photograph of the screen would catch them, and carry class "blink". A
// shown cursor is a two-pixel bar near the bottom of its cell, in the
// cell's foreground colour, in a span of its own with class "cursor".
//
// The dump is checked before anything is written: 25 rows of 80 glyphs, a
// "--" line, 25 rows of 160 hexadecimal digits; what follows the cursor line
// is ignored. Exit status 0 on success, 1 for a dump that does not parse or
// a file that cannot be read or written, 2 for a wrong command line.
//
// It links only the renderer (screen_page.h), nothing of the engine: the
// dump format is all it shares with it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/dump_html/screen_page.h"

namespace {

using screen_page::Cell;
using screen_page::Screen;

int Usage() {
  std::cerr << "usage: dump_html [--cell WxH] DUMP [OUT.html]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Cell cell{8, 16};
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << "usage: dump_html [--cell WxH] DUMP [OUT.html]\n"
                   "Writes an HTML page showing the screen of an INSTALL --dump file\n"
                   "(80 x 25 cells of W x H pixels, default 8x16).\n";
      return 0;
    }
    if (arg == "--cell") {
      if (++i == argc || std::sscanf(argv[i], "%dx%d", &cell.widthPx, &cell.heightPx) != 2 || cell.widthPx < 1 ||
          cell.heightPx < 1 || cell.widthPx > 64 || cell.heightPx > 128)
        return Usage();
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return Usage();
    files.push_back(arg);
  }
  if (files.empty() || files.size() > 2) return Usage();

  std::ifstream in(files[0], std::ios::binary);
  if (!in) {
    std::cerr << "dump_html: cannot read " << files[0] << "\n";
    return 1;
  }
  Screen screen;
  std::string error;
  if (!screen_page::ParseDump(in, screen, error)) {
    std::cerr << "dump_html: " << files[0] << ": " << error << "\n";
    return 1;
  }
  std::string html = screen_page::RenderHtml(screen, cell);
  if (files.size() == 1) {
    std::cout << html;
    return std::cout.flush() ? 0 : 1;
  }
  std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
  out << html;
  out.close();
  if (!out) {
    std::cerr << "dump_html: cannot write " << files[1] << "\n";
    return 1;
  }
  return 0;
}
