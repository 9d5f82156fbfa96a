// The one line about a rejected command line, shared by the programs and
// stereo-snapshot (also in the web build, whose programs take no command line).
#include <CLI/CLI.hpp>
#include <string>

#include "platform/desktop/command_line.h"

namespace platform {

std::string usage_error_text(int parser_code, std::string_view what) {
  const std::size_t colon = what.find(": ");
  if (parser_code == static_cast<int>(CLI::ExitCodes::ArgumentMismatch) && colon != std::string_view::npos &&
      what.find("missing") != std::string_view::npos) {
    std::string text(what.substr(0, colon));  // appended, as below
    text += " needs a value";
    return text;
  }
  if (parser_code == static_cast<int>(CLI::ExitCodes::ExtrasError) && colon != std::string_view::npos) {
    // The parser lists the arguments it did not expect last first.
    std::string_view first = what.substr(colon + 2);
    first = first.substr(first.rfind(' ') == std::string_view::npos ? 0 : first.rfind(' ') + 1);
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
    // added to a string (on arm64 about the one above too).
    std::string text = first.starts_with('-') ? "unknown option " : "unexpected argument \"";
    text += first;
    if (!first.starts_with('-')) text += '"';
    return text;
  }
  std::string text(what);
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace platform
