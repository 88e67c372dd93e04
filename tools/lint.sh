#!/usr/bin/env bash
# The project's one lint script: formatting of every C++ file we own, and
# the house rules a compiler does not check. It changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h')

if command -v clang-format >/dev/null; then
  report=$(mktemp)
  if ! clang-format --dry-run --Werror "${sources[@]}" 2>"$report"; then
    echo "lint: files not formatted as .clang-format says (run: clang-format -i FILE):" >&2
    grep -o '^[^:]*\.\(cpp\|h\)' "$report" | sort -u | sed 's/^/  /' >&2
    status=1
  fi
  rm -f "$report"
fi

# Wide text on the handheld is UTF-16: wchar_t is 32 bits here.
if grep -nE '\bwchar_t\b|(^|[^A-Za-z0-9_])L"' "${sources[@]}"; then
  echo "lint: use char16_t and u\"...\" for wide text" >&2
  status=1
fi

exit $status
