#!/usr/bin/env bash
# plot.py over a short run of the balance lab: the four charts are PNG files, and the report's tables
# name the strategies. Usage: plot_check.sh BALANCE_BINARY PYTHON
set -euo pipefail
tool=$1
python=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/delvora_plot_XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" --strategy tap8+buy+craft,tap3+buy+craft0 --minutes 30 --out "$work/run" >/dev/null
"$python" "$here/tools/balance/plot.py" "$work/run" --out "$work/charts" >/dev/null
for chart in rocks coins diamonds power; do
  file="$work/charts/$chart.png"
  # A PNG starts with its eight-byte signature; a chart of any use is more than a few kilobytes.
  if [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "$chart.png is not a PNG"; exit 1
  fi
  if [ "$(stat -c %s "$file")" -lt 10000 ]; then echo "$chart.png is nearly empty"; exit 1; fi
done
tables=$("$python" "$here/tools/balance/plot.py" --tables "$work/run")
grep -q '^| tap8+buy+craft | ' <<<"$tables" || { echo "the trophy table lacks tap8+buy+craft"; exit 1; }
grep -q '^#### tap3+buy+craft0: ' <<<"$tables" || { echo "the walls lack tap3+buy+craft0"; exit 1; }
echo "plot check passed"
