// The name that begins the program's messages ("velumira: ..."): the one the
// command line set, else the name of the file the process was started from
// (without ".exe"). Set before the window opens; read from any thread after.
#pragma once

#include <string>

namespace platform {

void set_program_name(std::string name);
const std::string& program_name();

// The name of the file the process was started from (each system's folder
// has its own).
std::string started_program_name();

}  // namespace platform
