# Wine for the Windows targets (their before_steps and after_steps).
# Sourced by .ci/cross.sh, which calls wine_cleanup on exit.

# Each wine run gets a prefix of its own, made new: one left from before
# wine32 was installed could not run 32-bit programs.
WINE_PREFIXES=()
wine_prefix() {  # name
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quillfeint-wine-$1.XXXXXX")
  WINE_PREFIXES+=("$WINEPREFIX")
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ "$1" = win32 ]; then export WINEARCH=win32; else unset WINEARCH; fi
  if timeout -k 10 "$(limit 300)" "${RUNNER[@]}" wineboot --init < /dev/null > "$DIR/wineboot.log" 2>&1 &&
     timeout -k 10 120 /usr/lib/wine/wineserver -w; then
    pass "$1: wine prefix"
  else
    fail "$1: wine prefix"
    show "$DIR/wineboot.log"
    return 1
  fi
}
wine_done() {
  [ -n "${WINEPREFIX:-}" ] && timeout 60 /usr/lib/wine/wineserver -w
  unset WINEPREFIX WINEARCH
}
wine_cleanup() {
  local p
  for p in "${WINE_PREFIXES[@]}"; do
    WINEPREFIX=$p /usr/lib/wine/wineserver -k 2>/dev/null
    rm -rf "$p"
  done
}
