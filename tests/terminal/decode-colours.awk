# Reads `tmux capture-pane -p -e` and prints each cell's colour as a text
# attribute 0 to 15 in hex, '.' for a blank, '?' for a cell in the terminal's
# default colour. The colours come back in the VGA order of the attributes:
# a foreground 30-37 (or 0-7 of 256) is a base colour, 90-97 (or 8-15) or a
# base colour in bold is a bright one.
BEGIN {
  ansi_to_vga[0] = 0; ansi_to_vga[1] = 4; ansi_to_vga[2] = 2; ansi_to_vga[3] = 6
  ansi_to_vga[4] = 1; ansi_to_vga[5] = 5; ansi_to_vga[6] = 3; ansi_to_vga[7] = 7
  esc = sprintf("%c", 27)
  # The colours carry on from line to line.
  reset()
}

function reset() { fg = -1; bold = 0 }

function apply(params,    count, p, i, code) {
  if (params == "") { reset(); return }
  count = split(params, p, ";")
  for (i = 1; i <= count; i++) {
    code = p[i] + 0
    if (code == 0) reset()
    else if (code == 1) bold = 1
    else if (code == 22) bold = 0
    else if (code >= 30 && code <= 37) fg = code - 30
    else if (code == 39) fg = -1
    else if (code >= 90 && code <= 97) fg = code - 90 + 8
    else if (code == 38 && p[i + 1] == 5) { fg = p[i + 2] + 0; i += 2 }
    else if (code == 38 && p[i + 1] == 2) { fg = -2; i += 4 }
    else if (code == 48 && (p[i + 1] == 5)) i += 2
    else if (code == 48 && (p[i + 1] == 2)) i += 4
  }
}

function attribute(    base) {
  if (fg < 0 || fg > 15) return "?"
  base = fg % 8
  return sprintf("%x", ansi_to_vga[base] + ((fg >= 8 || bold) ? 8 : 0))
}

{
  line = $0
  out = ""
  while (length(line) > 0) {
    c = substr(line, 1, 1)
    if (c == esc && substr(line, 2, 1) == "[") {
      rest = substr(line, 3)
      end = match(rest, /[A-Za-z]/)
      if (substr(rest, end, 1) == "m") apply(substr(rest, 1, end - 1))
      line = substr(rest, end + 1)
      continue
    }
    out = out ((c == " ") ? "." : attribute())
    line = substr(line, 2)
  }
  print out
}
