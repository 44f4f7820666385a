#!/usr/bin/env bash
# Every warning text of the code is in the man page's DIAGNOSTICS as the
# reader sees it: rendered, so a word that the formatter took for a macro
# and dropped (a line starting "No", say) is caught.
# Arguments: the source directory. Status 77 (skipped) without mandoc.
set -u
src=$1
command -v mandoc >/dev/null || { echo "mandoc is not installed: skipped"; exit 77; }
rendered=$(mandoc -T utf8 "$src/man/tarnquill.1" | col -b |
  sed -n '/^DIAGNOSTICS/,/^[A-Z][A-Z]*$/p' | tr -s ' \t\n' ' ')
# The string literals of each constant between "// Warnings" and "// End of
# the warnings", joined, with \" read as " and \\ as \.
texts=$(awk '
  /^\/\/ Warnings/ { on = 1 }
  /^\/\/ End of the warnings/ { on = 0 }
  on && /inline constexpr std::string_view/ { if (text != "") print text; text = "" }
  on && !/^ *\/\// { line = $0; while (match(line, /"([^"\\]|\\.)*"/)) {
         text = text substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH) } }
  END { if (text != "") print text }' "$src/src/messages.h" | sed 's/\\"/"/g; s/\\\\/\\/g')
missing=0 checked=0
while IFS= read -r text; do
  text=$(printf '%s' "$text" | tr -s ' ' ' ' | cut -c1-48 | sed 's/ *$//')
  [[ -z $text ]] && continue
  checked=$((checked + 1))
  if [[ $rendered != *"$text"* ]]; then
    echo "not in the man page's DIAGNOSTICS: $text"
    missing=$((missing + 1))
  fi
done <<<"$texts"
echo "man page: $checked warning texts checked, $missing missing"
[[ $checked -gt 20 && $missing -eq 0 ]]
