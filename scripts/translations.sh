#!/usr/bin/env bash
# The English catalogs, one per layer: translations/<layer>_en.ts from src/<layer>.
#   scripts/translations.sh          brings every catalog up to date with the sources
#                                    (new texts come in unfinished; translate them and
#                                    drop type="unfinished")
#   scripts/translations.sh --check  fails when a catalog is behind its sources or a
#                                    text has no finished English translation
# LUPDATE may name the lupdate program (default: Qt 6's).
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
layers=(model link store startup app record ui wizard cli sim demo configurator)

update() { # update LAYER TS
  "$LUPDATE" -silent -no-obsolete -locations none -source-language ru_RU -target-language en \
    -extensions cpp,h "src/$1" -ts "$2" >/dev/null
}

if [ "${1:-}" != "--check" ]; then
  # Texts that moved to another layer keep the English they had.
  old=$(mktemp -d)
  trap 'rm -rf "$old"' EXIT
  cp translations/*_en.ts "$old/"
  for l in "${layers[@]}"; do
    [ -f "translations/${l}_en.ts" ] || printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="en" sourcelanguage="ru_RU">\n</TS>\n' >"translations/${l}_en.ts"
    update "$l" "translations/${l}_en.ts"
  done
  if command -v python3 >/dev/null; then
    scripts/carry-translations.py "$old" translations/*_en.ts
    # Once more, so that each catalog is in lupdate's own layout again.
    for l in "${layers[@]}"; do update "$l" "translations/${l}_en.ts"; done
  fi
  exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for l in "${layers[@]}"; do
  ts="translations/${l}_en.ts"
  if [ ! -f "$ts" ]; then
    echo "FAIL: $ts is missing" >&2; failed=1; continue
  fi
  cp "$ts" "$tmp/${l}_en.ts"
  update "$l" "$tmp/${l}_en.ts"
  if ! cmp -s "$ts" "$tmp/${l}_en.ts"; then
    echo "FAIL: $ts is behind src/$l (run scripts/translations.sh):" >&2
    diff "$ts" "$tmp/${l}_en.ts" | head -40 >&2 || true
    failed=1
  fi
  # Every text needs a finished English translation.
  if grep -n -B3 'type="unfinished"' "$tmp/${l}_en.ts" | grep '<source>' >&2; then
    echo "FAIL: $ts has texts without a finished English translation (above)" >&2
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "translations: every catalog is current and finished"
