#!/bin/sh
# A broken UCI engine for the match driver's fault tests. The last word of the
# name it is started by picks the fault (broken-illegal, broken-crash,
# broken-hang, broken-slow); it answers "uci" and "isready" like any engine.
mode=${0##*-}
while read -r line; do
  case $line in
    uci) echo "id name Broken $mode"; echo uciok ;;
    isready) echo readyok ;;
    go*)
      case $mode in
        illegal) echo "bestmove 0000" ;;
        crash) exit 3 ;;
        slow) sleep 1; echo "bestmove 0000" ;;
      esac ;;  # hang: never answers
    quit) exit 0 ;;
  esac
done
