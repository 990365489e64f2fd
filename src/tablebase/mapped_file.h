// A file mapped read-only into memory: the tablebase files are read in place,
// shared by every search thread, and paged in by the system as probed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// data and size of the mapping; handle is the Windows mapping object, or in
// a browser the block that holds a file the page sent (web_files.h).
struct MappedFile {
  const uint8_t *data = nullptr;
  size_t size = 0;
  void *handle = nullptr;
};

// Maps the whole file at path (in a browser, a file the page serves is
// fetched whole instead). False, with *f left empty and the reason in
// *why, when it cannot be opened, is no regular file (a FIFO, a device, a
// folder: refused without waiting on it), is empty, or does not fit in the
// address space left to the program (a 32-bit build and a large tablebase).
bool map_file(const char *path, MappedFile *f, std::string *why);
// Releases the mapping; an empty one is fine.
void unmap_file(MappedFile *f);
