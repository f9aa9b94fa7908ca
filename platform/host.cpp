// The start of the host layer: the host options read (host_options.cpp),
// the --image file loaded, the run records, the drives and the dump file
// set up, the backend chosen (host_backend.cpp) and the signals taken
// (host_process.cpp); and what the rest of the program asks of the options
// afterwards.
#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dos/fault_points.h"
#include "platform/host_input_file.h"
#include "platform/platform.h"

namespace platform {
namespace {

HostOptions gHost;
std::vector<uint8_t> gImageBytes;
bool gHasImage = false;

constexpr std::string_view kVersion = "INSTALL script engine 1.0\n";

// Reads and checks the --image file.
std::string LoadImageFile(const std::string& path) {
  std::string contents;
  // One byte more than an image may have, so that a longer file is named as such.
  if (std::string error = ReadHostFile(path, 18141, contents); !error.empty()) {
    if (error.rfind("too large", 0) != 0) return "--image " + path + ": " + error;
    return "--image " + path + ": not a script image (larger than 18140 bytes)";
  }
  if (contents.size() != 18140)
    return "--image " + path + ": not a script image (" + std::to_string(contents.size()) +
           " bytes, an image has 18140)";
  gImageBytes.assign(contents.begin(), contents.end());
  gHasImage = true;
  return {};
}

// Everything but the backend: options, image, drives.
std::string PrepareHost(const std::vector<std::string>& args, std::string& action) {
  gHost = HostOptions{};
  gImageBytes.clear();
  gHasImage = false;
  ResetRunEnd();
  ResetAnswerFeed();
  CloseDumpFile();
  CloseResultFile();
  ClearFaults();
  std::string error = ParseHostOptions(args, gHost, action);
  if (!error.empty() || !action.empty()) return error;
  if (!gHost.imagePath.empty()) {
    error = LoadImageFile(gHost.imagePath);
    if (!error.empty()) return error;
  }
  if (error = OpenRunRecords(gHost); !error.empty()) return error;
  ResetConsole();
  error = StartDos();
  if (error.empty() && !gHost.dumpPath.empty()) {
    if (std::string why = OpenDumpFile(gHost.dumpPath); !why.empty()) error = "--dump " + gHost.dumpPath + ": " + why;
  }
  if (error.empty() && !gHost.resultPath.empty()) {
    if (std::string why = OpenResultFile(gHost.resultPath); !why.empty())
      error = "--result " + gHost.resultPath + ": " + why;
  }
  // Set once the drives are in place, so that the uses counted are the program's own.
  for (const FaultSpec& fault : gHost.faults) InjectFault(fault.call, fault.nthUse, fault.status, fault.count);
  return error;
}

}  // namespace

HostOptions& Host() { return gHost; }

void StartHost(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string action;
  std::string error = PrepareHost(args, action);
  if (action == "help") {
    const std::string usage = HostUsage();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    std::exit(0);
  }
  if (action == "version") {
    std::fwrite(kVersion.data(), 1, kVersion.size(), stdout);
    std::exit(0);
  }
  if (!error.empty()) {
    AbandonDumpFile();
    AbandonResultFile();
    std::fprintf(stderr, "INSTALL: %s\n", error.c_str());
    std::exit(2);
  }
  if (error = ChooseBackend(gHost); !error.empty()) {
    AbandonDumpFile();
    AbandonResultFile();
    std::fprintf(stderr, "INSTALL: %s\n", error.c_str());
    std::exit(2);
  }
  InstallSignalHandlers();
}

std::string StartHostForTest(const std::vector<std::string>& options) {
  std::string action;
  std::string error = PrepareHost(options, action);
  gHost.headless = true;
  UseHeadlessBackend();
  return error;
}

const std::vector<uint8_t>* HostImageBytes() { return gHasImage ? &gImageBytes : nullptr; }

int ParamCount() { return static_cast<int>(gHost.dosParams.size()); }

std::string ParamStr(int index) {
  if (index < 1 || index > ParamCount()) return {};
  return gHost.dosParams[static_cast<size_t>(index - 1)];
}

int QuitStatus() { return gHost.quitStatus; }

}  // namespace platform
