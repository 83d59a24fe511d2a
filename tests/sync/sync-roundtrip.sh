#!/bin/bash
# The store against a real CardDAV/CalDAV server: Radicale started here on
# loopback with a storage and a user of its own, vdirsyncer with exactly the
# configuration and conflict script the help page gives, and kestrova-tool
# making and changing the items on the store's side.
#
#   sync-roundtrip.sh KESTROVA_TOOL
#
# Exit status 77 (skipped) only when Radicale or vdirsyncer is not installed.
set -euo pipefail

tool=$(readlink -f "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
help_page="$here/../../share/help/sync.html"

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    if [ -s "${work:-/nonexistent}/radicale.log" ]; then
        echo "-- the server's log:" >&2
        tail -n 20 "$work/radicale.log" >&2
    fi
    exit 1
}
step() { echo "== $*"; }

command -v vdirsyncer >/dev/null || skip "vdirsyncer is not installed (Debian package vdirsyncer)"
python=
for candidate in /usr/bin/python3 python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import radicale' 2>/dev/null; then
        python=$(command -v "$candidate")
        break
    fi
done
[ -n "$python" ] || skip "Radicale is not installed (Debian package radicale)"
[ -x "$tool" ] || fail "no kestrova-tool at $1"
[ -f "$help_page" ] || fail "no help page at $help_page"

work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A home of its own: the store, the settings and vdirsyncer's files.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export QT_QPA_PLATFORM=offscreen
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
mkdir -p "$XDG_CONFIG_HOME/Kestrova" "$XDG_CONFIG_HOME/vdirsyncer" "$HOME/.local/bin" \
    "$XDG_CACHE_HOME"
folders="$XDG_DATA_HOME/Kestrova/stores/Personal Folders"

# ------------------------------------------------------------------ server
port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
user=tester
password="pw-$RANDOM-$RANDOM"
printf '%s\n' "$password" >"$work/password"
printf '%s:%s\n' "$user" "$password" >"$work/users"
cat >"$work/radicale.conf" <<EOF
[server]
hosts = 127.0.0.1:$port
[auth]
type = htpasswd
htpasswd_filename = $work/users
htpasswd_encryption = plain
[rights]
type = owner_only
[storage]
filesystem_folder = $work/radicale
[logging]
level = warning
EOF
"$python" -m radicale --config "$work/radicale.conf" >"$work/radicale.log" 2>&1 &
server_pid=$!
base="http://127.0.0.1:$port/"
dav() { "$python" "$here/dav.py" "$base" "$user" "$password" "$@"; }
same_properties() { "$python" "$here/dav.py" compare "$@"; }
dav wait || { cat "$work/radicale.log"; fail "Radicale did not start"; }
dav addressbook "/$user/contacts/"
dav calendar "/$user/tasks/" VTODO
dav calendar "/$user/calendar/" VEVENT

# --------------------------------------------- vdirsyncer, from the help page
step "vdirsyncer configured as the help page shows"
"$python" - "$help_page" "$base$user/" "$user" "$work/password" \
    "$XDG_CONFIG_HOME/vdirsyncer/config" "$HOME/.local/bin/vdirsyncer-keep-both" <<'EOF'
import html, re, sys
page, server, user, password_file, config_out, script_out = sys.argv[1:]
text = open(page, encoding="utf-8").read()
def block(name):
    found = re.search(r'<pre id="%s">\n?(.*?)</pre>' % name, text, re.S)
    if not found:
        sys.exit(f"the help page has no <pre id={name}>")
    return html.unescape(found.group(1))
config = block("vdirsyncer-config")
for old, new in [("https://dav.example.com/dav/me/", server),
                 ('username = "me"', f'username = "{user}"'),
                 ('["command", "pass", "dav"]', f'["command", "cat", "{password_file}"]')]:
    if config.count(old) != 3:
        sys.exit(f"the help page's configuration names {old!r} {config.count(old)} times, not 3")
    config = config.replace(old, new)
open(config_out, "w", encoding="utf-8").write(config)
open(script_out, "w", encoding="utf-8").write(block("keep-both-script"))
EOF
chmod +x "$HOME/.local/bin/vdirsyncer-keep-both"
grep -q "$work/password" "$XDG_CONFIG_HOME/vdirsyncer/config" || fail "password command not set"
! grep -q "$password" "$XDG_CONFIG_HOME/vdirsyncer/config" || fail "the password is in the config"

sync() {
    local log="$work/sync.log"
    if ! vdirsyncer sync </dev/null >"$log" 2>&1; then
        cat "$log"
        fail "vdirsyncer sync failed"
    fi
    grep -i "error\|warning" "$log" && fail "vdirsyncer sync reported a problem" || true
}

