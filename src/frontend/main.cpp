#include "eval/eval.h"
#include "frontend/command_line.h"
#include "frontend/info_lines.h"
#include "frontend/uci.h"
#include "search/report.h"

#ifdef QF_SANITIZE
// The engine copes with a hash table it cannot allocate; let the sanitizer's
// allocator report that as a failed allocation instead of stopping.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
#endif
#ifdef QF_TSAN
// The same for ThreadSanitizer, which also ends the program at the first
// race it sees, so that a test driving the engine cannot miss one.
extern "C" const char *__tsan_default_options() {
  return "allocator_may_return_null=1:halt_on_error=1:exitcode=66";
}
#endif

int main(int argc, char **argv) {
  init_tables();
  install_report_receiver(print_report);
  if (argc > 1) return command_line(argc, argv);
  print_banner();
  main_loop();
  return 0;
}
