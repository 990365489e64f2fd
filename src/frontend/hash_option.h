// The "Hash" option: the hash table's size in megabytes, and the table made
// that size.
#pragma once

constexpr int HASH_MIN_MB = 1;
constexpr int HASH_MAX_MB = 8192;

// The "Hash" value in megabytes, clamped into HASH_MIN_MB..HASH_MAX_MB.
int hash_megabytes();
// Resizes the hash table to the "Hash" option (clamped as above); when the
// machine cannot give that much, keeps the largest power-of-two table it
// could allocate and says so in one line.
void hash_from_option();
// "setoption" of Hash: a size outside the range is brought into it and said
// so; the stored text becomes the size in use, so that "uci" lists it, and
// the table is resized (and asked again after a size it could not have).
void on_hash(const char *value);
