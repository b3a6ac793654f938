#!/usr/bin/env bash
# SDL stays behind the platform layer: no source outside platform/ includes an SDL
# header, except the platform's own tests and the benchmarks of its pieces.
set -euo pipefail
cd "$1"
found=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' \
          --include='*.h' --include='*.cpp' base services text pixels shell frontend game render resources tools tests bench |
        grep -vE '^(tests/platform|bench)/' || true)
if [ -n "$found" ]; then
  echo "SDL included outside platform/:" >&2
  echo "$found" >&2
  exit 1
fi
echo "no SDL include outside platform/"
