// The DOS programs of the DOSBox tests, written from their machine code so
// that no assembler is needed: TAILFILE.COM writes its command tail, exactly
// as DOS handed it over (from the length byte at offset 80h of its segment
// prefix), to TAIL.TXT in the current directory, and ends; LABEL.COM writes
// the volume label of C: as DOS finds it (13 bytes from the name field of
// the find's transfer area, a 0 after the name) to LABEL.TXT there.
// Usage: make_dos_programs DIR (writes DIR/TAILFILE.COM and DIR/LABEL.COM).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// DOS loads a .COM file at offset 100h of its segment.
constexpr std::array<uint8_t, 36> kTailFileCode = {
    0xBA, 0x24, 0x01,        // 0100  mov dx, 0124h    ; the file name below
    0x31, 0xC9,              // 0103  xor cx, cx       ; normal attributes
    0xB4, 0x3C,              // 0105  mov ah, 3Ch      ; DOS: create file
    0xCD, 0x21,              // 0107  int 21h
    0x72, 0x14,              // 0109  jc 011Fh         ; not created: just end
    0x89, 0xC3,              // 010B  mov bx, ax       ; the handle
    0x8A, 0x0E, 0x80, 0x00,  // 010D  mov cl, [0080h]  ; the tail's length
    0x30, 0xED,              // 0111  xor ch, ch
    0xBA, 0x81, 0x00,        // 0113  mov dx, 0081h    ; the tail's text
    0xB4, 0x40,              // 0116  mov ah, 40h      ; DOS: write
    0xCD, 0x21,              // 0118  int 21h
    0xB4, 0x3E,              // 011A  mov ah, 3Eh      ; DOS: close
    0xCD, 0x21,              // 011C  int 21h
    0x90,                    // 011E  nop
    0xB8, 0x00, 0x4C,        // 011F  mov ax, 4C00h    ; DOS: end with exit code 0
    0xCD, 0x21,              // 0122  int 21h
};
constexpr std::string_view kTailFileName{"TAIL.TXT\0", 9};
static_assert(kTailFileCode[1] + 0x100 * kTailFileCode[2] == 0x100 + kTailFileCode.size(), "the name follows the code");
static_assert(0x10B + kTailFileCode[10] == 0x11F, "the jump lands on the end");

constexpr std::array<uint8_t, 44> kLabelCode = {
    0xBA, 0x2C, 0x01,  // 0100  mov dx, 012Ch    ; the pattern below
    0xB9, 0x08, 0x00,  // 0103  mov cx, 0008h    ; the volume label
    0xB4, 0x4E,        // 0106  mov ah, 4Eh      ; DOS: find first
    0xCD, 0x21,        // 0108  int 21h
    0x72, 0x1B,        // 010A  jc 0127h         ; no label: just end
    0xBA, 0x33, 0x01,  // 010C  mov dx, 0133h    ; the file name below
    0x31, 0xC9,        // 010F  xor cx, cx
    0xB4, 0x3C,        // 0111  mov ah, 3Ch      ; DOS: create file
    0xCD, 0x21,        // 0113  int 21h
    0x72, 0x10,        // 0115  jc 0127h
    0x89, 0xC3,        // 0117  mov bx, ax
    0xBA, 0x9E, 0x00,  // 0119  mov dx, 009Eh    ; the name the find put in the transfer area at 80h
    0xB9, 0x0D, 0x00,  // 011C  mov cx, 13
    0xB4, 0x40,        // 011F  mov ah, 40h      ; DOS: write
    0xCD, 0x21,        // 0121  int 21h
    0xB4, 0x3E,        // 0123  mov ah, 3Eh      ; DOS: close
    0xCD, 0x21,        // 0125  int 21h
    0xB8, 0x00, 0x4C,  // 0127  mov ax, 4C00h
    0xCD, 0x21,        // 012A  int 21h
};
constexpr std::string_view kLabelData{"C:\\*.*\0LABEL.TXT\0", 17};
static_assert(kLabelCode[1] + 0x100 * kLabelCode[2] == 0x100 + kLabelCode.size(), "the pattern follows the code");
static_assert(kLabelCode[13] + 0x100 * kLabelCode[14] == 0x100 + kLabelCode.size() + 7, "the name follows the pattern");
static_assert(0x10C + kLabelCode[11] == 0x127 && 0x117 + kLabelCode[22] == 0x127, "the jumps land on the end");

bool Write(const std::string& directory, const std::string& name, std::string bytes) {
  std::ofstream out(directory + "/" + name, std::ios::binary);
  out << bytes;
  return out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_dos_programs DIR\n");
    return 2;
  }
  const std::string tailFile = std::string(kTailFileCode.begin(), kTailFileCode.end()) + std::string(kTailFileName);
  const std::string label = std::string(kLabelCode.begin(), kLabelCode.end()) + std::string(kLabelData);
  return Write(argv[1], "TAILFILE.COM", tailFile) && Write(argv[1], "LABEL.COM", label) ? 0 : 1;
}
