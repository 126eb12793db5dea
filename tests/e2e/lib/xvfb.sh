# A virtual X display for the end-to-end scripts that open the real window:
#   source "$(dirname "$0")/lib/xvfb.sh"; start_xvfb "window"
# Xvfb picks a free display itself and keeps its screen as an XWD file, $work/Xvfb_screen0.
# Sets $xvfb (its pid) and $display, and exports DISPLAY; when Xvfb is missing or does not
# start, the check fails and the script finishes with WHAT as its name.
# On exit the game the script started ($game, its pid) and the display are ended, then
# keep_work runs if the script defines it (to copy pictures out) and $work goes.
xvfb=""
game=""
end_window_run() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  declare -F keep_work >/dev/null && keep_work
  rm -rf "$work"
}
trap end_window_run EXIT

start_xvfb() {
  local what=$1 limit=90
  command -v Xvfb >/dev/null || { fail "Xvfb is not installed (tools/install-deps.sh)"; finish "$what"; }
  Xvfb -displayfd 3 -screen 0 1280x720x24 -fbdir "$work" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 1 $((limit * 10))); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  display=$(tr -dc '0-9' <"$work/display")
  if [ -z "$display" ] || [ ! -s "$work/Xvfb_screen0" ]; then
    fail "Xvfb did not start ($(head -c 300 "$work/xvfb.log"))"
    finish "$what"
  fi
  export DISPLAY=":$display"
}
