// A 32-bit program on a 64-bit kernel must read folders with 64-bit entry
// numbers, or readdir fails with EOVERFLOW and the folder looks empty.
#define _FILE_OFFSET_BITS 64

#include "tablebase/catalog.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/io.h"
#include "tablebase/web_files.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace {

// The open tablebases and their index by material, both colour orders; the
// index is only written by tb_open and tb_close.
struct OpenFiles {
  std::vector<std::unique_ptr<TbFile>> files;
  std::unordered_map<uint64_t, TbFile *> by_material[2];
  TbSummary summary;
};
OpenFiles Open;

#ifdef _WIN32
constexpr char PathSeparator = ';';
#else
constexpr char PathSeparator = ':';
#endif

// The names of the entries of a folder; false when it cannot be read.
bool list_folder(const std::string &folder, std::vector<std::string> *names) {
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names->push_back(found.cFileName);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return true;
#else
  DIR *d = opendir(folder.c_str());
  if (!d) return false;
  while (struct dirent *e = readdir(d)) names->push_back(e->d_name);
  closedir(d);
  return true;
#endif
}

// The name of a tablebase file less its extension, and its kind; false for a
// file of another kind.
bool table_file_name(const std::string &file, std::string *name, TbKind *kind) {
  size_t n = file.size();
  if (n < 6 || file[0] != 'K') return false;
  std::string ext = file.substr(n - 5);
  if (ext == ".rtbw")
    *kind = TB_WDL;
  else if (ext == ".rtbz")
    *kind = TB_DTZ;
  else
    return false;
  *name = file.substr(0, n - 5);
  return true;
}

// Opens one tablebase file; a file of a material already open is left out. A
// file the page serves is fetched on its first probe (defer).
void open_file(const std::string &path, const std::string &name, TbKind kind, bool defer) {
  auto t = std::make_unique<TbFile>();
  std::string why;
  if (!tb_open_file(t.get(), path, name.c_str(), kind, &why, defer)) {
    my_send("info string tb_open(): table file %s, left out \"%s\"\n", why.c_str(), path.c_str());
    return;
  }
  auto &index = Open.by_material[kind];
  if (index.count(t->key)) {
    my_send("info string tb_open(): a second table of the same material, left out \"%s\"\n",
            path.c_str());
    tb_close_file(t.get());
    return;
  }
  index[t->key] = t.get();
  index[t->mirrored_key] = t.get();
  if (kind == TB_WDL) {
    Open.summary.wdl++;
    Open.summary.largest = std::max(Open.summary.largest, t->pieces);
  } else {
    Open.summary.dtz++;
  }
  Open.files.push_back(std::move(t));
}

}  // namespace

void tb_close() {
  for (auto &t : Open.files) tb_close_file(t.get());
  Open = OpenFiles{};
}

TbSummary tb_open(const std::string &paths, bool quiet) {
  tb_close();
  if (paths.empty() || paths == "<empty>") return Open.summary;
  size_t from = 0;
  while (from <= paths.size()) {
    size_t to = paths.find(PathSeparator, from);
    if (to == std::string::npos) to = paths.size();
    std::string folder = paths.substr(from, to - from);
    from = to + 1;
    if (folder.empty()) continue;
    std::vector<std::string> names;
    const bool served = web_folder(folder, &names);
    if (!served && !list_folder(folder, &names)) {
      my_send("info string tb_open(): no folder to read \"%s\"\n", folder.c_str());
      continue;
    }
    for (const std::string &file : names) {
      std::string name;
      TbKind kind;
      if (table_file_name(file, &name, &kind)) open_file(folder + "/" + file, name, kind, served);
    }
  }
  if (!quiet) {
    const TbSummary &s = Open.summary;
    my_send("info string found %d WDL and %d DTZ tablebases, up to %d pieces\n", s.wdl, s.dtz,
            s.largest);
  }
  return Open.summary;
}

const TbSummary &tb_summary() { return Open.summary; }

TbFile *tb_find(uint64_t material, TbKind kind) {
  const auto &index = Open.by_material[kind];
  auto it = index.find(material);
  return it == index.end() ? nullptr : it->second;
}
