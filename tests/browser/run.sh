#!/usr/bin/env bash
# Runs the browser tests with node's test runner (scripts/install-deps.sh installs playwright-core).
# Argument: the phone-serve tool.
set -euo pipefail
cd "$(dirname "$0")"
PHONE_SERVE="$1" node --test phone-page.test.mjs
