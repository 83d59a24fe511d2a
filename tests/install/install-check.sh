#!/usr/bin/env bash
# install-check.sh BUILD_DIR SOURCE_DIR
#
# Installs BUILD_DIR into a temporary prefix, moves the prefix elsewhere (the
# programs must find their files from where they are, never from the source
# tree), and checks what a desktop and a person meet: the desktop entry and
# the AppStream data pass their validators, the icons exist in every size,
# the manual page renders, the installed tool reports the installed shared
# folder and lists what it was given, and the installed program starts on an
# empty store (which needs the shipped contact template) and on demo data.
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
id=org.kestrova.Kestrova

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

cmake --install "$build" --prefix "$work/staged" >"$work/install.log"
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
share=$prefix/share

for program in kestrova kestrova-tool kestrova-tool-full; do
  [ -x "$prefix/bin/$program" ] && pass "bin/$program" || fail "bin/$program is missing"
done

# Everything the program reads at run time, and no desktop file among it.
missing=0
while IFS= read -r -d '' file; do
  [ -f "$share/kestrova/$file" ] || { fail "share/kestrova/$file is missing"; missing=1; }
done < <(cd "$source/share" && find . -type f ! -path './applications/*' ! -path './metainfo/*' -printf '%P\0')
[ "$missing" = 0 ] && pass "share/kestrova holds every shipped file"

desktop=$share/applications/$id.desktop
if [ -f "$desktop" ] && desktop-file-validate "$desktop"; then
  pass "desktop entry valid"
else
  fail "desktop entry $desktop missing or invalid"
fi
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"
grep -qx "Exec=kestrova" "$desktop" || fail "desktop entry starts another program"

metainfo=$share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ] && appstreamcli validate --no-net "$metainfo"; then
  pass "AppStream data valid"
else
  fail "AppStream data $metainfo missing or invalid"
fi

icons=$share/icons/hicolor
[ -s "$icons/scalable/apps/$id.svg" ] && pass "scalable icon" || fail "scalable icon missing"
for size in 16 22 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$id.png
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' "$png" 2>/dev/null || echo none)
  [ "$dims" = "${size}x${size}" ] || fail "icon $png is $dims, not ${size}x${size}"
done

manpage=$share/man/man1/kestrova-tool.1
if [ -f "$manpage" ]; then
  # Rendered as a reader sees it (overstrike bold and underline removed),
  # or, on a machine without a formatter, its source.
  if command -v man >/dev/null; then
    rendered=$(MANWIDTH=100 man -l "$manpage" 2>/dev/null | sed 's/.\x08//g')
  elif command -v groff >/dev/null; then
    rendered=$(groff -man -Tutf8 -P-cbou "$manpage" 2>/dev/null)
  else
    rendered=$(sed 's/^\.S[HS] //' "$manpage")
  fi
  for word in NAME SYNOPSIS COMMANDS "kestrova-tool demo" "kestrova-tool contacts"; do
    grep -q "$word" <<<"$rendered" || fail "manual page shows no \"$word\""
  done
  pass "manual page renders"
else
  fail "manual page missing"
fi

# A person of its own: settings, data and the store in the temporary folder.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Kestrova" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
unset QT_SCALE_FACTOR
tool=$prefix/bin/kestrova-tool

version=$("$tool" --version) || fail "kestrova-tool --version failed"
grep -q "^kestrova-tool [0-9]" <<<"$version" || fail "no version in: $version"
shared=$(sed -n 's/^Shared files: //p' <<<"$version")
if [ "$(realpath -m "$shared")" = "$(realpath "$share/kestrova")" ]; then
  pass "installed tool reads $shared"
else
  fail "installed tool reads its shared files from \"$shared\", not from $share/kestrova"
fi

cat >"$XDG_CONFIG_HOME/Kestrova/Kestrova.ini" <<INI
[Main]
ContactFolder=Personal Folders/Contacts
TaskFolder=Personal Folders/Tasks
CalendarFolder=Personal Folders/Calendar
InboxFolder=Personal Folders/Inbox
JournalFolder=Personal Folders/Journal
INI

start() {
  local log=$work/kestrova-$1.log
  if timeout 120 "$prefix/bin/kestrova" --quit-after-start >"$log" 2>&1; then
    pass "installed program starts ($1)"
  else
    fail "installed program did not start ($1); its output:"
    cat "$log"
  fi
}

# An empty store: the program makes a contact from the shipped template to
# learn the store's identifiers, so this start needs share/kestrova.
"$tool" demo --contacts 0 --tasks 0 --events 0 --mails 0 --journal 0 >"$work/empty.log" 2>&1 ||
  { fail "kestrova-tool demo (empty store) failed"; cat "$work/empty.log"; }
start "empty store"
copied=$XDG_DATA_HOME/Kestrova/contact.oft
if [ -f "$copied" ] && cmp -s "$copied" "$share/kestrova/contact.oft"; then
  pass "contact template taken from the installation"
else
  fail "the contact template did not come from $share/kestrova"
fi

"$tool" demo --contacts 12 --tasks 6 --events 6 --mails 2 --journal 2 >"$work/demo.log" 2>&1 ||
  { fail "kestrova-tool demo failed"; cat "$work/demo.log"; }
start "demo data"
listed=$("$tool" contacts --rescan 2>&1) || fail "kestrova-tool contacts failed: $listed"
[ "$(grep -c . <<<"$listed")" -ge 12 ] && pass "kestrova-tool contacts lists the demo" ||
  fail "kestrova-tool contacts listed: $listed"
# Twice: the first listing indexes the store, a later one may answer from
# the index alone, without the whole tool.
for run in first second; do
  tasks=$("$tool" tasks --status -1 --days 1000 2>&1) || fail "kestrova-tool tasks failed: $tasks"
  [ "$(grep -c . <<<"$tasks")" -eq 6 ] && pass "kestrova-tool tasks lists the demo ($run run)" ||
    fail "kestrova-tool tasks listed ($run run): $tasks"
  sleep 0.2
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "every installation check passed"
