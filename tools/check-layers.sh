#!/usr/bin/env bash
# Checks that the programs stand beside each other in the source tree, never on each other: the
# lobby and the word list tools include nothing of the game, the game nothing of the word list
# tools, and the replay viewer only the game's message library (docs/ARCHITECTURE.md).
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# refuse WHAT FOLDER ALLOWED FOLDERS...: the includes in FOLDERS of a header under FOLDER, other
# than those under ALLOWED (empty: none allowed), are printed under WHAT and fail the check.
refuse() {
  local what=$1 folder=$2 allowed=$3
  shift 3
  local hits
  hits=$(git grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$folder/" -- "$@" || true)
  if [ -n "$allowed" ]; then
    hits=$(printf '%s\n' "$hits" | grep -vE "#[[:space:]]*include[[:space:]]*\"$allowed/" || true)
  fi
  if [ -n "$hits" ]; then
    echo "$what:"
    printf '%s\n' "$hits"
    status=1
  fi
}

refuse "The lobby and the word list tools include the game" game "" lobby word_tools
refuse "The game includes the word list tools" word_tools "" game
refuse "The replay viewer includes more of the game than its message library" game game/message \
  replay_viewer
exit $status
