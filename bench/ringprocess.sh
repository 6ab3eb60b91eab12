#!/usr/bin/env bash
# Measures the ring process from outside on a private desktop without a compositor (Xvfb, openbox, trayer, a
# session bus) with a fresh home: start → tray icon, memory at rest, hot key → ring on screen, processor time
# per opening, memory 20 s after the openings (RINGPROCESS_OPENINGS=n of them, 50 unless set), side by side in
# the same run with the peer, Gnome-Pie (its window list on the same hot key), and with ONDREL_BEFORE, the ring
# of another build (main's, say) when it is set. Run by hand after a build:
# bench/ringprocess.sh [starts] (0 skips the start-up figures); ONDREL names another executable (a wrapper
# that runs it under a profiler, say); RINGPROCESS_SHOT=file.png saves the screen with the second ring open,
# one file per contestant; RINGPROCESS_PEERS="name=program …" replaces the list of others.
# Gnome-Pie is for this bench only: installed here on demand (apt-get install -y gnome-pie), not by bootstrap.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runtime=$(mktemp -d)
app_pids=()
cleanup() {
  [ ${#app_pids[@]} -gt 0 ] && kill "${app_pids[@]}" 2>/dev/null || true
  kill ${tray_pid:-} ${wm_pid:-} ${xvfb_pid:-} 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
if ! command -v gnome-pie >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then apt-get install -y gnome-pie >/dev/null
  else echo "Gnome-Pie is not installed (apt-get install -y gnome-pie): it is left out" >&2; fi
fi
exec 9>"$runtime/display"
Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp -noreset >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$runtime/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$runtime/display")"
openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
trayer --edge top --align right --widthtype request --height 24 >"$runtime/trayer.log" 2>&1 &
tray_pid=$!
sleep 1
export HOME="$runtime/home" XDG_CONFIG_HOME="$runtime/home/.config" XDG_DATA_HOME="$runtime/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/ondrel/Preferences"
# A free shortcut and the welcome guide seen, so that only the ring process starts.
cat >"$XDG_CONFIG_HOME/ondrel/Preferences/app.ondrel.Ondrel.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>onboardingDone</key><true/>
<key>shortcut.keyCode</key><integer>49</integer>
<key>shortcut.modifiers</key><integer>6144</integer>
<key>shortcut.label</key><string>⌃⌥Space</string>
</dict></plist>
PLIST
# Gnome-Pie with one pie, the list of windows, on the ring's hot key.
mkdir -p "$XDG_CONFIG_HOME/gnome-pie"
cat >"$XDG_CONFIG_HOME/gnome-pie/pies.conf" <<'PIES'
<?xml version="1.0"?>
<pies>
 <pie name="Windows" id="303" icon="preferences-system-windows" hotkey="&lt;Control&gt;&lt;Alt&gt;space">
  <group type="window_list" current_workspace_only="false"/>
 </pie>
</pies>
PIES
cat >"$XDG_CONFIG_HOME/gnome-pie/gnome-pie.conf" <<'CONF'
<?xml version="1.0"?>
<settings theme="Adwaita" refresh_rate="60" global_scale="1" activation_range="200" max_visible_slices="24" show_indicator="false" show_captions="false" search_by_string="true" showed_news="0"/>
CONF
peers=""
[ -n "${ONDREL_BEFORE:-}" ] && peers="before=$ONDREL_BEFORE"
command -v gnome-pie >/dev/null && peers="$peers gnome-pie=$(command -v gnome-pie)"
export RINGPROCESS_PEERS="${RINGPROCESS_PEERS-$peers}"
# Twelve running apps for a full ring: copies of the test client under their own names.
apps="$runtime/apps"; mkdir -p "$apps"
for n in $(seq 1 11); do
  cp "$root/build/tests/system/ondrel_testwindows" "$apps/app$n"
  "$apps/app$n" "App $n" >/dev/null 2>&1 &
  app_pids+=($!)
done
sleep 2
QT_QPA_PLATFORM=xcb dbus-run-session -- "$root/build/bench/ondrel_ringprocess_bench" "${ONDREL:-$root/build/src/ondrel}" "${1:-10}"
