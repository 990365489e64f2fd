# Sourced by the CI scripts and the Makefile. need_packages PKG... makes sure
# the Debian packages are installed: as root it installs the missing ones
# with one apt-get update; otherwise it names them in one line on standard
# error and fails. A package written ?PKG is optional: installed with the
# others as root, never a failure otherwise. A tool counts as installed when
# its command is on the PATH (a cmake built from source, say), a python3-X
# package when X imports, and a machine without dpkg is left to the build to
# judge.
need_packages() {
  command -v dpkg >/dev/null 2>&1 || return 0
  missing=""
  required=""
  for pkg in "$@"; do
    optional=false
    case $pkg in
      \?*) optional=true; pkg=${pkg#\?} ;;
    esac
    dpkg -s "$pkg" >/dev/null 2>&1 && continue
    # A Python package counts when its module imports in the Python the
    # tools run with (Debian's, or PYTHON).
    case $pkg in
      python3-*) "${PYTHON:-/usr/bin/python3}" -c "import ${pkg#python3-}" >/dev/null 2>&1 && continue ;;
    esac
    case $pkg in
      ninja-build) tool=ninja ;;
      nodejs) tool=node ;;
      make|cmake|g++|clang|valgrind|npm) tool=$pkg ;;
      *) tool="" ;;
    esac
    [ -n "$tool" ] && command -v "$tool" >/dev/null 2>&1 && continue
    missing="$missing $pkg"
    $optional || required="$required $pkg"
  done
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    [ -n "$required" ] || return 0
    echo "missing Debian packages:$required (as root: apt-get install$required)" >&2
    return 1
  fi
  # Another apt (an unattended upgrade on a fresh machine, another session)
  # may hold the lock for a while: wait for it rather than fail.
  apt-get -o DPkg::Lock::Timeout=900 update || return 1
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
    --no-install-recommends $missing
}
