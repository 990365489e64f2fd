// Large files on 32-bit systems: their length is known rather than failing
// to be looked at.
#define _FILE_OFFSET_BITS 64

#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#ifndef O_BINARY
// Zero leaves the flags given to open() unchanged where the system lacks this one.
#define O_BINARY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

// The caller must close the returned descriptor; on -1 nothing stays open and *size is untouched.
// Only size may be null.
int open_regular_file(const char *path, FileFault *fault, uint64_t *size) {
  // Without O_NONBLOCK, a FIFO with no writer would block here, before fstat could reject it.
  const int fd = open(path, O_RDONLY | O_BINARY | O_NONBLOCK);
  if (fd < 0) {
    *fault = errno == ENOENT ? FileFault::Missing : FileFault::CannotOpen;
    return -1;
  }
  struct stat st;
  // Asking the descriptor, not the path, checks the very file opened, even if the name is replaced
  // meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *fault = FileFault::NotRegular;
    return -1;
  }
  *fault = FileFault::None;
  if (size) *size = uint64_t(st.st_size);
  return fd;
}

FILE *fopen_regular_file(const char *path, FileFault *fault, uint64_t *size) {
  const int fd = open_regular_file(path, fault, size);
  if (fd < 0) return nullptr;
#ifdef _WIN32
  FILE *f = _fdopen(fd, "rb");
#else
  FILE *f = fdopen(fd, "rb");
#endif
  // A failed fdopen leaves fd open; after success fclose closes it.
  if (!f) {
    close(fd);
    *fault = FileFault::CannotOpen;
  }
  return f;
}

const char *file_fault_text(FileFault fault) {
  switch (fault) {
    case FileFault::Missing: return "no such file";
    case FileFault::CannotOpen: return "cannot open";
    case FileFault::NotRegular: return "not a regular file";
    case FileFault::None: break;
  }
  return "";
}
