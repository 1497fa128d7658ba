#!/usr/bin/env bash
# The demo: installs what is missing, builds, then takes the sample configuration
# (tests/data/sample-config.xml, Windows-1251) to UTF-8 and back with zelom-xmlconv, shows the
# first lines of both, and checks both with xmllint. The files stay in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

conv=build/apps/xmlconv/zelom-xmlconv
out=$(mktemp -d "${TMPDIR:-/tmp}/zelom-demo.XXXXXX")
"$conv" --to utf-8 tests/data/sample-config.xml "$out/config-utf8.xml"
"$conv" --to windows-1251 "$out/config-utf8.xml" "$out/config-cp1251.xml"
"$conv" --to utf-8 "$out/config-cp1251.xml" "$out/config-utf8-again.xml"

echo "== $out/config-utf8.xml (UTF-8)"
head -n 12 "$out/config-utf8.xml" | tr -d '\r'
echo "== $out/config-cp1251.xml (Windows-1251, shown through iconv)"
head -n 12 "$out/config-cp1251.xml" | iconv -f CP1251 -t UTF-8 | tr -d '\r'

xmllint --noout "$out/config-utf8.xml" "$out/config-cp1251.xml"
echo "== xmllint: both files are well formed"
cmp -s "$out/config-utf8.xml" "$out/config-utf8-again.xml"
echo "== UTF-8 -> Windows-1251 -> UTF-8 gives the same bytes"
