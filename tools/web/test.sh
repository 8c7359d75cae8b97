#!/usr/bin/env bash
# The browser build and its tests: installs the web packages, builds the page
# (tools/web/build.sh), installs the test's driver (puppeteer-core from npm, no browser
# download) and runs tools/web/browser_test.mjs (the game in the page) and
# tools/web/webapp_test.mjs (the installable app and its server) against Debian's Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${WEB_BUILD_DIR:-$PWD/build-web}
tools/web/build.sh
(cd tools/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
status=0
node tools/web/browser_test.mjs --site "$build_dir/site" --out "$build_dir/browser-test" || status=1
node tools/web/webapp_test.mjs --site "$build_dir/site" --linked "$build_dir/game/site" --out "$build_dir/browser-test" || status=1
exit $status
