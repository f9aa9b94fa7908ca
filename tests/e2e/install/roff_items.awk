# The tagged items of a manual page, one line each: SECTION TAB PARENT TAB NAME.
# An item is a .TP paragraph; its name is the first word of its tag (each
# word of a comma-separated list, as in "help, --help, -h"). Items at the
# page's level have no parent; an item inside .RS/.RE takes the first name of
# the item it belongs to (an option under its command). Font escapes, \-
# and the quoting of the font macros are undone, so that names read as typed.
function plain(s) {
  gsub(/\\f[BIRP]/, "", s); gsub(/\\f\(../, "", s)
  gsub(/\\-/, "-", s); gsub(/\\&/, "", s); gsub(/\\e/, "\\", s)
  return s
}
# The arguments of a macro line, quotes taken off; joined with nothing
# between them for the alternating font macros (.BI, .BR ...), with a blank
# for .B, .I and the headings.
function macro_text(line,   macro, rest, n, i, c, quoted, started, word, out, sep) {
  macro = line; sub(/[ \t].*/, "", macro); rest = line; sub(/^[^ \t]*[ \t]*/, "", rest)
  n = 0; word = ""; quoted = 0; started = 0
  for (i = 1; i <= length(rest); i++) {
    c = substr(rest, i, 1)
    if (c == "\"") { quoted = !quoted; started = 1; continue }
    if (!quoted && (c == " " || c == "\t")) {
      if (started) { args[++n] = word; word = ""; started = 0 }
      continue
    }
    word = word c; started = 1
  }
  if (started) args[++n] = word
  sep = (macro ~ /^\.(B|I|SH|SS)$/) ? " " : ""
  out = ""
  for (i = 1; i <= n; i++) out = out (i > 1 ? sep : "") args[i]
  return out
}
/^\.SH/ { section = plain(macro_text($0)); depth = 0; next }
/^\.RS/ { depth++; next }
/^\.RE/ { depth--; next }
/^\.TP/ { tag = 1; next }
tag {
  tag = 0
  text = ($0 ~ /^\./) ? macro_text($0) : $0
  n = split(plain(text), words, /[ \t]+/)
  for (i = 1; i <= n; i++) {
    name = words[i]
    more = sub(/,$/, "", name)
    if (depth == 0) {
      if (i == 1) parent = name
      print section "\t\t" name
    } else {
      print section "\t" parent "\t" name
    }
    if (!more) break
  }
}
