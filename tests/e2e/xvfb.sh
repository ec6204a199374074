#!/bin/sh
# Runs a command under a fresh Xvfb server of its own (a 1280 x 1024 true-colour
# screen, or KELVARO_XVFB_SCREEN, such as 1920x1080x24), and gives its exit
# status. The server picks a free display itself and says which once it takes
# connections (-displayfd), so any number of these may start at once.
set -u
screen="${KELVARO_XVFB_SCREEN:-1280x1024x24}"
dir=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-xvfb.XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 130' INT TERM

# The display number ends with a newline once the server is ready.
tries=0
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 600 ]; then
    echo "xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done

DISPLAY=":$(cat "$dir/display")" "$@"
