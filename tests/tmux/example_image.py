"""Writes the worked example script image (18,140 bytes) to the file named."""
import sys

image = bytearray([34]) + bytes([0x41] * 34)         # header: length byte, 34 characters
image += bytes([0x00, 0xFF, 0xFE, 0xFD, 0x00])        # marker
instructions = bytes.fromhex(
    "38000000"  # 56: close all windows, clear the screen
    "3D000000"  # 61: parameters from offset 0, text from line 0
    "3E000400"  # 62: parameters from offset 4
    "4F000800"  # 79: parameters from offset 8
    "3A000B00"  # 58: parameter from offset 11
    "C7000000"  # 199: end
)
image += instructions + b"\xff" * (940 - len(instructions))
params = bytes.fromhex("0A050F01" "0D1B0000" "1B0014" "02")
image += params + b"\xfd" * (960 - len(params))
image += bytes([80]) + b"Hello" + b"\xfe" * 75
image += (bytes([80]) + b"\xfe" * 80) * 199
assert len(image) == 18140
with open(sys.argv[1], "wb") as out:
    out.write(image)
