# 32-bit ARM Linux (hard-float ABI): Debian's arm-linux-gnueabihf cross
# compiler; the programs run under qemu-arm.
PACKAGES=(g++-arm-linux-gnueabihf qemu-user)
TOOLCHAIN=arm-linux-gnueabihf
RUNNER=(qemu-arm)
# Uci.HashThatCannotBeAllocated limits the address space with ulimit -v,
# which leaves qemu-arm no room for its own reservation of the guest's.
EXCLUDE=Uci.HashThatCannotBeAllocated
STEPS=(unit_tests bench perft uci_exchange)
