#!/bin/sh
# Runs the upload demo (PROGRAM MODE) in a private folder made for the run:
# sxtrack writes its log only where nobody but root or the running user can
# change the path, and the build tree may lie below another user's folder.
# The folder is removed after a run that passed or was skipped, and kept (its
# path printed) after one that failed.
set -u
dir=$(mktemp -d) || exit 1
"$1" "$2" "$dir/out"
rc=$?
if [ "$rc" -eq 0 ] || [ "$rc" -eq 77 ]; then
  rm -rf "$dir"
else
  echo "the demo's folder is kept: $dir" >&2
fi
exit "$rc"
