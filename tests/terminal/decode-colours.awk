# Reads `tmux capture-pane -p -e` and prints each cell's colour as a text
# attribute 0 to 15 in hex, '.' for a blank, '?' for a cell whose colour is
# none of the game's. The attributes are those of the game's palette (the VGA
# order, blue before red).
#
# With -v depth=... only the way the game must show its colours on such a
# terminal counts, and a cell (blank or not) not on the game's black shows
# as '!':
#   direct  exact RGB (38;2;R;G;B), black as RGB (1,0,0) or (0,0,0)
#   cube    the nearest of the 216 colours of the 256-colour cube (38;5;N)
#   ansi    ANSI colours 30-37 on 40, the bright attributes in bold
#   none    no colours: '1' for bold (a bright attribute), '0' for plain
# Without it, any of these is read (and 90-97 or 38;5;8-15 as bright).
BEGIN {
  split("0,0,0 0,0,170 0,170,0 0,170,170 170,0,0 170,0,170 170,85,0 170,170,170 " \
        "85,85,85 85,85,255 85,255,85 85,255,255 255,85,85 255,85,255 255,255,85 255,255,255",
        palette, " ")
  split("0 95 135 175 215 255", level, " ")
  for (a = 0; a < 16; a++) {
    split(palette[a + 1], rgb, ",")
    rgb_attribute[rgb[1] ";" rgb[2] ";" rgb[3]] = a
    # The nearest cube colour, over all 216 of them.
    best = -1
    for (r = 0; r < 6; r++) for (g = 0; g < 6; g++) for (b = 0; b < 6; b++) {
      d = (rgb[1] - level[r + 1]) ^ 2 + (rgb[2] - level[g + 1]) ^ 2 + (rgb[3] - level[b + 1]) ^ 2
      if (best < 0 || d < best) { best = d; nearest = 16 + 36 * r + 6 * g + b }
    }
    cube_attribute[nearest] = a
    if (a == 0) cube_black = nearest
  }
  rgb_attribute["1;0;0"] = 0
  ansi_to_vga[0] = 0; ansi_to_vga[1] = 4; ansi_to_vga[2] = 2; ansi_to_vga[3] = 6
  ansi_to_vga[4] = 1; ansi_to_vga[5] = 5; ansi_to_vga[6] = 3; ansi_to_vga[7] = 7
  esc = sprintf("%c", 27)
  # The colours carry on from line to line.
  reset()
}

# Each colour as a kind ("" for the terminal's default, "ansi" 0-7, "bright"
# 8-15, "index" of 256, "rgb") and a value.
function reset() { fg_kind = ""; fg = ""; bg_kind = ""; bg = ""; bold = 0 }

function apply(params,    count, p, i, code) {
  if (params == "") { reset(); return }
  count = split(params, p, ";")
  for (i = 1; i <= count; i++) {
    code = p[i] + 0
    if (code == 0) reset()
    else if (code == 1) bold = 1
    else if (code == 22) bold = 0
    else if (code >= 30 && code <= 37) { fg_kind = "ansi"; fg = code - 30 }
    else if (code == 39) { fg_kind = ""; fg = "" }
    else if (code >= 90 && code <= 97) { fg_kind = "bright"; fg = code - 90 + 8 }
    else if (code == 38 && p[i + 1] == 5) { fg_kind = "index"; fg = p[i + 2] + 0; i += 2 }
    else if (code == 38 && p[i + 1] == 2) {
      fg_kind = "rgb"; fg = (p[i + 2] + 0) ";" (p[i + 3] + 0) ";" (p[i + 4] + 0); i += 4
    }
    else if (code >= 40 && code <= 47) { bg_kind = "ansi"; bg = code - 40 }
    else if (code == 49) { bg_kind = ""; bg = "" }
    else if (code >= 100 && code <= 107) { bg_kind = "bright"; bg = code - 100 + 8 }
    else if (code == 48 && p[i + 1] == 5) { bg_kind = "index"; bg = p[i + 2] + 0; i += 2 }
    else if (code == 48 && p[i + 1] == 2) {
      bg_kind = "rgb"; bg = (p[i + 2] + 0) ";" (p[i + 3] + 0) ";" (p[i + 4] + 0); i += 4
    }
  }
}

function on_black() {
  if (depth == "direct") return bg_kind == "rgb" && (bg == "1;0;0" || bg == "0;0;0")
  if (depth == "cube") return bg_kind == "index" && bg == cube_black
  if (depth == "ansi") return bg_kind == "ansi" && bg == 0
  if (depth == "none") return bg_kind == ""
  return 1
}

function attribute() {
  if (depth == "direct") return (fg_kind == "rgb" && !bold && (fg in rgb_attribute)) ? \
    sprintf("%x", rgb_attribute[fg]) : "?"
  if (depth == "cube") return (fg_kind == "index" && !bold && (fg in cube_attribute)) ? \
    sprintf("%x", cube_attribute[fg]) : "?"
  if (depth == "ansi") return fg_kind == "ansi" ? sprintf("%x", ansi_to_vga[fg] + 8 * bold) : "?"
  if (depth == "none") return fg_kind == "" ? bold "" : "?"
  if (fg_kind == "rgb") return (fg in rgb_attribute) ? sprintf("%x", rgb_attribute[fg]) : "?"
  if (fg_kind == "index" && (fg in cube_attribute)) return sprintf("%x", cube_attribute[fg])
  if ((fg_kind == "index" && fg < 16) || fg_kind == "ansi" || fg_kind == "bright")
    return sprintf("%x", ansi_to_vga[fg % 8] + ((fg >= 8 || bold) ? 8 : 0))
  return "?"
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
    if (!on_black()) out = out "!"
    else out = out ((c == " ") ? "." : attribute())
    line = substr(line, 2)
  }
  print out
}