# -------------------------------------------------------------- the store
step "demo items made by kestrova-tool"
cat >"$XDG_CONFIG_HOME/Kestrova/Kestrova.ini" <<EOF
[Main]
ContactFolder=Personal Folders/Contacts
TaskFolder=Personal Folders/Tasks
CalendarFolder=Personal Folders/Calendar
InboxFolder=Personal Folders/Inbox
JournalFolder=Personal Folders/Journal
EOF
today=$(date +%Y-%m-%d)
"$tool" demo --contacts 6 --tasks 5 --events 5 --mails 0 --journal 0 --today "$today" >/dev/null
count() { find "$folders/$1" -maxdepth 1 -type f -name "*.$2" | wc -l; }
[ "$(count Contacts vcf)" -eq 6 ] || fail "demo made $(count Contacts vcf) contacts, not 6"
[ "$(count Tasks ics)" -eq 5 ] || fail "demo made $(count Tasks ics) tasks, not 5"
[ "$(count Calendar ics)" -eq 5 ] || fail "demo made $(count Calendar ics) events, not 5"

step "first sync takes everything up"
vdirsyncer discover </dev/null >"$work/discover.log" 2>&1 || { cat "$work/discover.log"; fail "vdirsyncer discover failed"; }
sync
on_server() { dav items "/$user/$1/" | wc -l; }
[ "$(on_server contacts)" -eq 6 ] || fail "$(on_server contacts) contacts on the server, not 6"
[ "$(on_server tasks)" -eq 5 ] || fail "$(on_server tasks) tasks on the server, not 5"
[ "$(on_server calendar)" -eq 5 ] || fail "$(on_server calendar) events on the server, not 5"
# Every item went up whole.
for pair in contacts:Contacts:vcf tasks:Tasks:ics calendar:Calendar:ics; do
    IFS=: read -r collection folder ext <<<"$pair"
    for file in "$folders/$folder"/*."$ext"; do
        uid=$(grep -m 1 '^UID:' "$file" | cut -d: -f2- | tr -d '\r')
        dav get-uid "/$user/$collection/" "$uid" >"$work/server.$ext"
        same_properties "$file" "$work/server.$ext" >/dev/null ||
            { same_properties "$file" "$work/server.$ext" || true; fail "$file differs on the server"; }
    done
done

# The entry id on a folder's Nth line of `kestrova-tool items`.
entry() { "$tool" items "Personal Folders/$1" | sed -n "${2}p" | cut -f1; }
uid_in() { grep -m 1 '^UID:' "$1" | cut -d: -f2- | tr -d '\r'; }
value_in() { grep -m 1 "^$2[;:]" "$1" | cut -d: -f2- | tr -d '\r'; }
# kestrova-tool set FOLDER ENTRYID NAME=VALUE...: names the one file it changed.
set_item() {
    local folder=$1 changed
    shift
    (cd "$folders/$folder" && md5sum -- *) >"$work/before.sums"
    "$tool" set "$@" >/dev/null || fail "kestrova-tool set $* failed"
    changed=$(cd "$folders/$folder" && md5sum -- * | diff "$work/before.sums" - |
        sed -n 's/^> [0-9a-f]*  //p')
    [ "$(printf '%s' "$changed" | grep -c .)" -eq 1 ] ||
        fail "kestrova-tool set $* changed \"$changed\" instead of one file"
    printf '%s\n' "$folders/$folder/$changed"
}

# ------------------------------------------- changes made in Kestrova go up
step "a contact changed with kestrova-tool set reaches the server whole"
contact_file=$(set_item Contacts "$(entry Contacts 1)" "JobTitle=Chief Round-Trip Tester")
contact_uid=$(uid_in "$contact_file")
[ "$(value_in "$contact_file" TITLE)" = "Chief Round-Trip Tester" ] || fail "set did not write TITLE"
dav get-uid "/$user/contacts/" "$contact_uid" >"$work/contact-before.vcf"
sync
dav get-uid "/$user/contacts/" "$contact_uid" >"$work/contact-after.vcf"
[ "$(value_in "$work/contact-after.vcf" TITLE)" = "Chief Round-Trip Tester" ] ||
    fail "the new job title did not reach the server"
same_properties "$contact_file" "$work/contact-after.vcf" || fail "the server's contact is not the store's"
same_properties "$work/contact-before.vcf" "$work/contact-after.vcf" TITLE REV PRODID ||
    fail "properties besides the job title changed on the server"

step "an event moved with kestrova-tool set reaches the server whole"
moved_day=$(date -d "$today + 9 days" +%Y-%m-%d)
# A timed event, single: all-day and repeating ones move differently.
event=
for n in 1 2 3 4 5; do
    candidate=$(entry Calendar $n)
    if "$tool" show "$candidate" | grep -q -P '^AllDayEvent\tFalse$' &&
        "$tool" show "$candidate" | grep -q -P '^IsRecurring\tFalse$'; then
        event=$candidate
        break
    fi
done
[ -n "$event" ] || fail "the demo made no single timed event"
event_file=$(set_item Calendar "$event" "Start=${moved_day}T16:30:00")
event_uid=$(uid_in "$event_file")
"$tool" show "$event" | grep -q -P "^Start\t${moved_day}T16:30:00\$" || fail "set did not move the event"
dav get-uid "/$user/calendar/" "$event_uid" >"$work/event-before.ics"
sync
dav get-uid "/$user/calendar/" "$event_uid" >"$work/event-after.ics"
[ "$(value_in "$work/event-after.ics" DTSTART)" = "$(value_in "$event_file" DTSTART)" ] &&
    [ "$(value_in "$work/event-after.ics" DTSTART)" != "$(value_in "$work/event-before.ics" DTSTART)" ] ||
    fail "the moved start did not reach the server: $(value_in "$work/event-after.ics" DTSTART)"
same_properties "$event_file" "$work/event-after.ics" || fail "the server's event is not the store's"
same_properties "$work/event-before.ics" "$work/event-after.ics" \
    DTSTART DTEND DTSTAMP LAST-MODIFIED SEQUENCE PRODID ||
    fail "properties besides the times changed on the server"

# ----------------------------------------- changes made on the server come down
step "a card changed on the server shows in kestrova-tool contacts"
other_file=$(find "$folders/Contacts" -maxdepth 1 -name '*.vcf' ! -path "$contact_file" | sort | head -n 1)
other_uid=$(uid_in "$other_file")
dav get-uid "/$user/contacts/" "$other_uid" |
    sed 's/^ORG:.*$/ORG:Changed On The Server Ltd\r/' >"$work/other.vcf"
grep -q "^ORG:Changed On The Server Ltd" "$work/other.vcf" || fail "the demo card has no ORG"
dav put-uid "/$user/contacts/" "$other_uid" "$work/other.vcf"
sync
[ "$(value_in "$other_file" ORG)" = "Changed On The Server Ltd" ] ||
    fail "the server's change did not come down into $other_file"
"$tool" contacts --rescan | grep -P "\tChanged On The Server Ltd\t" >/dev/null ||
    fail "kestrova-tool contacts does not show the server's change"

step "an event renamed on the server shows in kestrova-tool calendar"
dav get-uid "/$user/calendar/" "$event_uid" |
    sed 's/^SUMMARY:.*$/SUMMARY:Renamed on the phone\r/' >"$work/event.ics"
dav put-uid "/$user/calendar/" "$event_uid" "$work/event.ics"
sync
"$tool" calendar --date "$moved_day" --days 1 | grep -F "Renamed on the phone" >/dev/null ||
    fail "kestrova-tool calendar does not show the server's change on $moved_day"

# ------------------------------------------------ a conflict loses neither side
step "a contact changed on both sides: Kestrova's version wins, the server's is kept"
third_file=$(set_item Contacts "$(entry Contacts 3)" "JobTitle=Title typed in Kestrova")
third_uid=$(uid_in "$third_file")
dav get-uid "/$user/contacts/" "$third_uid" |
    sed '/^TITLE[;:]/d; s/^END:VCARD/TITLE:Title typed on the phone\r\nEND:VCARD/' \
        >"$work/third.vcf"
dav put-uid "/$user/contacts/" "$third_uid" "$work/third.vcf"
sync
[ "$(value_in "$third_file" TITLE)" = "Title typed in Kestrova" ] ||
    fail "Kestrova's side of the conflict was lost"
dav get-uid "/$user/contacts/" "$third_uid" >"$work/third-after.vcf"
[ "$(value_in "$work/third-after.vcf" TITLE)" = "Title typed in Kestrova" ] ||
    fail "the server did not get the winning side"
kept=$(grep -l -F "Title typed on the phone" "$XDG_DATA_HOME/vdirsyncer/conflicts"/*.vcf 2>/dev/null || true)
[ "$(printf '%s' "$kept" | grep -c .)" -eq 1 ] || fail "the server's side of the conflict was not kept"
grep -q -F "UID:$third_uid" "$kept" || fail "the kept copy is not the conflicting contact"
case "$(basename "$kept")" in
    *"$(printf '%s' "$third_uid" | tr -c 'A-Za-z0-9.@_-' '_')"*) ;;
    *) fail "the kept copy $(basename "$kept") is not named by its UID" ;;
esac
! grep -rl -F "Title typed on the phone" "$folders" >/dev/null ||
    fail "the kept copy landed in the store's folders"

step "nothing left to do"
sync
[ "$(on_server contacts)" -eq 6 ] || fail "contacts on the server changed in number"
[ "$(count Contacts vcf)" -eq 6 ] || fail "contacts in the store changed in number"
[ "$(on_server calendar)" -eq 5 ] || fail "events on the server changed in number"

echo "PASS: contacts, tasks and events went both ways through Radicale on 127.0.0.1:$port"
