// The fault report on Linux: SIGFPE's handler finds the fault address and the
// chain of calling frames, closes the window, writes the report and exits with
// the error number.
#include <cfenv>
#include <csignal>
#include <cstdint>
#include <execinfo.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/fault.h"
#include "platform/fault_report.h"
#include "platform/floating_point.h"
#include "platform/graphics.h"

extern "C" {
// Bounds of the executable's own code, from the linker; the first is also
// where the image was loaded.
extern const char __executable_start;
extern const char etext;
}

namespace platform {
namespace {

// Where the faulting instruction is, from the state the signal saved.
std::uintptr_t faulting_instruction(const ucontext_t& context) {
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
  return static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(context.uc_mcontext.pc);
#else
  (void)context;
  return 0;  // unknown here: the chain's first frame in our own code stands for it
#endif
}

bool own_code(std::uintptr_t address) {
  return address >= reinterpret_cast<std::uintptr_t>(&__executable_start) &&
         address < reinterpret_cast<std::uintptr_t>(&etext);
}

int error_number(int signal_code) {
  switch (signal_code) {
    case FPE_FLTOVF: return error_overflow;
    case FPE_FLTINV: return error_invalid_operation;
    default: return error_division_by_zero;  // FPE_INTDIV, FPE_FLTDIV
  }
}

// Writes the report of fault `number` at `fault_address` and ends the program.
[[noreturn]] void report_and_exit_at(int number, std::uintptr_t fault_address) {

  // The chain of frames, by the unwinder (through the signal frame, so leaf
  // functions and library functions without frame pointers are followed too).
  // It starts at the faulting instruction; the frames before it belong to
  // this handler. Only addresses in our own code are reported: a fault inside
  // a library function is reported where our code called it.
  struct stat out_stat{};
  const int limit =
      fstat(STDOUT_FILENO, &out_stat) == 0 && S_ISCHR(out_stat.st_mode) ? console_frame_limit : frame_limit;
  void* chain[300];
  const int depth = backtrace(chain, 300);
  int at = 0;
  while (at < depth && reinterpret_cast<std::uintptr_t>(chain[at]) != fault_address) ++at;
  while (at < depth && !own_code(reinterpret_cast<std::uintptr_t>(chain[at]))) ++at;
  const std::uintptr_t address = at < depth ? reinterpret_cast<std::uintptr_t>(chain[at]) : fault_address;
  static std::uintptr_t callers[frame_limit];
  int count = 0;
  for (int i = at + 1; i < depth && count < limit; ++i) {
    const auto caller = reinterpret_cast<std::uintptr_t>(chain[i]);
    if (!own_code(caller)) break;
    callers[count++] = caller;
  }
  close_graphics_window_after_fault();

  const std::string_view text = fault_report(number, address, std::span(callers, count),
                                               reinterpret_cast<std::uintptr_t>(&__executable_start));
  for (const char* p = text.data(); p < text.data() + text.size();) {
    const ssize_t written = write(STDOUT_FILENO, p, static_cast<std::size_t>(text.data() + text.size() - p));
    if (written <= 0) break;
    p += written;
  }
  _exit(number);
}

void report_and_exit(int, siginfo_t* info, void* context) {
  report_and_exit_at(error_number(info->si_code), faulting_instruction(*static_cast<ucontext_t*>(context)));
}

}  // namespace

void report_raised_fault(int fault_flags) {
  const int number = fault_flags & FE_INVALID    ? error_invalid_operation
                     : fault_flags & FE_OVERFLOW ? error_overflow
                                                 : error_division_by_zero;
  // The check is inlined where the arithmetic is: the address this call
  // returns to is in that function.
  report_and_exit_at(number, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

void install_fault_traps() {
  trap_arithmetic_faults();

  // The unwinder loads its library on first use: do that now, not in the handler.
  void* warm_up[1];
  backtrace(warm_up, 1);

  struct sigaction action{};
  action.sa_sigaction = report_and_exit;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
}

}  // namespace platform
