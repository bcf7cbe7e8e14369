#!/usr/bin/env bash
# A headless Linux desktop for Quillwork's end-to-end tests, as root on Debian 12.
#
#   scripts/desktop-session.sh [start]   start the services (reused when they still answer), write $STATE/env.sh
#   scripts/desktop-session.sh status    show what is running
#   scripts/desktop-session.sh stop      stop what this script started (by pid files only, each believed only while
#                                        its process is still the service it names)
#   then in the test shell:              source "$STATE/env.sh"
#   scripts/desktop-session.sh run COMMAND [ARGUMENT...]
#                                        start, run COMMAND inside the session, then stop what this call started,
#                                        whatever COMMAND's outcome; exits with COMMAND's status. SIGTERM, SIGINT
#                                        or SIGHUP, at any time and as often as they come, end COMMAND with what it
#                                        started (its process group) and then the services; the call exits with
#                                        128 + the first signal's number. Services that were already up stay up;
#                                        QUILLWORK_KEEP_DESKTOP=1 keeps everything (to look at a failure afterwards).
#
# QUILLWORK_DISPLAY_NUM picks the display (default 99); one held by an X server this session did not start is
# refused. QUILLWORK_DESKTOP_STATE names the state folder, which holds one session (default:
# ${TMPDIR:-/tmp}/quillwork-desktop-UID, made private on first use); it must belong to the caller, and neither it nor
# a folder above it may be writable by another user, a sticky one such as /tmp aside. start, stop and run take the
# folder for themselves: a second call on a folder in use is refused.
#
# The X server admits only clients that show the cookie in $STATE/Xauthority (mode 0600, a new one for each server),
# so only the caller's user reaches the display; env.sh hands it on through XAUTHORITY.
#
# Services: Xvfb with one 1920x1080 screen (the size most users' screens have, and the one the screen-capture tests
# read small text at), the openbox window manager, a private D-Bus session bus, the AT-SPI bus with accessibility
# switched on, a tray host (trayer), PulseAudio with a virtual microphone. Test fixtures such as the fake
# notification server and the fake back-end are started by the tests themselves.
# Packages come from scripts/install-deps.sh --test.
set -euo pipefail

STATE=${QUILLWORK_DESKTOP_STATE:-${TMPDIR:-/tmp}/quillwork-desktop-$(id -u)}
N=${QUILLWORK_DISPLAY_NUM:-99}

log() { printf '[desktop-session %s] %s\n' "$(date +%T.%3N)" "$*" || true; } # whoever reads it may be gone
refuse() {
    printf 'desktop-session: %s\n' "$*" >&2
    exit 1
}
pid_alive() { # a zombie counts as dead: PID 1 does not always reap orphans here
    local st
    st=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $st != Z* ]]
}
pid_gone() { ! pid_alive "$1"; }
group_gone() { # no live process is left in the process group
    ps -e -o pgid=,stat= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { found = 1 } END { exit found }'
}
wait_until() { # wait_until SECONDS COMMAND...: whether COMMAND succeeded within SECONDS
    local secs=$1 i
    shift
    for ((i = 0; i < secs * 10; i++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}
wait_for() { # wait_for SECONDS WHAT COMMAND...
    wait_until "$1" "${@:3}" && return 0
    log "FAILED: $2 did not come up in $1s"
    return 1
}

# The command line each service runs with: the one it is started with, and the one its pid file is checked against.
service_command() { # service_command NAME: sets the array `cmdline`
    case $1 in
    xvfb) cmdline=(Xvfb ":$N" -screen 0 1920x1080x24 -auth "$XAUTH" -nolisten tcp -noreset) ;;
    dbus) cmdline=(dbus-daemon --config-file="$STATE/session.conf" --nofork --nosyslog) ;;
    atspi) cmdline=("$(dpkg -L at-spi2-core | grep -m1 '/at-spi-bus-launcher$')" --launch-immediately) ;;
    openbox) cmdline=(openbox --sm-disable) ;;
    trayer) cmdline=(trayer --edge top --align right --widthtype request --height 24 --SetDockType true
        --transparent false) ;;
    # as root PulseAudio warns that it is not meant to run as root, and runs anyway (per-user mode)
    pulse) cmdline=(pulseaudio --daemonize=no -n -F "$STATE/ci.pa" --exit-idle-time=-1 --log-target=stderr) ;;
    feeder) cmdline=(pacat -p -d vmic_sink --latency-msec=20 --rate=44100 --channels=1 --format=s16le /dev/zero) ;;
    esac
}

