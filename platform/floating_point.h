// The floating-point unit as the programs compute with it: round to nearest
// with ties to even, the x87 unit at a 64-bit significand (long double is the
// 80-bit extended type), and invalid operation, division by zero and overflow
// trapped. Each thread has its own settings, and a new thread does not start
// with these everywhere (Windows starts it at a 53-bit significand), so every
// thread sets its own.
//
// Other processors have no x87: long double is what the processor has (IEEE
// binary128 on arm64), and most raise no trap for a floating-point fault or
// an integer division by zero (arm64 has neither). There the faults are found
// by explicit checks placed after the arithmetic that could fault, each
// giving the report the trap would.
#pragma once

#include <cfenv>

namespace platform {

// This thread computes as the programs do: the three faults trap on the x87
// and SSE units alike; denormal, underflow and inexact results pass silently.
// Elsewhere: round to nearest, the three faults trapped where the processor
// can, and their flags cleared for the checks.
void trap_arithmetic_faults();

// The same precision and rounding with every fault masked: for a thread that
// runs system code which does not expect traps (the window thread).
void mask_arithmetic_faults();

// Reports a fault raised: the fault report and the exit, as for a trap, with
// the address of the code that called the check. Not on x86. It never
// returns, but is not marked so: the compiler then places code after the call,
// and the address the call returns to lies in the function that checked, not
// past its end.
void report_raised_fault(int fault_flags);

#if defined(__x86_64__) || defined(__i386__) || defined(__wasm32__)
// The unit traps (x86), or the programs' arithmetic cannot fault (wasm32,
// whose integer division by zero traps all the same): nothing to check.
inline void check_arithmetic_faults() {}
template <class T>
inline void check_divisor(T) {}
#else
// After arithmetic that could fault: the report, if an invalid operation, a
// division by zero or an overflow was raised since the last check. Inlined,
// so the report names the function that did the arithmetic.
[[gnu::always_inline]] inline void check_arithmetic_faults() {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (raised != 0) report_raised_fault(raised);
}

// Before an integer division: the report for a zero divisor, as the x86 trap
// gives it.
template <class T>
[[gnu::always_inline]] inline void check_divisor(T divisor) {
  if (divisor == 0) report_raised_fault(FE_DIVBYZERO);
}
#endif

}  // namespace platform
