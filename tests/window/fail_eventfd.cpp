// Loaded before the C library (LD_PRELOAD), makes every eventfd fail as it
// does when the process has no file descriptor left.
#include <sys/eventfd.h>

#include <cerrno>

extern "C" int eventfd(unsigned int, int) noexcept {
  errno = EMFILE;
  return -1;
}
