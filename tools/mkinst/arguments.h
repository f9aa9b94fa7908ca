// Binds the values written on one instruction line to the instruction's
// parameters and texts: named values first, then the others in the table's
// order into the slots no name took, then the defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/mkinst/diagnostics.h"
#include "tools/mkinst/lexer.h"
#include "tools/mkinst/program.h"
#include "tools/mkinst/syntax.h"

namespace mkinst {

class ArgumentBinder {
 public:
  ArgumentBinder(const format::OpcodeInfo& info, int line, Diagnostics& diagnostics);

  // Binds tokens[at...] into `entry` (params, texts, placements). Returns
  // false after reporting what is wrong.
  bool Bind(const std::vector<Token>& tokens, size_t at, Entry& entry);
  // A write_file's own count of its lines, when the line gave one.
  std::optional<int64_t> DeclaredLines() const { return declaredLines_; }

 private:
  bool Named(const Token& name, const Token& value);
  bool Positional(const std::vector<const Token*>& values);
  bool UnquotedText(const Token& token, size_t nextParam, bool anyText, bool last) const;
  bool Placement(const std::vector<Token>& tokens, size_t& at, Entry& entry);
  bool Complete(Entry& entry);
  bool SetParam(size_t i, const Token& token);
  bool SetText(size_t i, const Token& token);
  bool Fail(std::string message);

  const format::OpcodeInfo& info_;
  int line_;
  Diagnostics& diagnostics_;
  std::vector<std::optional<ParamValue>> params_;
  std::vector<std::optional<std::string>> texts_;
  std::optional<int64_t> declaredLines_;
};

}  // namespace mkinst
