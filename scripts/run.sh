#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Kestrova.
# Arguments are passed on to the program.
#
# --demo (first argument) starts it on made-up data instead of yours: its own
# settings and data under build/demo (filled on the first such start, kept
# afterwards; delete the folder to start over). Your own settings, store and
# notes are never read or written in that mode.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=0
if [ "${1:-}" = "--demo" ]; then
    demo=1
    shift
fi
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target kestrova kestrova-tool -j"$(nproc)"
if [ "$demo" = 1 ]; then
    home="$PWD/build/demo"
    export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    if [ ! -e "$home/filled" ]; then
        mkdir -p "$XDG_CONFIG_HOME/Kestrova" "$XDG_DATA_HOME"
        # The standard folders, so that the first start asks nothing.
        printf '%s\n' '[Main]' \
            'ContactFolder=Personal Folders/Contacts' 'TaskFolder=Personal Folders/Tasks' \
            'CalendarFolder=Personal Folders/Calendar' 'InboxFolder=Personal Folders/Inbox' \
            'JournalFolder=Personal Folders/Journal' >"$XDG_CONFIG_HOME/Kestrova/Kestrova.ini"
        build/release/src/cli/kestrova-tool demo --contacts 120 --notes 300 --opportunities 150
        touch "$home/filled"
    fi
    echo "Demo data in $home (delete it to start over)."
fi
exec build/release/src/app/kestrova "$@"
