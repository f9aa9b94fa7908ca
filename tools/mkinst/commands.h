// mkinst's subcommands: each lives in its own file (cmd_*.cpp) and is run
// by its function here; the table in main.cpp names them, with their
// usage and help, and dispatches on the first argument.
#pragma once

#include <string>
#include <vector>

namespace mkinst {

// Each returns the process exit status: 0 success, 1 error in the input,
// 2 usage.
int RunCompile(const std::vector<std::string>& args);
int RunDump(const std::vector<std::string>& args);
int RunEmbed(const std::vector<std::string>& args);
int RunList(const std::vector<std::string>& args);
int RunNew(const std::vector<std::string>& args);
int RunPack(const std::vector<std::string>& args);
int RunRun(const std::vector<std::string>& args);
int RunStoryboard(const std::vector<std::string>& args);
int RunUnpack(const std::vector<std::string>& args);
int RunVerify(const std::vector<std::string>& args);

}  // namespace mkinst
