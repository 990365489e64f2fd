# 32-bit Windows: Debian's MinGW-w64 cross compiler; the programs run under
# wine (32-bit), in a 32-bit wine prefix made new for the target (wine.sh).
PACKAGES=(g++-mingw-w64 wine64 wine32:i386)
TOOLCHAIN=i686-w64-mingw32
EXE=.exe
RUNNER=(/usr/lib/wine/wine)
# Windows interfaces end their lines with "\r\n".
EOL='\r\n'
STEPS=(unit_tests bench perft uci_exchange)
after_build() { check_sse2 "$1"; }
before_steps() { wine_prefix "$1"; }
after_steps() { wine_done; }
