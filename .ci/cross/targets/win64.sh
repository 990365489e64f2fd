# 64-bit Windows: Debian's MinGW-w64 cross compiler; the programs run under
# wine64, in a wine prefix made new for the target (wine.sh).
PACKAGES=(g++-mingw-w64 wine64 wine32:i386)
TOOLCHAIN=x86_64-w64-mingw32
EXE=.exe
RUNNER=(/usr/lib/wine/wine64)
# OptionAlloc.* asks for an impossible table and takes the largest that can
# be had: wine on Linux commits and zeroes whatever fits in 64-bit address
# space, unlike Windows, and the machine runs out of memory.
EXCLUDE='OptionAlloc.*'
# Windows interfaces end their lines with "\r\n".
EOL='\r\n'
STEPS=(unit_tests bench perft uci_exchange)
before_steps() { wine_prefix "$1"; }
after_steps() { wine_done; }
