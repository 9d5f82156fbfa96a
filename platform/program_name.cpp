/*
 * Keeps one program name for the whole process, which starts as started_program_name() until
 * set_program_name replaces it.
 */
#include "platform/program_name.h"

namespace platform {
namespace {

std::string& name() {
  // This is filled on first use, so a read before any set already gives the started name.
  static std::string name = started_program_name();
  return name;
}

}  // namespace

void set_program_name(std::string program) { name() = std::move(program); }

const std::string& program_name() { return name(); }

}  // namespace platform
