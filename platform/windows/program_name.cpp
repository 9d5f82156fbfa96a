/*
 * Gives the running program's file name with its folder and last extension removed, or an empty
 * name when the path did not fit.
 */
#include "platform/program_name.h"

#include <windows.h>

namespace platform {

std::string started_program_name() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name(path, length < MAX_PATH ? length : 0);
  name.erase(0, name.find_last_of("\\/") + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace platform
