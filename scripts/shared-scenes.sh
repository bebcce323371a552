#!/usr/bin/env bash
# Prints the folder of the team's shared Maya scenes the tests read: MVK_SHARED_SCENES_DIR when
# set, else ../shared/scenes beside the repository, else beside the main checkout when this is a
# git worktree (as the build's default finds it). The folder need not exist: the tests that need
# it then skip.
#   bash scripts/shared-scenes.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${MVK_SHARED_SCENES_DIR:-}" ]; then
  echo "$MVK_SHARED_SCENES_DIR"
  exit 0
fi
folder=$root/../shared/scenes
if [ ! -e "$folder" ]; then
  common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  [ -n "$common" ] && folder=$(dirname "$common")/../shared/scenes
fi
echo "$folder"
