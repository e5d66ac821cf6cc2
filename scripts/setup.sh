#!/usr/bin/env bash
# One command for a fresh Debian 12 machine: install the packages, then build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
