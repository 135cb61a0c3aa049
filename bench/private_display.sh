# Sourced by the scripts that start the programs: a private X server (of
# $screen, default 1024x768x24) and a folder of their own for the programs'
# settings, temporary and runtime files, both gone when the script ends.
# Sets `work` and exports DISPLAY, SDL_AUDIODRIVER=dummy, XDG_CONFIG_HOME,
# XDG_RUNTIME_DIR and TMPDIR; settings KEY=VALUE... writes tonbo.ini there.
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config/tonbo" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
Xvfb -displayfd 3 -screen 0 "${screen:-1024x768x24}" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
  TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"

settings() { printf '[section]\n%s\n' "$*" > "$work/config/tonbo/tonbo.ini"; }
