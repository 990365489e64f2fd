/*
 * Filters reports by worker, kind and node count before handing them to a single installed
 * callback.
 */
#include "search/report.h"

#include "search/control.h"
#include "search/worker.h"

namespace {

void (*Receiver)(const SearchReport &r) = nullptr;

}  // namespace

void install_report_receiver(void (*receiver)(const SearchReport &r)) { Receiver = receiver; }

void send_report(const SearchWorker *w, const SearchReport &r) {
  if (!is_main(w) || !Receiver) return;
  // Score and Totals records pass even when verbose is off.
  const bool progress = r.kind == ReportKind::Depth || r.kind == ReportKind::CurrMove;
  if (progress && !Control.verbose) return;
  if (r.kind == ReportKind::CurrMove && w->nodes <= 65535) return;
  Receiver(r);
}
