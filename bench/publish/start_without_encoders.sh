#!/usr/bin/env bash
# The programs' start with the encoders in their module (loaded only by an
# export) against the same programs linked with the encoders' libraries:
# k360 --version, k360 info and k360 thumbnail of the bundled sample (the file
# manager runs the thumbnailer once per file), and the viewer up to its usage
# text on the offscreen platform (its libraries loaded and Qt's started).
# Prints each command's mean (hyperfine), the ratio new / old and the shared
# libraries each program maps (ldd).
#   bench/publish/start_without_encoders.sh OLD-BIN [build-dir]
# OLD-BIN holds k360 and kelvaro360 built with the encoders linked in, such as
# a copy of build/bin from a build of the commit before the module.
set -euo pipefail
old="$(cd "$1" && pwd)"
new="$(cd "${2:-build}/bin" && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
sample="$new/panorama.360"

for program in k360 kelvaro360; do
  echo "$program maps $(ldd "$old/$program" | wc -l) shared libraries before, $(ldd "$new/$program" | wc -l) now"
done

compare() { # name command-with-@BIN@
  local name=$1 command=$2
  hyperfine -N --warmup 5 --runs "${RUNS:-100}" --export-json "$dir/$name.json" \
    "${command//@BIN@/$old}" "${command//@BIN@/$new}" >&2
  python3 - "$dir/$name.json" "$name" <<'PY'
import json, sys
before, now = (r["mean"] for r in json.load(open(sys.argv[1]))["results"])
print(f"{sys.argv[2]}: before {before * 1000:.1f} ms, now {now * 1000:.1f} ms, ratio {now / before:.3f}")
PY
}

compare "k360 --version" "@BIN@/k360 --version"
compare "k360 info" "@BIN@/k360 info $sample"
compare "k360 thumbnail" "@BIN@/k360 thumbnail -s 128 $sample $dir/thumbnail.png"
compare "kelvaro360 --help" "env QT_QPA_PLATFORM=offscreen @BIN@/kelvaro360 --help"