# Whether the process PID was started no later than FILE was written: a pid is reused only once its process has
# ended, so a younger process holding it is another one. The two clocks are read a moment apart and the
# boot-time one counts in hundredths of a second; a second of slack covers both.
started_before() { # started_before PID FILE
    local line fields uptime written process_age file_age
    line=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    read -ra fields <<<"${line##*) }" # after the command name, which may hold spaces and parentheses
    read -r uptime _ </proc/uptime
    written=$(stat -c %.6Y "$2") || return 1
    # in hundredths of a second; the process's start is field 22, in clock ticks since boot
    process_age=$((10#${uptime/./} - fields[19] * 100 / $(getconf CLK_TCK)))
    file_age=$(((${EPOCHREALTIME/./} - ${written/./}) / 10000))
    ((process_age + 100 >= file_age))
}

# Whether the process PID belongs to this session: it runs as this user, with this session's display and state folder
# in the environment it was started with, which every service inherits from this script. Another session's service
# runs the same command line, on the same display even, and a pid file may be copied from its state folder.
in_session() { # in_session PID
    [[ $(stat -c %u "/proc/$1" 2>/dev/null) == "$(id -u)" ]] &&
        grep -qzFx "DISPLAY=:$N" "/proc/$1/environ" 2>/dev/null &&
        grep -qzFx "QUILLWORK_DESKTOP_STATE=$STATE" "/proc/$1/environ" 2>/dev/null
}

# Whether NAME's pid file names the service this script started from it in this session: the command line it was
# given, started before the file was written. A pid outlives its process in the file (a crash, a reboot) and may come
# back as anything, a process of someone else's included. Only a regular file is read: a link may name another
# session's file, and a FIFO would never give an end.
runs_as_started() { # runs_as_started NAME
    local file=$STATE/$1.pid pid running cmdline
    [ -f "$file" ] && [ ! -L "$file" ] || return 1
    pid=$(cat "$file" 2>/dev/null) && [[ $pid =~ ^[0-9]+$ ]] || return 1
    mapfile -d '' -t running 2>/dev/null <"/proc/$pid/cmdline" || return 1 # empty for a zombie
    service_command "$1"
    [[ ${running[*]@Q} == "${cmdline[*]@Q}" ]] && in_session "$pid" && started_before "$pid" "$file"
}

forget() { rm -rf -- "$STATE/$1.pid"; } # forget NAME: a pid file that no longer names its service, whatever it is

# The one check before a pid file is believed; one that names anything else is stale and removed.
ours() { # ours NAME
    runs_as_started "$1" && return 0
    forget "$1"
    return 1
}

spawn() { # spawn NAME : its command detached, logs to $STATE/NAME.log, pid in $STATE/NAME.pid
    local name=$1 cmdline
    service_command "$name"
    (
        # The daemon outlives this script: it keeps none of the caller's descriptors, or a lock the caller holds
        # (a landing's, say) would stay held for as long as the daemon runs.
        for fd in /proc/$BASHPID/fd/*; do
            fd=${fd##*/}
            if ((fd > 2)); then eval "exec $fd>&-" 2>/dev/null || true; fi
        done
        trap - HUP INT TERM PIPE # which `run` ignores while it starts the services
        exec setsid "${cmdline[@]}" >"$STATE/$name.log" 2>&1 </dev/null
    ) &
    forget "$name"
    echo $! >"$STATE/$name.pid"
    # Until the child has become the service it is a copy of this script, which the check would take for a stranger.
    wait_for 10 "$name" runs_as_started "$name"
}

stop_service() { # stop_service NAME: only what its pid file names and the check confirms; fails if it stays
    local pid
    ours "$1" || return 0
    pid=$(cat "$STATE/$1.pid")
    kill "$pid" 2>/dev/null || true
    if wait_until 10 pid_gone "$pid"; then
        forget "$1"
        log "stopped $1"
    else
        log "FAILED: $1 (pid $pid) did not end in 10s; its pid file stays for the next stop"
        return 1
    fi
}

# A value in a D-Bus address: every byte but [-0-9A-Za-z_/.*] as %XX, so a blank or a comma in a folder's name
# stays part of the path.
dbus_escape() { # dbus_escape TEXT
    local LC_ALL=C text=$1 i c out=''
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        if [[ $c == [-0-9A-Za-z_/.*] ]]; then out+=$c; else out+=$(printf '%%%02X' "'$c"); fi
    done
    printf '%s' "$out"
}
xml_escape() { # xml_escape TEXT: as the text of an element
    local text=${1//"&"/"&amp;"}
    text=${text//"<"/"&lt;"}
    printf '%s' "${text//">"/"&gt;"}"
}

# Every value quoted for the shell: whatever the state folder's name holds, sourcing env.sh runs no part of it.
# PulseAudio clients find the server through PULSE_RUNTIME_PATH, which a test that gives its program a runtime folder
# of its own leaves alone; PULSE_SERVER, a blank-separated list, cannot name a path with a blank. The client
# configuration keeps them from starting a sound server of their own while the session's is away.
write_env() {
    {
        echo 'unset PULSE_SERVER'
        printf 'export %s=%q\n' \
            XDG_RUNTIME_DIR "$RUNTIME" \
            DISPLAY ":$N" \
            XAUTHORITY "$XAUTH" \
            DBUS_SESSION_BUS_ADDRESS "unix:path=$(dbus_escape "$BUS")" \
            PULSE_RUNTIME_PATH "$RUNTIME/pulse" \
            PULSE_CLIENTCONFIG "$STATE/client.conf" \
            QT_QPA_PLATFORM xcb \
            QUILLWORK_DESKTOP_STATE "$STATE" \
            QUILLWORK_TEST_VMIC_SINK vmic_sink \
            QUILLWORK_TEST_SPEECH_WAV "$STATE/speech44k.wav"
    } >"$STATE/env.sh"
    echo 'autospawn = no' >"$STATE/client.conf"
}

# Who holds display :N, if an X server does: the pid its lock file names, or, for one started without a lock file,
# the owner of its socket.
display_holder() { # prints the holder, or fails when the display is free
    local pid=''
    if [ -f "/tmp/.X$N-lock" ]; then read -r pid <"/tmp/.X$N-lock" || true; fi
    if [[ $pid =~ ^[0-9]+$ ]] && pid_alive "$pid"; then
        printf 'pid %s, user %s' "$pid" "$(ps -o user= -p "$pid")"
    elif grep -Eq "(^| )@?/tmp/.X11-unix/X$N\$" /proc/net/unix; then
        printf 'user %s' "$(stat -c %U "/tmp/.X11-unix/X$N" 2>/dev/null || echo unknown)"
    else
        return 1
    fi
}

free_display() { # the first display above :N that no X server has claimed
    local n=$((N + 1))
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    echo "$n"
}

# A new cookie for each X server this session starts. It reaches xauth on its input: a command line can be read
# by every user.
new_cookie() {
    rm -f -- "$XAUTH"
    (umask 077 && : >"$XAUTH") # xauth warns of a file that does not exist yet
    printf 'add :%s . %s\n' "$N" "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" | xauth -b -q -f "$XAUTH" source -
}

# A server this session did not start is never used, even when it answers: its user would see the tests' windows
# and could type into them.
start_xvfb() {
    local holder
    if ours xvfb; then
        wait_for 10 "Xvfb :$N" xdpyinfo -display ":$N"
        log "Xvfb :$N already up"
        return
    fi
    if [ -f "/tmp/.X$N-lock" ] && ! display_holder >/dev/null; then rm -f "/tmp/.X$N-lock" "/tmp/.X11-unix/X$N"; fi
    if holder=$(display_holder); then
        refuse "display :$N is held by an X server that this session did not start ($holder)." \
            "Pick a free display with QUILLWORK_DISPLAY_NUM, for example QUILLWORK_DISPLAY_NUM=$(free_display)."
    fi
    new_cookie
    spawn xvfb
    wait_for 10 "Xvfb :$N" xdpyinfo -display ":$N"
    log "Xvfb :$N started"
}

start_wm() {
    if ours openbox; then log "window manager already up"; return; fi
    spawn openbox
    wait_for 10 "window manager" xprop -root _NET_SUPPORTING_WM_CHECK
    log "window manager started"
}

bus_answers() { dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus org.freedesktop.DBus.GetId; }

# The bus starts only the services the test desktop needs (the accessibility bus, GTK's settings store). Others
# that the machine may have, a keyring that asks for a new wallet in a window of its own or a second owner of the
# global keys, would take the focus or the keys from the tests.
write_bus_config() {
    mkdir -p "$STATE/dbus-services"
    rm -f "$STATE/dbus-services"/*.service
    for service in org.a11y.Bus ca.desrt.dconf; do
        if [ -f "/usr/share/dbus-1/services/$service.service" ]; then
            ln -s "/usr/share/dbus-1/services/$service.service" "$STATE/dbus-services/"
        fi
    done
    cat >"$STATE/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:path=$(dbus_escape "$BUS")</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$(xml_escape "$STATE/dbus-services")</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}

start_dbus() {
    if [ -S "$BUS" ] && bus_answers >/dev/null 2>&1; then log "session bus already up"; return; fi
    rm -f "$BUS"
    write_bus_config
    spawn dbus
    wait_for 10 "session bus" bus_answers
    log "session bus started"
}

has_name() {
    dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
}

atspi_ok() { # the launcher owns org.a11y.Bus and the accessibility bus it points to answers
    local a
    has_name org.a11y.Bus || return 1 # NameHasOwner does not auto-start the launcher, GetAddress would
    a=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null) || return 1
    dbus-send --bus="${a// /}" --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1
}

start_atspi() {
    if atspi_ok; then
        log "AT-SPI bus already up"
    else
        stop_service atspi
        spawn atspi
        wait_for 10 "AT-SPI bus" atspi_ok
        log "AT-SPI bus started"
    fi
    # What a screen reader does: toolkits expose their widgets. Qt 6 reads it when it starts.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
}

start_tray() {
    if ours trayer; then log "tray host already up"; return; fi
    spawn trayer
    wait_for 10 "tray host" xdotool search --class trayer
    log "tray host started"
}

pulse_answers() { [ -S "$RUNTIME/pulse/native" ] && pactl info; }

start_audio() {
    if pulse_answers >/dev/null 2>&1; then
        log "PulseAudio already up"
    else
        cat >"$STATE/ci.pa" <<'PA'
# no hardware, no suspend-on-idle, no restore modules: the same devices on every run
load-module module-native-protocol-unix
load-module module-null-sink sink_name=speaker sink_properties=device.description=NullSpeaker
load-module module-null-sink sink_name=vmic_sink rate=44100 channels=1 sink_properties=device.description=VirtualMicFeed
load-module module-virtual-source source_name=vmic master=vmic_sink.monitor source_properties=device.description=VirtualMic
set-default-sink speaker
set-default-source vmic
PA
        spawn pulse
        wait_for 10 "PulseAudio" pulse_answers
        log "PulseAudio started"
    fi
    # A low-latency stream of silence into the microphone's sink: without it the monitor delivers its first
    # samples only after about 2 s and short recordings come out short.
    if ours feeder; then
        log "microphone feeder already up"
    else
        spawn feeder
        log "microphone feeder started"
    fi
    if [ ! -s "$STATE/speech44k.wav" ]; then
        espeak-ng -w "$STATE/speech.wav" "Remember to buy milk and call the dentist on Friday." 2>/dev/null
        sox "$STATE/speech.wav" -r 44100 -c 1 -b 16 "$STATE/speech44k.wav"
    fi
}

# In the order they are stopped: what leans on another service goes first.
services=(feeder pulse trayer openbox atspi dbus xvfb)

stop_services() { # fails if one stays
    local s stopped=0
    for s in "$@"; do stop_service "$s" || stopped=1; done
    return "$stopped"
}

start_all() {
    start_xvfb
    start_dbus
    start_atspi
    start_wm
    start_tray
    start_audio
    log "ready; now: source ${STATE@Q}/env.sh"
}

# Runs a command inside the session and leaves the machine as it found it: a test run must not leave an X server,
# a bus and a sound server behind on a user's machine, while a session a developer started by hand stays theirs.
#
# The call's own shell only notes signals, ends the command on one, and waits. The start and the stop run in
# children that HUP, INT and TERM do not reach, so that neither a signal to the whole process group (a Ctrl+C in
# the terminal) nor a second signal cuts a check or a stop short: the stop follows whatever came. That shell runs no
# command substitution while it traps signals, as bash 5.2 may run a pending trap inside one, which then fails.
signalled=0 # 128 + the number of the first signal
run_child=  # the command under way, leader of a process group of its own
signal_group() { # signal_group SIGNAL PID: the command and what it started
    kill "-$1" -- "$2" "-$2" 2>/dev/null || true
}
noted() { # noted STATUS
    ((signalled)) || signalled=$1
    if [ -n "$run_child" ]; then signal_group TERM "$run_child"; fi
}
in_child() { # in_child FUNCTION [ARGUMENT...]: FUNCTION's status, run in a child that ignores HUP, INT, TERM, PIPE
    local child status
    (
        set -e
        trap '' HUP INT TERM PIPE # PIPE: whoever read this output may be gone
        "$@"
    ) &
    child=$!
    while :; do # `wait` returns early when a signal comes
        wait "$child"
        status=$?
        kill -0 "$child" 2>/dev/null || return "$status"
    done
}
start_run() { # notes which services were not up: those this call stops
    local s
    for s in "${services[@]}"; do
        if [[ ${QUILLWORK_KEEP_DESKTOP:-0} != 1 ]] && ! ours "$s"; then echo "$s"; fi
    done >"$STATE/run-started"
    start_all
}
stop_run() { # stop_run [COMMAND_PID]: fails if a service stays
    local started=()
    set +e # a check that fails stops no other service's stop
    if [ -n "${1:-}" ]; then
        # ctest's tests are the command's children, and would go on without a display
        signal_group TERM "$1"
        wait_until 10 group_gone "$1" || signal_group KILL "$1"
    fi
    mapfile -t started <"$STATE/run-started"
    stop_services "${started[@]}"
}
run() {
    local status=0 stopped
    set +e
    : >"$STATE/run-started"
    trap 'noted 129' HUP
    trap 'noted 130' INT
    trap 'noted 143' TERM
    in_child start_run
    status=$?
    if ((status == 0 && !signalled)); then
        # setsid makes the command the leader of a group that holds what it starts; it keeps the terminal as its
        # input and output, not the state folder's lock, and a Ctrl+C there reaches it through this script.
        setsid "$@" <&0 {state_lock}>&- &
        run_child=$!
        if ((signalled)); then signal_group TERM "$run_child"; fi
        wait "$run_child"
        status=$?
    fi
    # A child that a signal ended before it could ignore signals has stopped nothing: the stop runs again.
    while :; do
        in_child stop_run "$run_child"
        stopped=$?
        ((stopped > 128)) || break
    done
    # Until the command is reaped its pid, and with it its group's number, stays taken.
    if [ -n "$run_child" ]; then while kill -0 "$run_child" 2>/dev/null; do wait "$run_child"; done; fi
    if ((signalled)); then exit "$signalled"; fi
    if ((stopped && !status)); then exit 1; fi
    exit "$status"
}

# The state folder holds env.sh, which this script sources, and the pid files by which it signals processes as its
# user: another user who can change it or a folder above it (a sticky one such as /tmp aside) could have their
# commands run as that user, and their processes signalled. The folder is resolved once, so that no link is
# followed after the check.
private_state() {
    local me folder why='' owner mode type
    me=$(id -u)
    if [ ! -e "$STATE" ] && [ ! -L "$STATE" ]; then mkdir -m 0700 -- "$STATE" 2>/dev/null || true; fi
    if [ -L "$STATE" ]; then
        why="is a symbolic link"
    else
        folder=$(realpath -e -- "$STATE" 2>/dev/null) ||
            refuse "the state folder $STATE does not exist and cannot be made"
        STATE=$folder
    fi
    while [ -z "$why" ]; do
        read -r owner mode type < <(stat -c '%u %a %F' -- "$folder")
        if [[ $folder == "$STATE" ]]; then
            if [[ $type != directory ]]; then
                why="is not a folder"
            elif [[ $owner != "$me" ]]; then
                why="belongs to uid $owner, not to uid $me"
            elif ((8#$mode & 8#022)); then
                why="can be written by other users (mode $mode)"
            fi
        elif [[ $owner != 0 && $owner != "$me" ]]; then
            why="lies in $folder, which belongs to uid $owner"
        elif ((8#$mode & 8#022 && !(8#$mode & 8#1000))); then
            why="lies in $folder, which other users can write (mode $mode)"
        fi
        [[ $folder == / ]] && break
        folder=$(dirname -- "$folder")
    done
    if [ -n "$why" ]; then
        refuse "the state folder $STATE $why: another user could have their commands run as you." \
            "Give QUILLWORK_DESKTOP_STATE a folder of your own, for example \$(mktemp -d)."
    fi
}

# One call at a time on a state folder: two would take each other's services for their own, and one would stop
# them under the other. The lock lies with this script's descriptor, which neither the services nor the command
# keep, so it ends with the call.
state_lock=
hold_state() {
    local holder=''
    exec {state_lock}>>"$STATE/lock"
    if ! flock -n "$state_lock"; then
        read -r holder <"$STATE/lock" || true
        refuse "the state folder $STATE is in use by another call of $0 (pid ${holder:-unknown})." \
            "Wait for it to end, or give this one a state folder of its own with QUILLWORK_DESKTOP_STATE."
    fi
    echo $$ >"$STATE/lock"
}

# A state folder holds one session, whose display it keeps: a call for another display is refused while anything of
# that session runs, as its services and pid files would be taken for the other display's.
claim_display() {
    local file=$STATE/display held='' s
    if [ -f "$file" ] && [ ! -L "$file" ]; then held=$(<"$file"); fi
    if [[ -n $held && $held != "$N" ]]; then
        for s in "${services[@]}"; do
            if N=$held runs_as_started "$s"; then
                refuse "the state folder $STATE holds the session of display :$held, which still runs." \
                    "Stop it (QUILLWORK_DISPLAY_NUM=$held $0 stop) or give display :$N a state folder of its own."
            fi
        done
    fi
    rm -rf -- "$file"
    echo "$N" >"$file"
}

status() {
    for s in xvfb openbox dbus atspi trayer pulse feeder; do
        printf '%-8s %s\n' "$s" "$(ours "$s" && echo "running (pid $(cat "$STATE/$s.pid"))" || echo "not running from this script")"
    done
}

[[ $N =~ ^[0-9]+$ ]] || refuse "QUILLWORK_DISPLAY_NUM is ${N@Q}: it takes a display number, such as 99."
private_state
RUNTIME=$STATE/runtime # XDG_RUNTIME_DIR (mode 0700, as Qt and PulseAudio want)
BUS=$STATE/bus         # session bus socket at a fixed path, so a second run finds it
XAUTH=$STATE/Xauthority
if [[ ${1:-start} != status ]]; then hold_state; fi
claim_display
mkdir -p -m 0700 "$RUNTIME"
chmod 0700 "$RUNTIME"
write_env
# shellcheck source=/dev/null
source "$STATE/env.sh"

case "${1:-start}" in
start) start_all ;;
stop) stop_services "${services[@]}" ;;
status) status ;;
run)
    shift
    if (($# == 0)); then
        echo "usage: $0 run COMMAND [ARGUMENT...]" >&2
        exit 2
    fi
    run "$@"
    ;;
*)
    echo "usage: $0 [start|stop|status|run COMMAND...]" >&2
    exit 2
    ;;
esac
