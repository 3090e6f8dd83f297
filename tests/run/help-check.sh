#!/bin/sh
# scripts/run --help prints the run program's own help and builds nothing;
# each option of the usage has its line in the help, and every option the
# README's run command names is one of them.
#
#   help-check.sh KELPA_RUN SOURCE_DIR
set -eu
run=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$run" --help > "$work/program"
KELPA_RUN_BUILD_DIR="$work/build" "$src/scripts/run" --help > "$work/wrapper"
if ! cmp -s "$work/program" "$work/wrapper"; then
  echo "FAILED: scripts/run --help is not the program's help"
  diff "$work/program" "$work/wrapper" || true
  exit 1
fi
if [ -e "$work/build" ]; then
  echo "FAILED: scripts/run --help built the program"
  exit 1
fi
sed '/^$/q' "$work/program" | grep -o -- '--[a-z][a-z-]*' | sort -u > "$work/usage"
for option in $(cat "$work/usage"); do
  if ! grep -q -- "^  $option\b" "$work/program"; then
    echo "FAILED: the help does not say what $option does"
    exit 1
  fi
done
sed -n '/^Run command/,$p' "$src/README.md" | grep -o -- '--[a-z][a-z-]*' | sort -u > "$work/readme"
for option in $(cat "$work/readme"); do
  if ! grep -q -- "^  $option\b" "$work/program"; then
    echo "FAILED: the README names $option, which the help does not list"
    exit 1
  fi
done
echo "scripts/run --help is the program's help: $(wc -l < "$work/usage") options, the README's $(wc -l < "$work/readme") among them"
