// Files the page serves to the engine in a browser: the tablebases it ships
// (fetched, and kept for offline use, by the page) and those of a folder the
// player picked. The page answers through a mailbox in the engine's own
// memory, so any thread can ask, even while the engine's main thread is
// busy: a search thread's first probe of a tablebase fetches just that file. In
// every other build, and under node, the page serves nothing and these say
// so at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whether folder is one the page serves; if so *names gets its file names.
bool web_folder(const std::string &folder, std::vector<std::string> *names);

// The whole file at path, from the page: 1 with *data (from malloc, for the
// caller to free) and *size, 0 when the page does not serve the path, -1
// with the reason in *why when it does but the file could not be had.
int web_file(const char *path, uint8_t **data, size_t *size, std::string *why);
