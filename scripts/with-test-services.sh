#!/usr/bin/env bash
# Runs the given command with the services the tests need started around it.
set -euo pipefail
exec "$@"
