#!/usr/bin/env bash
# Installs the package that scripts/package.sh built, as a user would
# (apt-get install ./FILE.deb), runs what it installed, and removes and purges
# it again: nothing of it may be left. It changes the system, so only CI runs
# it (PISTEVO_PACKAGE_TEST=1 in .ci/run); it needs root.
#   tests/package/package_test.sh build/packages/pistevo_VERSION_ARCH.deb
set -euo pipefail
deb=$(realpath "$1")
version=$(dpkg-deb --field "$deb" Version)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}
step() { echo "package test: $*"; }
installed() { [[ "$(dpkg-query -W -f='${Status}' pistevo 2>/dev/null || true)" == "install ok installed" ]]; }
apt() { DEBIAN_FRONTEND=noninteractive apt-get "$@" -y -qq; }

installed && fail "pistevo is installed already; this test installs and purges it"
# What of the package's paths is there before it comes (/usr/bin, /etc/xdg):
# only those may be there after the purge.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||; s|^$|/|' |
  while read -r path; do if [[ -e "$path" ]]; then echo "$path"; fi; done | sort >"$work/before"
step "installing $deb"
apt install "$deb" >/dev/null
installed || fail "dpkg does not list pistevo as installed"
dpkg -L pistevo >"$work/files"
# Every path the package holds, to look for after the purge.
while read -r path; do
  [[ -e "$path" ]] || fail "dpkg lists $path, which is not there"
done <"$work/files"

step "the installed programs"
[[ "$(pistevo --version)" == *"$version"* ]] || fail "pistevo --version says '$(pistevo --version)', not $version"
lines=$(pistevo --check /usr/share/pistevo/Airfields.xml | wc -l)
((lines == 13)) || fail "pistevo --check of the installed sample printed $lines airfields, not 13"

# The installed emulator, headless, and the installed applet, which finds the
# installed service library by itself: one frame on each screen.
export XDG_RUNTIME_DIR=$work LCD_EMULATOR_SOCKET=$work/socket QT_QPA_PLATFORM=offscreen
unset LCD_SERVICE_LIBRARY
lcd-emulator --headless 2>"$work/emulator.log" &
pids+=($!)
pistevo --airfields /usr/share/pistevo/Airfields.xml 2>"$work/applet.log" &
applet=$!
pids+=("$applet")
frames() {
  lcd-emulator ctl status 2>/dev/null |
    /usr/bin/python3 -c 'import json, sys; d = json.load(sys.stdin)["devices"]; print(min(d["mono"]["frames"], d["color"]["frames"]))' \
      2>/dev/null || echo 0
}
for _ in $(seq 600); do
  (($(frames) > 0)) && break
  sleep 0.1
done
(($(frames) > 0)) || fail "no frame reached the emulator on both screens: $(cat "$work/applet.log")"
pistevo --quit >/dev/null || fail "pistevo --quit failed"
wait "$applet" || fail "the applet ended with status $?"
lcd-emulator ctl quit >/dev/null
wait

if command -v systemd-analyze >/dev/null; then
  step "the installed user unit"
  systemd-analyze --user verify /usr/lib/systemd/user/lcd-emulator.service || fail "the user unit does not verify"
fi

step "removing and purging"
apt remove pistevo >/dev/null
[[ "$(dpkg-query -W -f='${Status}' pistevo)" == "deinstall ok config-files" ]] ||
  fail "after remove, pistevo is '$(dpkg-query -W -f='${Status}' pistevo)'"
[[ -e /etc/xdg/autostart/pistevo.desktop ]] || fail "remove took the configuration files, which only purge may"
apt purge pistevo >/dev/null
dpkg-query -W -f='${Status}' pistevo >/dev/null 2>&1 && fail "dpkg still knows pistevo after the purge"
left=()
while read -r path; do
  [[ -e "$path" ]] || continue
  [[ "$path" == "/." ]] && continue
  grep -qxF "$path" "$work/before" && continue
  left+=("$path")
done <"$work/files"
((${#left[@]} == 0)) || fail "left after the purge: ${left[*]}"
step "installed, ran, removed and purged clean: $(wc -l <"$work/files") paths"
