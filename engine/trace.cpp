/*
 * Builds a trace line in pieces: TraceDecoded starts it, TraceText appends fetched texts, and
 * TraceStep::Finish appends what the handler changed. A TraceStep must be constructed before the
 * handler runs, since it copies the variables that Finish compares against. That copy and the last
 * decoded offset are shared globals, so steps must not nest.
 */
#include "engine/trace.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/script.h"
#include "engine/variables.h"
#include "format/opcodes.h"
#include "format/variable_names.h"
#include "platform/platform.h"

namespace engine {
namespace {

int gDecodedAt = -1;  // offset of the instruction decoded last
ScriptVariables gBefore;

// Code page 437 as the host shows it, in double quotes.
std::string Quoted(std::string_view bytes) {
  std::string out = "\"";
  // The cast keeps bytes from 80h up from turning negative where char is signed.
  for (char c : bytes) platform::AppendUtf8(out, platform::Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out + "\"";
}

// The view points into the ScriptVariables passed in, so it must not outlive them.
struct Watched {
  std::string_view name;
  std::string_view (*value)(const ScriptVariables&);
};

// The variables a script sets (the others are read from DOS).
constexpr std::array<Watched, 6> kWatched = {{
    {format::kVariableNames[0], [](const ScriptVariables& v) { return v.ChoiceResult.view(); }},
    {format::kVariableNames[1], [](const ScriptVariables& v) { return v.InputResult.view(); }},
    {format::kVariableNames[2], [](const ScriptVariables& v) { return v.BootDrive.view(); }},
    {format::kVariableNames[6], [](const ScriptVariables& v) { return v.UserVar1.view(); }},
    {format::kVariableNames[7], [](const ScriptVariables& v) { return v.UserVar2.view(); }},
    {format::kVariableNames[8], [](const ScriptVariables& v) { return v.UserVar3.view(); }},
}};

}  // namespace

void TraceDecoded(int offset, uint8_t opcode) {
  if (!platform::TraceEnabled()) return;
  gDecodedAt = offset;
  std::string_view word = format::ScriptWord(opcode);
  char start[48];
  // A value without a script word is shown as a number: 255 at offset 40 gives "  40 .raw 255".
  if (word.empty())
    std::snprintf(start, sizeof start, "%4d .raw %u", offset, static_cast<unsigned>(opcode));
  else
    std::snprintf(start, sizeof start, "%4d %.*s", offset, static_cast<int>(word.size()), word.data());
  platform::TraceBegin(start);
}

void TraceText(const base::Text80& text) {
  if (!platform::TraceEnabled()) return;
  platform::TraceAppend(Quoted(text.view()));
}

TraceStep::TraceStep() : on_(platform::TraceEnabled()) {
  if (on_) gBefore = Vars();
}

void TraceStep::Finish() const {
  if (!on_) return;
  const ScriptVariables& now = Vars();
  // Setting a variable to the value it already had leaves no entry.
  for (const Watched& watched : kWatched)
    if (watched.value(now) != watched.value(gBefore))
      platform::TraceAppend(std::string(watched.name) + "=" + Quoted(watched.value(now)));
  int next = Interp().InstructionPointer;
  // The loop steps 4 bytes on from the pointer, so a pointer left at 36 is reported as "jump 40".
  // A block reader's items update gDecodedAt too, so ending on the closing instruction is no jump.
  if (next != gDecodedAt) platform::TraceAppend("jump " + std::to_string(next + 4));
}

}  // namespace engine
