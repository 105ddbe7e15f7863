# The output folder of scripts/demo and scripts/upload-demo (sourced by both).

# The folder given (or the default) as an absolute path, a relative one
# taken from the directory the command was started in.
#   demo_output_path START GIVEN DEFAULT
demo_output_path() {
  local out=${2:-$3}
  case "$out" in /*) ;; *) out="$1/$out" ;; esac
  realpath -m "$out"
}

# Clears the folder for a new run, but only when it is empty or one that an
# earlier demo run made (it holds the mark .sxtrack-demo): anything else is
# left alone and the command ends.
#   demo_prepare_output NAME FOLDER
demo_prepare_output() {
  local name=$1 out=$2 stamp=.sxtrack-demo
  if [ -e "$out" ] && [ ! -d "$out" ]; then
    echo "$name: $out exists and is no folder" >&2
    exit 1
  fi
  mkdir -p "$out"
  if [ -n "$(ls -A "$out")" ]; then
    if [ ! -e "$out/$stamp" ]; then
      echo "$name: $out holds files that no demo run wrote; give an empty or new folder" >&2
      exit 1
    fi
    echo "      clearing the previous run's results in $out"
    find "$out" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
  fi
  touch "$out/$stamp"
}
