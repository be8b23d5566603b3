#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, quietly: wine-run.sh PREFIX PROGRAM [ARGS...]
# The build uses it as its cross-compiling emulator (tests, the font and sample builders).
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
