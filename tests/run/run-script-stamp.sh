#!/usr/bin/env bash
# scripts/run starts the built program at once while the sources are as they
# were at its last build, and builds again once they changed. The build dir
# here holds a stand-in program and a cmake that only says it was called.
set -euo pipefail
ROOT="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/tools/run" "$work/bin"
printf '#!/bin/sh\necho "program ran: $*"\n' > "$work/build/tools/run/kelpa_run"
printf '#!/bin/sh\necho "cmake called" >&2\nexit 3\n' > "$work/bin/cmake"
printf '#!/bin/sh\necho "install ok installed"\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get called" >&2\nexit 4\n' > "$work/bin/apt-get"
chmod +x "$work/build/tools/run/kelpa_run" "$work/bin/"*
export KELPA_RUN_BUILD_DIR="$work/build" PATH="$work/bin:$PATH"

"$ROOT/scripts/sources-state" > "$work/build/.kelpa-run-sources"
out="$("$ROOT/scripts/run" --repl 2>&1)"
[ "$out" = "program ran: --repl" ] || { echo "FAILED: unchanged sources: $out"; exit 1; }

echo "older state" > "$work/build/.kelpa-run-sources"
if out="$("$ROOT/scripts/run" --repl 2>&1)"; then echo "FAILED: changed sources ran: $out"; exit 1; fi
case "$out" in *"cmake called"*) ;; *) echo "FAILED: changed sources did not build: $out"; exit 1 ;; esac

out="$(KELPA_RUN_BUILD_DIR="$work/none" "$ROOT/scripts/run" --window --help 2>&1)"
case "$out" in *"scripts/run --fresh"*) ;; *) echo "FAILED: --help: $out"; exit 1 ;; esac
[ ! -e "$work/none" ] || { echo "FAILED: --help made a build dir"; exit 1; }
echo "the run command builds only when the sources changed"
