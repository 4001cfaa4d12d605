#!/usr/bin/env bash
# Runs a test program on a private session bus of its own and sets QUORVALE_TEST_PRIVATE_BUS.
# Exits 77 (skipped) when dbus-run-session is missing.
set -u
if ! command -v dbus-run-session >/dev/null 2>&1; then
  echo "skipped: dbus-run-session is not installed"
  exit 77
fi
export QUORVALE_TEST_PRIVATE_BUS=1
exec dbus-run-session -- "$@"
