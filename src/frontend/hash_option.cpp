#include "frontend/hash_option.h"

#include <algorithm>
#include <string>

#include "core/io.h"
#include "frontend/options.h"
#include "search/tt.h"

namespace {

// The size that could not be had last time: "go" then keeps the smaller
// table without asking again (and without repeating the message).
int FailedHashMb = 0;

}  // namespace

int hash_megabytes() { return std::clamp(option_get_int("Hash"), HASH_MIN_MB, HASH_MAX_MB); }

void hash_from_option() {
  int mb = hash_megabytes();
  if (mb == FailedHashMb && TT.count > 0) return;
  if (tt_alloc(uint64_t(mb) << 20)) {
    FailedHashMb = 0;
    return;
  }
  FailedHashMb = mb;
  my_send("hash_from_option(): cannot allocate %d MB, using %llu MB\n", mb,
          (unsigned long long)(TT.count * sizeof(TTEntry) >> 20));
}

// The stored text becomes the size in use, so that "uci" lists it.
void on_hash(const char *value) {
  int mb = hash_megabytes();
  if (mb != option_get_int("Hash"))
    my_send("setoption(): Hash value \"%s\" is outside %d..%d, using %d MB\n", value, HASH_MIN_MB,
            HASH_MAX_MB, mb);
  option_set("Hash", std::to_string(mb).c_str());
  FailedHashMb = 0;  // asked again: try again
  hash_from_option();
}
