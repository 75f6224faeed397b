#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/. Run from the repository root.

The text-grid seeds are encoded the way FuzzedDataProvider reads them: the
numbers (operation, positions, lengths, colours) are taken one by one from the
end of the input, the printed texts from its front.
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    os.makedirs(os.path.join(ROOT, target), exist_ok=True)
    with open(os.path.join(ROOT, target, name), "wb") as seed:
        seed.write(data)


# NumberToText: four bytes per float, little-endian.
def floats(*values):
    return b"".join(struct.pack("<f", v) for v in values)


write("number_to_text", "examples",
      floats(132, 46.5, -3, 0.5, -0.5, 1234567, 1e7, 12345678, 1e-8, 1e-7, 0.0, -0.0))
write("number_to_text", "ties", floats(12345675, 1234567.5, 16777215, 9999999.5, 0.125, 99999995))
write("number_to_text", "extremes",
      struct.pack("<IIIIIII", 0x00000001, 0x007FFFFF, 0x00800000, 0x7F7FFFFF,
                  0x7F800000, 0xFF800000, 0x7FC00000))
write("number_to_text", "boundaries", floats(999999.94, 9999999, 10000001, 0.1, 1e-9, 123.456))


# TextGrid: a list of operations, encoded for FuzzedDataProvider.
class GridSeed:
    OPS = {"move": 0, "move_anywhere": 1, "print": 2, "endline": 4, "zone": 5,
           "clear": 6, "color": 7}

    def __init__(self):
        self.front = b""
        self.back = b""  # in the order the numbers are consumed

    def op(self, name):
        self.back += bytes([self.OPS[name]])
        return self

    def move(self, row, column):
        self.op("move")
        self.back += bytes([row - 1, column - 1])
        return self

    def print(self, text):
        self.op("print")
        self.back += struct.pack(">H", len(text))
        self.front += text
        return self

    def color(self, attribute):
        self.op("color")
        self.back += bytes([attribute])
        return self

    def data(self):
        return self.front + self.back[::-1]


write("text_grid", "bottom-row-and-scroll",
      GridSeed().move(30, 1).print(b"row thirty stays").move(29, 70).print(b"x" * 30)
      .op("endline").op("endline").print(b"after the scroll").data())
write("text_grid", "zones",
      GridSeed().move(1, 1).op("zone").move(2, 14).op("zone").move(3, 15).op("zone")
      .move(4, 56).op("zone").move(5, 57).op("zone").move(6, 58).op("zone").move(7, 80)
      .op("zone").data())
write("text_grid", "wrap-on-row-30",
      GridSeed().color(2).move(30, 75).print(b"0123456789").move(30, 1)
      .print(b"y" * 200).data())
write("text_grid", "colours-and-clear",
      GridSeed().color(6).print(b"brown").op("endline").color(15).print(b"\x00\xff\t\n")
      .op("clear").print(b"A" * 81).data())
fill = GridSeed()
for line in range(31):
    fill.print(b"line %d" % line).op("endline")
write("text_grid", "scroll-many", fill.data())

# The random file: one number 0 to 16777215 per line, after a first byte that
# picks the size of the pieces the reader is handed (its value % 32, plus 1).
for name, text in {
    "small": b"0\n1\n2\n",
    "largest": b"16777215\n",
    "too-large": b"16777216\n",
    "blanks-and-cr": b"5 \t\r\n6\r\n7",
    "leading-zeros": b"0000000016777215\n",
    "empty-line": b"1\n\n2\n",
    "negative": b"-1\n",
    "letters": b"12a\n",
    "long-bad-line": b"5\n" + b"x" * 40 + b"\n6\n",
    "zeros-then-digit": b"0" * 100 + b"7\n",
}.items():
    for piece in (1, 7, 32):
        write("random_file", "%s-%d" % (name, piece), bytes([piece - 1]) + text)


# The viewer's keys: three bytes of start, then one byte a key (its index in
# the fuzzer's table of keys, and for a digit its value times 17 added).
def keys(*names):
    table = ["play", "faster", "slower", "right", "left", "next", "previous", "first",
             "last", "goto", "digit", "enter", "backspace", "escape", "quit", "keys", "other"]
    data = b""
    for name in names:
        if isinstance(name, int):
            data += bytes([table.index("digit") + 17 * name])
        else:
            data += bytes([table.index(name)])
    return data


write("viewer_keys", "steps", bytes([0, 0, 0]) + keys("right", "right", "left", "next", "previous"))
write("viewer_keys", "goto", bytes([10, 0, 0]) + keys("goto", 0, 0, 2, 9, 9, "enter", "goto", 1,
                                                      "backspace", 5, "enter"))
write("viewer_keys", "card", bytes([5, 0, 2]) + keys("other", "keys", "keys", "last", "keys", "quit"))
write("viewer_keys", "channel", bytes([40, 60, 1]) + keys("next", "last", "keys", "other", "first"))
write("viewer_keys", "speeds", bytes([0, 0, 4]) + keys("faster", "faster", "slower", "play", "quit",
                                                       "play", "last", "first"))
