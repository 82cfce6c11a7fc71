#!/usr/bin/env bash
# Lists every #include by which a folder of src/ reaches a folder above it in
# the link order (the platform at the bottom, the screens at the top); exits
# 1 when there is any. The order is the one beside the link line in
# CMakeLists.txt. The rules folders also include no SDL header themselves:
# they build and run without a window.
set -euo pipefail
cd "$(dirname "$0")/../src"
status=0
order="platform shell world units rules events ai files gui ui"
{ grep -rsnE '^\s*#\s*include "[a-z_]+/' $order || true; } | awk -v order="$order" '
  BEGIN { n = split(order, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
  {
    split($0, where, ":"); file = where[1]; line = where[2]
    text = substr($0, length(file) + length(line) + 3)
    split(file, parts, "/"); own = parts[1]
    target = text; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
    if ((target in rank) && rank[target] > rank[own]) {
      printf "src/%s:%s: %s includes the higher %s: %s\n", file, line, own, target, text
      bad = 1
    }
  }
  END { exit bad }' || status=1
rules="world units rules events ai files"
if grep -rsnE '^\s*#\s*include\s*[<"]SDL' $rules; then
  echo "a rules folder includes SDL; reach the screen through the platform layer or cGameScreens"
  status=1
fi
exit $status
