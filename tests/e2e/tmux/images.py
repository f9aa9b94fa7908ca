"""Writes a script image (18,140 bytes) for the tmux tests.

    images.py worked OUT   the worked example: "Hello" at column 10, row 5 in
                           white on blue, then ENTER (2 s pause, end) or ESC (end)
    images.py editor OUT   a line editor at column 5, row 3, width 20, initial
                           text ABCDEF; the result shown at column 5, row 6;
                           then ENTER or ESC ends
    images.py fault OUT    a pause whose parameter lies behind the pool: the
                           range fault, run-time error 201
    images.py fatal OUT    "Hello", then a check for DOS 9.0 whose dialog only
                           ESC answers, and the fatal exit
"""
import sys


def build(instructions, params, texts):
    """instructions: (opcode, param offset, text line) in order."""
    image = bytearray([34]) + bytes([0x41] * 34)   # header: length byte, 34 characters
    image += bytes([0x00, 0xFF, 0xFE, 0xFD, 0x00])  # marker
    table = bytearray()
    for opcode, operand, text in instructions:
        table += bytes([opcode, operand // 250, operand % 250, text])
    image += table + b"\xff" * (940 - len(table))
    image += bytes(params) + b"\xfd" * (960 - len(params))
    for line in texts + [b""] * (200 - len(texts)):
        image += bytes([80]) + line + b"\xfe" * (80 - len(line))
    assert len(image) == 18140
    return image


def worked():
    # The bytes of the worked example, offset for offset.
    return build(
        [(56, 0, 0), (61, 0, 0), (62, 4, 0), (79, 8, 0), (58, 11, 0), (199, 0, 0)],
        [10, 5, 15, 1, 13, 27, 0, 0, 27, 0, 20, 2],
        [b"Hello"])


def editor():
    return build(
        [(56, 0, 0), (92, 0, 0), (61, 5, 1), (62, 9, 0), (199, 0, 0)],
        [5, 3, 20, 15, 1,   # 92: column, row, width, white on blue
         5, 6, 14, 0,       # 61: column, row, yellow on black
         13, 27, 0, 0],     # 62: ENTER or ESC
        [b"ABCDEF", b"$INPUTRESULT"])


def fault():
    return build([(58, 960, 0), (199, 0, 0)], [], [])


def fatal():
    return build([(61, 0, 0), (82, 4, 0), (199, 0, 0)], [10, 5, 15, 1, 9, 0], [b"Hello"])


if __name__ == "__main__":
    kinds = {"worked": worked, "editor": editor, "fault": fault, "fatal": fatal}
    with open(sys.argv[2], "wb") as out:
        out.write(kinds[sys.argv[1]]())
