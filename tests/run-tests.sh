#!/usr/bin/env bash
# Runs every test of a built tree: unit, Qt Quick and the one-shot benchmark runs.
# Services that tests need are started by the tests themselves: the keyring integration test
# (ctest "keyring_integration") runs under tests/app/secrets/keyring-session.sh, which starts
# dbus-run-session with an unlocked gnome-keyring and skips when those tools are missing.
set -uo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
