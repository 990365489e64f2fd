// The one printer of the search's reports: turns each SearchReport into the
// "info" line a GUI reads.
#pragma once

struct SearchReport;

// Writes r as one line with one my_send, so that no other output can land
// inside it.
void print_report(const SearchReport &r);
