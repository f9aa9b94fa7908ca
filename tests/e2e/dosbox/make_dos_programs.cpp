// The DOS programs of the DOSBox tests, written from their machine code so
// that no assembler is needed: TAILFILE.COM writes its command tail, exactly
// as DOS handed it over (from the length byte at offset 80h of its segment
// prefix), to TAIL.TXT in the current directory, and ends.
// Usage: make_dos_programs DIR (writes DIR/TAILFILE.COM).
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_dos_programs DIR\n");
    return 2;
  }
  std::string program(kTailFileCode.begin(), kTailFileCode.end());
  program += kTailFileName;
  std::ofstream out(std::string(argv[1]) + "/TAILFILE.COM", std::ios::binary);
  out << program;
  return out.good() ? 0 : 1;
}
