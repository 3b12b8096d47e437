#!/usr/bin/env bash
# Sets up this machine (missing Debian packages), builds velmoric (the installable Release build, in
# build-release/), creates the demo database and writes the March 2024 hours report from it: demo.db ->
# report.xlsx, both in the repository's root, whatever folder it is run from. Each stage is one line, with
# the absolute path of what it wrote; the build's own output goes to build-release/build.log, or to the
# terminal with --verbose.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

verbose=0
for argument in "$@"; do
  case "$argument" in
    --verbose) verbose=1 ;;
    -h | --help)
      echo "usage: bash scripts/run-demo.sh [--verbose]   (--verbose: the build's output, not only its log)"
      exit 0
      ;;
    *)
      echo "run-demo: unknown option $argument (--verbose, --help)" >&2
      exit 2
      ;;
  esac
done

source scripts/packages.sh
source scripts/release-build.sh

stage_started=$SECONDS
say() { echo "run-demo: $*"; }
# Sets took to the time since the last stage ended.
took() {
  local seconds=$((SECONDS - stage_started))
  stage_started=$SECONDS
  if [ "$seconds" -ge 60 ]; then
    took="$((seconds / 60)) min $((seconds % 60)) s"
  else
    took="$seconds s"
  fi
}

say "[1/4] Debian packages (scripts/packages.sh): installing those that are missing"
install_missing_packages
took
say "[1/4] packages ready ($took)"

build="$root/$VELMORIC_RELEASE_BUILD"
log="$build/build.log"
say "[2/4] building velmoric in $build (about 4 min on 2 quiet cores the first time, seconds after); log: $log"
mkdir -p "$build"
if [ "$verbose" -eq 1 ]; then
  { configure_release_build && ninja -C "$build" velmoric; } 2>&1 | tee "$log"
elif ! { configure_release_build && ninja -C "$build" velmoric; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  say "the build failed: the last lines are above, all of it in $log" >&2
  exit 1
fi
velmoric="$build/cli/velmoric"
took
say "[2/4] built $velmoric ($took)"

"$velmoric" demo-db "$root/demo.db" --force --quiet
took
say "[3/4] wrote the demo database $root/demo.db ($took)"

"$velmoric" report --db "$root/demo.db" --year 2024 --month 3 -o "$root/report.xlsx" --quiet
took
say "[4/4] wrote the report of March 2024 to $root/report.xlsx ($took)"

cat <<TEXT

The program: $velmoric
  (not on your PATH: export PATH="$build/cli:\$PATH", or install it as README.md says under Install)
Two things to try:
  $velmoric report --db $root/demo.db --year 2024 --month 3 -o mars.pdf
  $velmoric hours --db $root/demo.db --year 2024 --month 3 --format csv-excel -o timer.csv
TEXT
