// The storyboard of a run: the screens that `INSTALL --screens DIR` wrote,
// one at every key wait, read back and drawn as HTML pages, and the index
// that shows them in the order of the run, each with the key then pressed
// and the instruction it stopped at (its offset and its name, as the trace
// and `mkinst dump` write it).
#pragma once

#include <string>
#include <vector>

#include "format/image.h"
#include "tools/dump_html/screen_page.h"

namespace mkinst {

struct KeyWait {
  screen_page::Screen screen;
  int offset = -1;         // the instruction that waited; -1 for the banner
  std::string key;         // the key read, in the --keys notation
  std::string endStatus;   // the run's exit status when it ended at this wait
};

// "0001" for the first wait: the name of its dump (.dump) and page (.html).
std::string WaitName(size_t index);

// Reads the screens of DIR (0001.dump, 0002.dump, ... until one is
// missing). Empty on success, otherwise which file is wrong and how.
std::string ReadKeyWaits(const std::string& directory, std::vector<KeyWait>& waits);

// What the run stopped at: "the banner" or "120 need_space" (".raw N" for
// a value that is no instruction).
std::string InstructionAt(const format::image::Bytes& image, int offset);

// The index page. `title` names the storyboard; `ending` is how the run
// ended, a line of text.
std::string IndexPage(const std::vector<KeyWait>& waits, const format::image::Bytes& image, const std::string& title,
                      const std::string& ending);

}  // namespace mkinst
