#!/usr/bin/env bash
# Runs a test program against a real gnome-keyring: a private session bus, a keyring unlocked with
# a throw-away password, QUORVALE_TEST_KEYRING set. Exits 77 (skipped) when the tools are missing.
set -u
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
export QUORVALE_TEST_KEYRING=1
# A fresh home for the keyring files, removed afterwards.
keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
export XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- bash -c '
  printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
  exec "$@"' keyring "$@"
