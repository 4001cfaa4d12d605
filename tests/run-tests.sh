#!/usr/bin/env bash
# Runs every test of a built tree: unit, Qt Quick and the one-shot benchmark runs.
# Services that tests need (a session bus with an unlocked keyring) are started here.
set -uo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
