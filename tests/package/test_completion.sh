#!/usr/bin/env bash
# Every command and global option that dravo-cli --help lists is completed.
#   test_completion.sh DRAVO_CLI COMPLETION_FILE
set -euo pipefail
cli=$1 completion=$2
# The English help: its headings are what the lines below look for.
help=$("$cli" --lang en --help)
missing=0
words() { sed -n "s/^ *local $1=\"\\(.*\\)\"/\\1/p" "$completion"; }
commands=" $(words commands) "
global=" $(words global) "
# Commands: the indented first words after "Commands:".
for c in $(printf '%s\n' "$help" | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p'); do
  [[ $commands == *" $c "* ]] || { echo "FAIL: command '$c' is not completed"; missing=1; }
done
# Global options: every long option in the Options section.
for o in $(printf '%s\n' "$help" | sed -n '/^Options:/,/^$/p' | grep -o -- '--[a-z][a-z0-9-]*'); do
  [[ $global == *" $o "* ]] || { echo "FAIL: option '$o' is not completed"; missing=1; }
done
# The completion file must at least be valid bash.
bash -n "$completion" || { echo "FAIL: $completion is not valid bash"; missing=1; }
[ $missing = 0 ] && echo "completion: every command and global option of dravo-cli --help"
exit $missing
