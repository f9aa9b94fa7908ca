/*
 * Runs a program as a child process with its output sent to files in a scratch directory, waits
 * for it, and gathers what it left there into a RunResult. RunInstall puts the headless option
 * first and goes through RunProgram with a dump requested. ParseDump turns the dump's fixed text
 * layout into a Dump, whose lookups take 1-based screen positions.
 */
#include "tests/support/run_install.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace testing_support {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Advances over one UTF-8 sequence.
size_t NextGlyph(const std::string& s, size_t at) {
  // Steps past the lead byte, then past continuation bytes (10xxxxxx): for C3 A9 at 0 it returns
  // 2.
  ++at;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  return at;
}

}  // namespace

int Dump::Attribute(int column, int row) const {
  const std::string& hex = attributes.at(static_cast<size_t>(row - 1));
  // Two hex digits make one cell: column 3 starts at digit 4, and "1F" there gives 31.
  return std::stoi(hex.substr(static_cast<size_t>((column - 1) * 2), 2), nullptr, 16);
}

std::string Dump::Text(int column, int row, int length) const {
  const std::string& s = rows.at(static_cast<size_t>(row - 1));
  size_t at = 0;
  // Columns count glyphs, not bytes, so the row is walked from its start. A row that ends early
  // gives a shorter or empty string.
  for (int i = 1; i < column && at < s.size(); ++i) at = NextGlyph(s, at);
  size_t end = at;
  for (int i = 0; i < length && end < s.size(); ++i) end = NextGlyph(s, end);
  return s.substr(at, end - at);
}

bool ParseDump(const std::string& text, Dump& dump) {
  std::istringstream in(text);
  std::string line;
  // The fresh Dump keeps `valid` false on the early returns below.
  dump = Dump{};
  for (int i = 0; i < 25; ++i) {
    if (!std::getline(in, line)) return false;
    dump.rows.push_back(line);
  }
  if (!std::getline(in, line) || line != "--") return false;
  for (int i = 0; i < 25; ++i) {
    if (!std::getline(in, line) || line.size() != 160) return false;
    dump.attributes.push_back(line);
  }
  std::string word, state;
  if (!(in >> word >> dump.cursorColumn >> dump.cursorRow >> state) || word != "cursor") return false;
  dump.cursorShown = state == "shown";
  if (!(in >> word >> dump.sleptMs) || word != "slept") return false;
  if (!(in >> word >> dump.exitStatus) || word != "exit") return false;
  dump.valid = true;
  return true;
}

std::string MakeScratchDir(const std::string& tag) {
  static std::mt19937_64 random{std::random_device{}()};
  auto dir = std::filesystem::temp_directory_path() /
             ("install-test-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, bool withDump) {
  std::string dir = MakeScratchDir("run");
  std::string outPath = dir + "/stdout", errPath = dir + "/stderr", dumpPath = dir + "/dump";
  // Host options come before the DOS parameters, so the dump option leads.
  std::vector<std::string> all;
  if (withDump) {
    all.push_back("--dump");
    all.push_back(dumpPath);
  }
  all.insert(all.end(), args.begin(), args.end());
  RunResult result;
  // Output goes to files, not pipes, so the parent can simply wait: no full pipe can stall the
  // child.
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The child starts with its three standard files only, whatever this
    // process holds: what it passes on to its own children is its own doing.
    close_range(3, ~0U, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and unflushed stdio buffers
    // inherited from the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by signal 9 is reported as 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.stdoutText = ReadFile(outPath);
  result.stderrText = ReadFile(errPath);
  // A dump file that was never written reads as empty text, which ParseDump refuses, so
  // `dump.valid` stays false.
  if (withDump) ParseDump(ReadFile(dumpPath), result.dump);
  std::filesystem::remove_all(dir);
  return result;
}

RunResult RunInstall(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--headless"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(INSTALL_BINARY, all, true);
}

}  // namespace testing_support
