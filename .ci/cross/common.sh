# What every step of the cross builds shares: the results count, the end of
# a log after a failure, the time limit of a run, and installing what is
# missing. Sourced by .ci/cross.sh, which sets ROOT, JOBS and DEADLINE.

PASSED=0
FAILED=0
FAILURES=""
pass() { PASSED=$((PASSED + 1)); echo "cross: ok    $1"; }
fail() {
  FAILED=$((FAILED + 1))
  FAILURES="$FAILURES
  $1"
  echo "cross: FAIL  $1"
}
# Prints the end of a log after a failure.
show() { echo "---- last lines of $1"; tail -n "${2:-25}" "$1" | tr -d '\r'; echo "----"; }

# The time limit for a run: the one asked for, cut to what the deadline leaves.
limit() {  # seconds
  local left=$((DEADLINE - $(date +%s)))
  [ "$left" -lt 1 ] && left=1
  [ "$1" -lt "$left" ] && left=$1
  echo "$left"
}

# Runs the target's program with a time limit, through its emulator.
run() {  # seconds program args...
  local secs
  secs=$(limit "$1")
  shift
  timeout -k 10 "$secs" "${RUNNER[@]}" "$@"
}

# Installs the Debian packages named that are missing; an i386 one (wine32)
# needs the architecture known before the update.
install_missing() {  # packages...
  local missing=() p sudo=""
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386 || return 1
  fi
  echo "cross: installing ${missing[*]}"
  # Another apt may hold the lock for a while: wait for it rather than fail.
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -q || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends "${missing[@]}"
}
