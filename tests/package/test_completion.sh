#!/usr/bin/env bash
# Every command and global option that dravo-cli --help lists is completed,
# and set's field names are the ones its help lists.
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
# set's names: completing "set " (and "set Ra") with the program offers each
# field of its help as NAME=. bash-completion's helpers stand in as far as
# the completion uses them.
fields=$(printf '%s\n' "$("$cli" --lang en set --help)" | sed -n 's/.*fields: \([^;]*\);.*/\1/p')
[ -n "$fields" ] || { echo "FAIL: dravo-cli set --help names no fields"; missing=1; }
complete_set() { # complete_set WORD: what Tab offers after "dravo-cli set"
  bash -c '
    _init_completion() { words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; cur=${words[cword]}; prev=${words[cword-1]}; }
    compopt() { :; }
    complete() { :; }
    . "$1"
    COMP_WORDS=("$2" set "$3"); COMP_CWORD=2
    _dravo_cli
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$cli" "$1"
}
offered=$(complete_set "" | sort | tr '\n' ' ')
expected=$(for f in $fields; do echo "$f="; done | sort | tr '\n' ' ')
[ "$offered" = "$expected" ] || { echo "FAIL: set completes '$offered', its help names '$expected'"; missing=1; }
offered=$(complete_set Ra | sort | tr '\n' ' ')
expected=$(for f in $fields; do if [[ $f == Ra* ]]; then echo "$f="; fi; done | sort | tr '\n' ' ')
[ "$offered" = "$expected" ] || { echo "FAIL: set Ra completes '$offered', not '$expected'"; missing=1; }
# The completion file must at least be valid bash.
bash -n "$completion" || { echo "FAIL: $completion is not valid bash"; missing=1; }
[ $missing = 0 ] && echo "completion: every command and global option of dravo-cli --help, set's fields"
exit $missing
