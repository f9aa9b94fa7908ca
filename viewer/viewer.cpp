// ShowDocument: open (with the retry dialog), measure, prepare the screen,
// then draw the current page and act on keys until ESC.
//
// Every page is drawn by reading the document again from its start and
// passing over the lines of the earlier pages: the viewer holds one block of
// the file and one line, whatever the document's size.
#include "viewer/viewer.h"

#include <array>

#include "console/messages.h"
#include "platform/platform.h"
#include "viewer/document.h"
#include "base/dos_path_split.h"
#include "viewer/page.h"
#include "viewer/print.h"
#include "viewer/search.h"
#include "viewer/viewer_row.h"

namespace viewer {
namespace {

enum class KeyEffect : uint8_t { Leave, NextPage, PreviousPage, Print, Search };

struct ViewerKey {
  uint8_t code;
  KeyEffect effect;
};

// Each code the console delivers is compared on its own: a function or
// cursor key arrives as 0 (no effect) and then its scan code, so the
// characters with the same codes act alike (Q and P page forward like PgDn
// and Down, I and H back like PgUp and Up, B prints like F8, > searches
// like F4); 3, 2, 9 and 8 are the keypad with NumLock on.
constexpr std::array<ViewerKey, 11> kViewerKeys = {{
    {platform::kKeyEsc, KeyEffect::Leave},
    {platform::kScanPgDn, KeyEffect::NextPage},
    {platform::kScanDown, KeyEffect::NextPage},
    {'3', KeyEffect::NextPage},
    {'2', KeyEffect::NextPage},
    {platform::kScanPgUp, KeyEffect::PreviousPage},
    {platform::kScanUp, KeyEffect::PreviousPage},
    {'9', KeyEffect::PreviousPage},
    {'8', KeyEffect::PreviousPage},
    {platform::kScanF8, KeyEffect::Print},
    {platform::kScanF4, KeyEffect::Search},
}};
static_assert(platform::kScanPgDn == 'Q' && platform::kScanDown == 'P' && platform::kScanPgUp == 'I' &&
              platform::kScanUp == 'H' && platform::kScanF8 == 'B' && platform::kScanF4 == '>');

constexpr int kFileNotFoundCode = 2;

// Opens the document by its DOS name; on failure asks whether to retry.
// False when the user gave up.
bool OpenDocument(std::string_view name, Document& document) {
  const base::DosPathParts dosName = base::SplitDosPath(name);
  while (document.Open(dosName.Path()) != platform::kOk) {
    if (console::MessageDialog(kFileNotFoundCode, dosName.FileName()) != console::AnswerRetry) return false;
  }
  return true;
}

// Reads key codes until one has an effect on this page.
KeyEffect NextEffect(int64_t page, int64_t pages) {
  for (;;) {
    uint8_t code = platform::ReadKey();
    for (const ViewerKey& key : kViewerKeys) {
      if (key.code != code) continue;
      if (key.effect == KeyEffect::NextPage && page + 1 > pages) break;
      if (key.effect == KeyEffect::PreviousPage && page - 1 < 1) break;
      return key.effect;
    }
  }
}

}  // namespace

ViewerResult ShowDocument(std::string_view name, const ViewerColours& colours) {
  ViewerResult result;
  Document document;
  if (!OpenDocument(name, document)) return result;
  result.shown = true;

  const int64_t pages = PageCount(document.SkipLines(INT64_MAX));
  int64_t page = 1;
  PrepareScreen(colours);
  for (;;) {
    DrawPage(document, page, pages, colours);
    switch (NextEffect(page, pages)) {
      case KeyEffect::Leave: return result;
      case KeyEffect::NextPage: ++page; break;
      case KeyEffect::PreviousPage: --page; break;
      case KeyEffect::Print: PrintDocument(document, colours); break;
      case KeyEffect::Search: result.searchKey = SearchDocument(document, colours); break;
    }
  }
}

}  // namespace viewer
