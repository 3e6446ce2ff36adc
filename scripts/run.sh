#!/usr/bin/env bash
# Builds Quorvane and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
exec "$here/build/src/quorvane" "$@"
