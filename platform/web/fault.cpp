// Faults on the web page. WebAssembly has no floating-point traps: a division
// by zero gives an infinity, an invalid operation a NaN, and the programs'
// arithmetic never comes near either. An integer division by zero traps; the
// page's script catches the trap and shows the fault report (site/page.js),
// as the desktop's handler writes it.
#include "platform/fault.h"

namespace platform {

void install_fault_traps() {}

}  // namespace platform
