#!/bin/sh
# Runs a command under a fresh Xvfb server of its own (a 1280 x 1024 true-colour screen).
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
