#!/usr/bin/env bash
# The browser build and its test: installs the web packages, builds the page
# (tools/web/build.sh), installs the test's driver (puppeteer-core from npm, no browser
# download) and runs tools/web/browser_test.mjs against Debian's Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${WEB_BUILD_DIR:-$PWD/build-web}
tools/web/build.sh
(cd tools/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node tools/web/browser_test.mjs --site "$build_dir/site" --out "$build_dir/browser-test"
