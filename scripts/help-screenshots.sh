#!/usr/bin/env bash
# Takes the manual's pictures (share/help/images/) from the real program with
# demo data, on a private X server, so that they can be made again whenever a
# window changes. Nothing of the person's own settings or data is used.
#
#   scripts/help-screenshots.sh [BUILD_DIR]     (default: build/release)
#
# Needs Xvfb, xdotool and ImageMagick. Look at every picture before keeping it.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
app="$build/src/app/kestrova"
tool="$build/src/cli/kestrova-tool"
out="$root/share/help/images"

for program in Xvfb xdotool import convert; do
    command -v "$program" >/dev/null || { echo "help-screenshots: $program is missing" >&2; exit 1; }
done
for program in "$app" "$tool"; do
    [ -x "$program" ] || { echo "help-screenshots: build $program first" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Kestrova" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Sanitizer builds report leaks at exit; the pictures do not care.
export ASAN_OPTIONS=detect_leaks=0
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_FONT_DPI=96 LANG=C.UTF-8 TZ=America/New_York
unset QT_LOGGING_RULES

# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.2
done

# The standard folders, so that the first start asks nothing.
cat >"$XDG_CONFIG_HOME/Kestrova/Kestrova.ini" <<'INI'
[Main]
ContactFolder=Personal Folders/Contacts
TaskFolder=Personal Folders/Tasks
CalendarFolder=Personal Folders/Calendar
InboxFolder=Personal Folders/Inbox
JournalFolder=Personal Folders/Journal
TaskWindowDays=30
CalendarWindowDays=7
INI
"$tool" demo --contacts 40 --tasks 30 --events 60 --notes 120 --opportunities 80 --seed 7 >/dev/null

"$app" >"$work/app.log" 2>&1 &
app_pid=$!

# The program's visible windows, one id a line.
windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort || true; }

# Waits for a visible window whose title matches, and prints its id.
window_named() {
    local id
    for _ in $(seq 100); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    echo "help-screenshots: no window \"$1\" appeared" >&2
    return 1
}

# Waits for a window the program opened after the list in $1, prints its id.
new_window() {
    local id
    for _ in $(seq 100); do
        id="$(comm -13 <(echo "$1") <(windows) | tail -n1)"
        [ -n "$id" ] && { sleep 0.8; echo "$id"; return 0; }
        sleep 0.2
    done
    echo "help-screenshots: no new window appeared" >&2
    return 1
}

# Saves window $1 as images/$2.png, optionally cut to geometry $3, with few
# colours so the manual stays small.
grab() {
    local crop=()
    [ $# -ge 3 ] && crop=(-crop "$3" +repage)
    import -window "$1" "$work/shot.png"
    convert "$work/shot.png" "${crop[@]}" -colors 128 -strip "PNG8:$out/$2.png"
    echo "$out/$2.png"
}

keys() { xdotool key --clearmodifiers --delay 120 "$@"; sleep 0.6; }

main="$(window_named '^Kestrova v')"
sleep 4 # the splash goes, the lists fill
xdotool windowfocus --sync "$main" 2>/dev/null || true

# A contact with several notes (the fourth of the list), its first note shown.
xdotool mousemove --window "$main" 60 114 click 1
sleep 1.5
mkdir -p "$out"
grab "$main" main-window
size="$(xdotool getwindowgeometry "$main" | awk '/Geometry/ {print $2}')"
width="${size%x*}"
height="${size#*x}"
# The panes, cut from the main window at their designed places.
grab "$main" contacts "${width}x$((height * 36 / 100))+0+0"
grab "$main" notes "${width}x$((height * 34 / 100))+0+$((height * 36 / 100))"
grab "$main" tasks "$((width * 475 / 1000))x$((height * 30 / 100))+0+$((height * 70 / 100))"
grab "$main" calendar "$((width * 525 / 1000))x$((height * 30 / 100))+$((width * 475 / 1000))+$((height * 70 / 100))"

# Sends keys to window $1 and prints the id of the window they open.
open_from() {
    local from="$1" before
    shift
    before="$(windows)"
    xdotool windowfocus --sync "$from" 2>/dev/null || true
    keys "$@"
    new_window "$before"
}

# Sends keys to window $1, to close it.
close_with() {
    local id="$1"
    shift
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    keys "$@"
    sleep 0.5
}

# Opens a dialog from the main window, grabs it as $1 and closes it with Esc.
dialog() {
    local name="$1" id
    shift
    id="$(open_from "$main" "$@")"
    grab "$id" "$name"
    close_with "$id" Escape
}

# The editor; Esc does not close it.
editor="$(open_from "$main" alt+n v)"
grab "$editor" editor
close_with "$editor" alt+f x

# Find/replace over the shown note, and the search through all notes, each
# with a word to look for.
find="$(open_from "$main" alt+e f)"
xdotool type --delay 60 "forecast"
grab "$find" find
close_with "$find" Escape
search="$(open_from "$main" alt+n x)"
xdotool type --delay 60 "forecast"
grab "$search" search
close_with "$search" Escape

# The linked files of the note, with one link added (an address, which
# needs no file on this machine).
links="$(open_from "$main" alt+n k)"
xdotool mousemove --window "$links" 363 117 click 1
sleep 0.5
xdotool mousemove --window "$links" 155 227 click 1
xdotool type --delay 40 "Q3 forecast sheet"
xdotool mousemove --window "$links" 155 273 click 1
xdotool type --delay 30 "https://intranet.example/sales/q3-forecast"
xdotool mousemove --window "$links" 363 227 click 1
sleep 0.8
grab "$links" linked-files
close_with "$links" Escape
dialog envelope alt+c v
dialog tracker alt+t Return

# The preferences, and the folder location window from their second tab.
prefs="$(open_from "$main" alt+f r)"
grab "$prefs" preferences
folder="$(open_from "$prefs" ctrl+Tab alt+o)"
grab "$folder" folder-location
close_with "$folder" Escape
close_with "$prefs" Escape

# The File menu with the program's own additions.
menu="$(open_from "$main" alt+f)"
grab "$menu" file-menu
close_with "$menu" Escape Escape

# A new message to the selected contact; its window is not modal.
mail="$(open_from "$main" alt+c m)"
keys Tab
xdotool type --delay 40 "Q3 forecast"
keys Tab
xdotool type --delay 20 "Dear James, here is the revised quote we spoke about."
grab "$mail" email

# The letter last: Esc does not close it, and its exit may ask to save.
grab "$(open_from "$main" alt+c t t Return)" letter

# The tool in a terminal, drawn as text.
{
    echo "\$ kestrova-tool contacts | head -n 5"
    "$tool" contacts | head -n 5
    echo "\$ kestrova-tool tasks --days 7 | head -n 4"
    "$tool" tasks --days 7 | head -n 4
    echo "\$ kestrova-tool postnet 12345-6789"
    "$tool" postnet 12345-6789
} | expand >"$work/terminal.txt"
convert -background '#1e1e1e' -fill '#e0e0e0' -font DejaVu-Sans-Mono -pointsize 13 \
    label:"$(sed 's/[%\\]/&&/g' "$work/terminal.txt")" -bordercolor '#1e1e1e' -border 10 -colors 32 -strip \
    "PNG8:$out/command-line.png"
echo "$out/command-line.png"
