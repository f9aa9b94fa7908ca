// The DOSBox launcher (see the header's contract): its machine code as a
// table of instructions, each with the data address it refers to, laid out
// at DOS's .COM load offset 100h, the data behind the code and its own
// stack behind the data.
// A program start is rare next to the installation's own work, so the
// functions here are marked cold: the compiler makes them small, and the
// release engine stays small enough for an installation disk.
#include "platform/dos/dosbox_launcher.h"

#include <array>
#include <vector>

namespace platform {
namespace {

constexpr uint16_t kLoadOffset = 0x100;
constexpr uint16_t kStackBytes = 512;

// What a word of an instruction refers to: an address of the data, or a
// value made from the layout.
enum class Ref : uint8_t {
  kNone,
  kStackTop,
  kKeepParagraphs,  // the program's memory from its segment prefix on, in 16-byte paragraphs
  kDirectory,
  kProgram,
  kParameterBlock,
  kTailSegment,     // the segment words of the parameter block's three pointers
  kFcb1Segment,
  kFcb2Segment,
  kResult,
  kReportName,
  kDrive,           // a byte: the drive to select
  kToReturn,        // a byte: the short jump to the report routine's return
  kToReport,        // a word: the near call of the report routine
};

struct Instruction {
  std::array<uint8_t, 3> bytes;
  uint8_t size;
  Ref ref;  // a word (a byte for kDrive and kToDone) behind the bytes
};

// Registers and flags as DOS leaves them after a call are not relied on:
// after the load and execute, the stack and the segment registers are set
// again from CS, as DOS 2 would have left nothing of them.
constexpr Instruction kCode[] = {
    {{0xBC}, 1, Ref::kStackTop},              // mov sp, stack top
    {{0xBB}, 1, Ref::kKeepParagraphs},        // mov bx, paragraphs to keep
    {{0xB4, 0x4A}, 2, Ref::kNone},            // mov ah, 4Ah      ; DOS: resize memory block (ES = PSP)
    {{0xCD, 0x21}, 2, Ref::kNone},            // int 21h
    {{0xB2}, 1, Ref::kDrive},                 // mov dl, drive
    {{0xB4, 0x0E}, 2, Ref::kNone},            // mov ah, 0Eh      ; DOS: select disk
    {{0xCD, 0x21}, 2, Ref::kNone},            // int 21h
    {{0xBA}, 1, Ref::kDirectory},             // mov dx, directory
    {{0xB4, 0x3B}, 2, Ref::kNone},            // mov ah, 3Bh      ; DOS: change directory
    {{0xCD, 0x21}, 2, Ref::kNone},            // int 21h
    {{0xE8}, 1, Ref::kToReport},              // call report      ; FFFFh: the program is being started
    {{0x8C, 0x0E}, 2, Ref::kTailSegment},     // mov [tail segment], cs
    {{0x8C, 0x0E}, 2, Ref::kFcb1Segment},     // mov [fcb1 segment], cs
    {{0x8C, 0x0E}, 2, Ref::kFcb2Segment},     // mov [fcb2 segment], cs
    {{0xBA}, 1, Ref::kProgram},               // mov dx, program path
    {{0xBB}, 1, Ref::kParameterBlock},        // mov bx, parameter block (ES = CS)
    {{0xB8, 0x00, 0x4B}, 3, Ref::kNone},      // mov ax, 4B00h    ; DOS: load and execute
    {{0xCD, 0x21}, 2, Ref::kNone},            // int 21h
    {{0x72, 0x02}, 2, Ref::kNone},            // jc +2            ; AX holds the error
    {{0x31, 0xC0}, 2, Ref::kNone},            // xor ax, ax       ; started and ended: 0
    {{0x8C, 0xCB}, 2, Ref::kNone},            // mov bx, cs
    {{0x8E, 0xD3}, 2, Ref::kNone},            // mov ss, bx
    {{0xBC}, 1, Ref::kStackTop},              // mov sp, stack top
    {{0x8E, 0xDB}, 2, Ref::kNone},            // mov ds, bx
    {{0x8E, 0xC3}, 2, Ref::kNone},            // mov es, bx
    {{0xA3}, 1, Ref::kResult},                // mov [result], ax
    {{0xE8}, 1, Ref::kToReport},              // call report
    {{0xB8, 0x00, 0x4C}, 3, Ref::kNone},      // mov ax, 4C00h    ; DOS: end the program
    {{0xCD, 0x21}, 2, Ref::kNone},            // int 21h
    {{0xBA}, 1, Ref::kReportName},            // report: mov dx, report name
    {{0x31, 0xC9}, 2, Ref::kNone},            // xor cx, cx       ; normal attributes
    {{0xB4, 0x3C}, 2, Ref::kNone},            // mov ah, 3Ch      ; DOS: create file (emptied when there)
    {{0xCD, 0x21}, 2, Ref::kNone},            // int 21h
    {{0x72}, 1, Ref::kToReturn},              // jc return
    {{0x89, 0xC3}, 2, Ref::kNone},            // mov bx, ax       ; the handle
    {{0xBA}, 1, Ref::kResult},                // mov dx, result
    {{0xB9, 0x02, 0x00}, 3, Ref::kNone},      // mov cx, 2
    {{0xB4, 0x40}, 2, Ref::kNone},            // mov ah, 40h      ; DOS: write
    {{0xCD, 0x21}, 2, Ref::kNone},            // int 21h
    {{0xB4, 0x3E}, 2, Ref::kNone},            // mov ah, 3Eh      ; DOS: close
    {{0xCD, 0x21}, 2, Ref::kNone},            // int 21h
    {{0xC3}, 1, Ref::kNone},                  // return: ret
};
constexpr size_t kReportIndex = std::size(kCode) - 13;
constexpr size_t kReturnIndex = std::size(kCode) - 1;
static_assert(kCode[kReportIndex].ref == Ref::kReportName && kCode[kReturnIndex].bytes[0] == 0xC3,
              "the report routine and its return are where the jumps go");

constexpr size_t RefSize(Ref ref) {
  if (ref == Ref::kNone) return 0;
  return ref == Ref::kDrive || ref == Ref::kToReturn ? 1 : 2;
}

constexpr size_t CodeBytes(size_t upTo) {
  size_t total = 0;
  for (size_t i = 0; i < upTo; ++i) total += kCode[i].size + RefSize(kCode[i].ref);
  return total;
}

// The data behind the code, and where each piece lies.
struct Layout {
  std::string data;
  uint16_t directory = 0, program = 0, parameterBlock = 0, result = 0, reportName = 0, stackTop = 0,
           keepParagraphs = 0;
};

uint16_t Here(const Layout& layout) {
  return static_cast<uint16_t>(kLoadOffset + CodeBytes(std::size(kCode)) + layout.data.size());
}

void PutWord(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

uint16_t PutText(Layout& layout, std::string_view text) {
  const uint16_t at = Here(layout);
  layout.data += text;
  layout.data += '\0';
  return at;
}

// The parameter block of load and execute: the environment (0: the
// launcher's own), then the command tail and the two file control blocks
// of the launcher's own segment prefix, each as offset and segment (the
// segments are stored by the code, which alone knows CS).
[[gnu::cold]] Layout LayOut(const LauncherCall& call) {
  Layout layout;
  layout.directory = PutText(layout, call.directory);
  layout.program = PutText(layout, call.programPath);
  layout.reportName = PutText(layout, call.reportPath);
  const std::string tail = call.commandTail.substr(0, kCommandTailLimit);
  const uint16_t tailAt = Here(layout);
  layout.data += static_cast<char>(tail.size());
  layout.data += tail;
  layout.data += '\r';
  if (Here(layout) % 2 != 0) layout.data += '\0';  // the words below, and the stack, on even addresses
  layout.parameterBlock = Here(layout);
  for (uint16_t word : {uint16_t{0}, tailAt, uint16_t{0}, uint16_t{0x5C}, uint16_t{0}, uint16_t{0x6C}, uint16_t{0}})
    PutWord(layout.data, word);
  layout.result = Here(layout);
  PutWord(layout.data, kLauncherStarting);
  layout.stackTop = static_cast<uint16_t>(Here(layout) + kStackBytes);
  layout.keepParagraphs = static_cast<uint16_t>((layout.stackTop + 15) / 16);
  return layout;
}

uint16_t WordFor(Ref ref, const Layout& layout) {
  switch (ref) {
    case Ref::kStackTop: return layout.stackTop;
    case Ref::kKeepParagraphs: return layout.keepParagraphs;
    case Ref::kDirectory: return layout.directory;
    case Ref::kProgram: return layout.program;
    case Ref::kParameterBlock: return layout.parameterBlock;
    case Ref::kTailSegment: return static_cast<uint16_t>(layout.parameterBlock + 4);
    case Ref::kFcb1Segment: return static_cast<uint16_t>(layout.parameterBlock + 8);
    case Ref::kFcb2Segment: return static_cast<uint16_t>(layout.parameterBlock + 12);
    case Ref::kResult: return layout.result;
    case Ref::kReportName: return layout.reportName;
    default: return 0;
  }
}

}  // namespace

[[gnu::cold]] std::string LauncherProgram(const LauncherCall& call) {
  const Layout layout = LayOut(call);
  std::string program;
  for (size_t i = 0; i < std::size(kCode); ++i) {
    const Instruction& instruction = kCode[i];
    program.append(reinterpret_cast<const char*>(instruction.bytes.data()), instruction.size);
    if (instruction.ref == Ref::kDrive) program += static_cast<char>(call.drive);
    else if (instruction.ref == Ref::kToReturn) program += static_cast<char>(CodeBytes(kReturnIndex) - CodeBytes(i + 1));
    else if (instruction.ref == Ref::kToReport)
      PutWord(program, static_cast<uint16_t>(CodeBytes(kReportIndex) - CodeBytes(i + 1)));
    else if (instruction.ref != Ref::kNone) PutWord(program, WordFor(instruction.ref, layout));
  }
  return program + layout.data;
}

int LauncherReport(std::string_view bytes) {
  if (bytes.size() != 2) return -1;
  return static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8);
}

}  // namespace platform
