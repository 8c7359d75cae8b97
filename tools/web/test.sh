#!/usr/bin/env bash
# The browser build and its tests: installs the web packages, builds the page
# (tools/web/build.sh), installs the test's driver (puppeteer-core from npm, no browser
# download), runs the node build without --lang under two locales, and runs
# tools/web/browser_test.mjs (the game in the page) and
# tools/web/webapp_test.mjs (the installable app and its server) against Debian's Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${WEB_BUILD_DIR:-$PWD/build-web}
tools/web/build.sh
(cd tools/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
status=0
# The node build run without --lang takes the language from the locale, as the desktop game
# does (node 20 has no navigator): English without one, Russian under a Russian locale.
for lang in en:C ru:ru_RU.UTF-8; do
  if ! env -u LC_ALL -u LC_MESSAGES LANG="${lang#*:}" node --no-experimental-fetch \
      "$build_dir/game/app/sandbox_node.js" --headless --scene 2 --assets assets \
      --script "tools/web/node_lang/${lang%%:*}.json" >"$build_dir/node_lang_${lang%%:*}.log" 2>&1; then
    echo "node build: the ${lang%%:*} labels under LANG=${lang#*:} are wrong or the run failed" \
         "($build_dir/node_lang_${lang%%:*}.log)"
    status=1
  fi
done
node tools/web/browser_test.mjs --site "$build_dir/site" --out "$build_dir/browser-test" || status=1
node tools/web/layout_check.mjs --site "$build_dir/site" --out "$build_dir/layout-check" || status=1
node tools/web/webapp_test.mjs --site "$build_dir/site" --linked "$build_dir/game/site" --out "$build_dir/browser-test" || status=1
exit $status
