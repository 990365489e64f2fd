// The hash table of a command-line mode ("bench" and the EPD runner), which
// sets its size from the command line instead of the Hash option.
#pragma once

#include <cstdint>

constexpr uint64_t BENCH_DEFAULT_HASH = uint64_t(32) << 20;

// Allocates the hash table for a command-line mode. A size below 1 MB gets
// the default 32 MB, and a size the machine cannot give the largest table it
// can; either is said in one line naming routine.
void bench_alloc_hash(const char *routine, uint64_t hash_bytes);
