// Opening a file to read only when it is a regular one: the open of a FIFO
// waits for a writer for good, a device may never end, and a folder reads as
// nothing. Includes nothing of the engine, so every layer and tool may use it.
#pragma once

#include <cstdint>
#include <cstdio>

enum class FileFault { None, Missing, CannotOpen, NotRegular };

// A descriptor of the file at path opened to read, or -1 with *fault set.
// It is opened without blocking and its type is checked on what was opened,
// not on the name, so that nothing waits and nothing is swapped in between;
// *size, when given, gets the file's length.
int open_regular_file(const char *path, FileFault *fault, uint64_t *size = nullptr);
// The same as a stream to read bytes from, or null with *fault set.
FILE *fopen_regular_file(const char *path, FileFault *fault, uint64_t *size = nullptr);
// Words for a fault: "no such file", "cannot open", "not a regular file".
const char *file_fault_text(FileFault fault);
