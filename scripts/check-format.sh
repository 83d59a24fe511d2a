#!/usr/bin/env bash
# Fails when a C++ file differs from what the project's .clang-format makes
# of it. With a git revision, only the files changed since it are checked;
# without one, every tracked file is.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$1" -- '*.cpp' '*.h')
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format: no C++ file to check"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format --dry-run --Werror 2>"$report"; then
  grep -E '^[^ ].*(warning|error):' "$report" | sed 's/:[0-9]*:[0-9]*: .*/: not formatted (run clang-format -i)/' | sort -u
  exit 1
fi
echo "format: ${#files[@]} files as clang-format makes them"
