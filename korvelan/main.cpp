// korvelan: strip-shift random-dot stereograms of seven surfaces.
#include "korvelan/viewer.h"
#include "platform/desktop/command_line.h"
#include "platform/fault.h"

// Installs the fault traps before anything else, then lets the command line either set cross_eyed
// or end the run with the exit code it returns, and otherwise runs the viewer.
int main(int argc, char** argv) {
  platform::install_fault_traps();
  bool cross_eyed = false;
  if (const auto done = platform::apply_command_line(argc, argv, "korvelan", korvelan::keys_help, cross_eyed)) return *done;
  return korvelan::run_korvelan(cross_eyed);
}
