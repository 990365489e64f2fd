#!/bin/sh
# need_packages (.ci/packages.sh) and the Makefile on a bare Debian machine,
# with dpkg, id and apt-get replaced by fakes on a PATH of their own:
#   tests/ci/packages_test.sh [source-dir]
# FAKE_INSTALLED lists the packages the fake dpkg knows, FAKE_UID is what
# the fake id prints, and the fake apt-get logs its arguments.
set -u
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
make_path=$(command -v make || true)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fake=$tmp/bin
mkdir "$fake"
cat > "$fake/dpkg" <<'FAKE'
#!/bin/sh
for p in $FAKE_INSTALLED; do [ "$p" = "$2" ] && exit 0; done
exit 1
FAKE
cat > "$fake/id" <<'FAKE'
#!/bin/sh
echo "$FAKE_UID"
FAKE
cat > "$fake/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >> "$FAKE_LOG"
exit "${FAKE_APT_STATUS:-0}"
FAKE
chmod +x "$fake/dpkg" "$fake/id" "$fake/apt-get"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run UID INSTALLED PACKAGES...: need_packages with the fakes; sets status,
# err (its standard error and output) and log (what apt-get was asked).
run() {
  uid=$1 installed=$2
  shift 2
  : > "$tmp/log"
  err=$(cd "$src" && env PATH="$fake" FAKE_UID="$uid" FAKE_INSTALLED="$installed" \
    FAKE_LOG="$tmp/log" /bin/sh -c '. .ci/packages.sh && need_packages "$@"' sh "$@" 2>&1)
  status=$?
  log=$(cat "$tmp/log")
}

expect() {  # what, status, output, apt-get log
  [ "$status" = "$2" ] || fail "$1: status $status, expected $2"
  [ "$err" = "$3" ] || fail "$1: output \"$err\", expected \"$3\""
  [ "$log" = "$4" ] || fail "$1: apt-get \"$log\", expected \"$4\""
}

run 1000 "" cmake g++ libgtest-dev ?ninja-build
expect "not root, missing" 1 \
  "missing Debian packages: cmake g++ libgtest-dev (as root: apt-get install cmake g++ libgtest-dev)" ""

run 1000 "cmake g++ libgtest-dev" cmake g++ libgtest-dev ?ninja-build ?libbenchmark-dev
expect "not root, only optional ones missing" 0 "" ""

run 0 "g++" cmake g++ ?ninja-build
expect "root" 0 "" "-o DPkg::Lock::Timeout=900 update
-o DPkg::Lock::Timeout=900 install -y --no-install-recommends cmake ninja-build"

run 0 "cmake g++" cmake g++
expect "root, nothing missing" 0 "" ""

printf '#!/bin/sh\n' > "$fake/cmake"
chmod +x "$fake/cmake"
run 1000 "" cmake libgtest-dev
expect "a tool on the PATH counts" 1 \
  "missing Debian packages: libgtest-dev (as root: apt-get install libgtest-dev)" ""
rm "$fake/cmake"

run 1000 "" python3-json python3-no_such_module_here
expect "a Python module that imports counts" 1 \
  "missing Debian packages: python3-no_such_module_here (as root: apt-get install python3-no_such_module_here)" ""

# The README's two commands on a bare machine: they stop before CMake with the
# one line (not root), or ask apt-get (root; the fake fails, so make stops).
if [ -n "$make_path" ]; then
  for target in test run; do
    : > "$tmp/log"
    err=$(env PATH="$fake" FAKE_UID=1000 FAKE_INSTALLED="" FAKE_LOG="$tmp/log" \
      "$make_path" -s -C "$src" "$target" BUILD_DIR="$tmp/build" 2>&1)
    status=$?
    [ "$status" != 0 ] || fail "make $target, not root: status 0"
    case $err in
      "missing Debian packages: cmake g++ libgtest-dev (as root: apt-get install cmake g++ libgtest-dev)"*) ;;
      *) fail "make $target, not root: output \"$err\"" ;;
    esac
    [ ! -e "$tmp/build" ] || fail "make $target, not root: CMake ran"
    : > "$tmp/log"
    env PATH="$fake" FAKE_UID=0 FAKE_INSTALLED="" FAKE_LOG="$tmp/log" FAKE_APT_STATUS=100 \
      "$make_path" -s -C "$src" "$target" BUILD_DIR="$tmp/build" > /dev/null 2>&1
    [ "$(cat "$tmp/log")" = "-o DPkg::Lock::Timeout=900 update" ] || fail "make $target, root: apt-get \"$(cat "$tmp/log")\""
    [ ! -e "$tmp/build" ] || fail "make $target, root: CMake ran after a failed install"
  done
fi

[ "$failures" = 0 ] && echo "packages: all cases passed"
exit $((failures != 0))
