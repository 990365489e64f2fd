# 32-bit x86 Linux: Debian's i686-linux-gnu cross compiler; the programs run
# here directly.
PACKAGES=(g++-i686-linux-gnu)
TOOLCHAIN=i686-linux
STEPS=(unit_tests bench perft uci_exchange)
after_build() { check_sse2 "$1"; }
