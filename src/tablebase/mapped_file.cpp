// Large files on 32-bit systems: their size is known, and refused with a
// message, instead of failing to be looked at.
#define _FILE_OFFSET_BITS 64

#include "tablebase/mapped_file.h"

#include <cstdlib>

#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>

#include "core/regular_file.h"
#endif

#ifdef _WIN32

bool map_file(const char *path, MappedFile *f, std::string *why) {
  *f = MappedFile{};
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = "cannot be opened";
    return false;
  }
  // CreateFileA also opens devices and pipes by name, so only a handle of disk type goes on to be
  // sized and mapped.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *why = "is not a readable file";
    return false;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    *why = "cannot be read";
    return false;
  }
  // A mapping of length zero cannot be created, so an empty file is caught here and gets its own
  // reason.
  if (size.QuadPart == 0) {
    CloseHandle(file);
    *why = "is empty";
    return false;
  }
  // Never true in a 64-bit build. With a 32-bit size_t, a file of 4294967296 bytes would be cut to
  // size 0 by the cast at the end.
  if (uint64_t(size.QuadPart) > uint64_t(SIZE_MAX)) {
    CloseHandle(file);
    *why = "is larger than this 32-bit program can map";
    return false;
  }
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);  // the mapping keeps the file open
  if (!mapping) {
    *why = "cannot be mapped";
    return false;
  }
  // Offset and length of zero map the whole file in one view, which needs that much unbroken
  // address space.
  void *data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (!data) {
    // *f is still empty here, so unmap_file could not release the mapping object later.
    CloseHandle(mapping);
    *why = "does not fit in the address space left";
    return false;
  }
  f->data = static_cast<const uint8_t *>(data);
  f->size = size_t(size.QuadPart);
  f->handle = mapping;
  return true;
}

void unmap_file(MappedFile *f) {
  // The view and the mapping object are released separately. Clearing *f afterwards makes a second
  // call do nothing.
  if (f->data) UnmapViewOfFile(f->data);
  if (f->handle) CloseHandle(static_cast<HANDLE>(f->handle));
  *f = MappedFile{};
}

#else

#ifdef __EMSCRIPTEN__
#include "tablebase/web_files.h"
#endif

bool map_file(const char *path, MappedFile *f, std::string *why) {
  *f = MappedFile{};
#ifdef __EMSCRIPTEN__
  uint8_t *bytes;
  size_t size;
  // Negative is a failure, with *why left to web_file; positive hands over a block to be freed
  // here; zero falls through to the ordinary open below.
  int sent = web_file(path, &bytes, &size, why);
  if (sent < 0) return false;
  if (sent > 0) {
    if (size == 0) {
      std::free(bytes);
      *why = "is empty";
      return false;
    }
    f->data = bytes;
    f->size = size;
    // A set handle marks the data as a heap block, which unmap_file must free and not unmap.
    f->handle = bytes;
    return true;
  }
#endif
  FileFault fault;
  uint64_t length = 0;
  const int fd = open_regular_file(path, &fault, &length);
  if (fd < 0) {
    *why = fault == FileFault::NotRegular ? "is not a readable file" : "cannot be opened";
    return false;
  }
  // mmap refuses a length of zero, so this must come before it.
  if (length == 0) {
    close(fd);
    *why = "is empty";
    return false;
  }
  if (length > uint64_t(SIZE_MAX)) {
    close(fd);
    *why = "is larger than this 32-bit program can map";
    return false;
  }
  void *data = mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd, 0);
  close(fd);  // the mapping keeps the file open
  if (data == MAP_FAILED) {
    *why = errno == ENOMEM ? "does not fit in the address space left" : "cannot be mapped";
    return false;
  }
#if defined(MADV_RANDOM) && !defined(__EMSCRIPTEN__)
  madvise(data, size_t(length), MADV_RANDOM);  // probes jump around: no read-ahead
#endif
  f->data = static_cast<const uint8_t *>(data);
  f->size = size_t(length);
  return true;
}

void unmap_file(MappedFile *f) {
  // The handle is tested first because a sent file has data set too, and munmap must not be given
  // a heap block.
  if (f->handle)
    std::free(f->handle);  // a file the page sent
  else if (f->data)
    munmap(const_cast<uint8_t *>(f->data), f->size);
  *f = MappedFile{};
}

#endif
