// The viewer on documents of several megabytes: measuring, drawing the last
// pages (each reread from the document's start), and a search that runs to
// the end without a stop. Every figure comes with the document's size; the
// process's peak resident size is reported beside it, which stays flat as
// the document grows because the viewer holds one block and one line.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/platform.h"
#include "viewer/document.h"
#include "viewer/page.h"
#include "viewer/search.h"
#include "viewer/viewer_row.h"

namespace {

const viewer::ViewerColours kColours{};

// A scratch drive C: with C:\DOC.TXT of about `megabytes` MB: numbered
// lines of 20 to 79 characters, CR LF, written a line at a time.
struct Drive {
  std::string directory;
  int64_t bytes = 0;
  int64_t lines = 0;
};

Drive MakeDocument(int megabytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "viewer-bench-XXXXXX").string();
  Drive drive;
  drive.directory = mkdtemp(pattern.data());
  std::FILE* out = std::fopen((drive.directory + "/DOC.TXT").c_str(), "wb");
  const std::string words = "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs. ";
  while (drive.bytes < int64_t{megabytes} * 1024 * 1024) {
    std::string line = "Line " + std::to_string(drive.lines + 1) + ": ";
    line += words.substr(0, static_cast<size_t>(15 + drive.lines * 7 % 60));
    line.resize(std::min<size_t>(line.size(), 79));
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
    drive.bytes += static_cast<int64_t>(line.size());
    ++drive.lines;
  }
  std::fclose(out);
  return drive;
}

// A headless host with the document's drive as C: and the console at its
// start-up state; the document opened.
struct Viewing {
  Drive drive;
  viewer::Document document;
  int64_t pages = 0;

  explicit Viewing(int megabytes) : drive(MakeDocument(megabytes)) {
    platform::StartHostForTest({"--drive", "C=" + drive.directory});
    console::ResetScreen();
    console::ResetLineEditor();
    document.Open("C:\\DOC.TXT");
    pages = viewer::PageCount(document.SkipLines(INT64_MAX));
    viewer::PrepareScreen(kColours);
  }
  ~Viewing() {
    document.Close();
    std::filesystem::remove_all(drive.directory);
  }
};

void Report(benchmark::State& state, const Viewing& viewing, int64_t bytesPerIteration) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["doc_MB"] = static_cast<double>(viewing.drive.bytes) / (1024.0 * 1024.0);
  state.counters["pages"] = static_cast<double>(viewing.pages);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (bytesPerIteration > 0) state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytesPerIteration);
}

// The measuring pass of ShowDocument: the whole document, line by line.
void BM_MeasureDocument(benchmark::State& state) {
  Viewing viewing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    viewing.document.Rewind();
    benchmark::DoNotOptimize(viewing.document.SkipLines(INT64_MAX));
  }
  Report(state, viewing, viewing.drive.bytes);
}
BENCHMARK(BM_MeasureDocument)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// PgDn onto the last page and PgUp back: two page draws, each passing over
// (nearly) the whole document before its 24 rows.
void BM_PageForwardAndBackAtTheEnd(benchmark::State& state) {
  Viewing viewing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    viewer::DrawPage(viewing.document, viewing.pages, viewing.pages, kColours);
    viewer::DrawPage(viewing.document, viewing.pages - 1, viewing.pages, kColours);
  }
  Report(state, viewing, 2 * viewing.drive.bytes);
}
BENCHMARK(BM_PageForwardAndBackAtTheEnd)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The first page, as ShowDocument draws it after opening.
void BM_FirstPage(benchmark::State& state) {
  Viewing viewing(static_cast<int>(state.range(0)));
  for (auto _ : state) viewer::DrawPage(viewing.document, 1, viewing.pages, kColours);
  Report(state, viewing, 0);
}
BENCHMARK(BM_FirstPage)->Arg(4)->Unit(benchmark::kMicrosecond);

// A search for a text that does not occur: every page is drawn in turn,
// from the first line to the end, without a stop.
void BM_SearchToTheEnd(benchmark::State& state) {
  Viewing viewing(static_cast<int>(state.range(0)));
  for (auto _ : state) viewer::ShowSearchResults(viewing.document, "no such text", kColours);
  Report(state, viewing, viewing.drive.bytes);
}
BENCHMARK(BM_SearchToTheEnd)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
