/*
 * Gives the short name the program was started under, as the C library recorded it.
 */
#include "platform/program_name.h"

#include <cerrno>

namespace platform {

std::string started_program_name() { return program_invocation_short_name; }

}  // namespace platform
