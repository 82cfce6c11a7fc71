#!/usr/bin/env bash
# Lists every #include by which a folder of src/ reaches a folder above it in
# the link order (the platform at the bottom, the screens at the top); exits
# 1 when there is any. The order is the one beside the link line in
# CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/../src"
order=(platform shell world units rules events ai files gui ui)
rank() { local i; for i in "${!order[@]}"; do [[ ${order[$i]} == "$1" ]] && { echo "$i"; return; }; done; echo -1; }
bad=0
for dir in "${order[@]}"; do
  [[ -d $dir ]] || continue
  own=$(rank "$dir")
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$text")
    t=$(rank "$target")
    if (( t > own )); then
      echo "src/$file:$line: $dir includes the higher $target: $text"
      bad=1
    fi
  done < <(grep -rnE '^\s*#\s*include "[a-z_]+/' "$dir" || true)
done
exit $bad
