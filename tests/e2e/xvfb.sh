#!/bin/sh
# Runs a command under a fresh Xvfb server of its own (a 1280 x 1024 true-colour
# screen, or KELVARO_XVFB_SCREEN, such as 1920x1080x24).
exec xvfb-run -a -s "-screen 0 ${KELVARO_XVFB_SCREEN:-1280x1024x24} -nolisten tcp" "$@"
