/*
 * Builds the single log line for a download from its address, the chosen file or answer, and its
 * outcome, with control characters escaped in each part.
 */
#include "framework/downloads/download_line.h"

#include "text/escape_controls.h"
#include "text/utf.h"

namespace kov::framework {

std::string download_line(std::string_view address, std::string_view choice, std::string_view outcome) {
  std::string shown;
  if (address.size() > max_logged_address) {
    // The cut falls at a UTF-8 boundary no later than max_logged_address, and the full byte length
    // is appended so the size is still shown.
    shown = text::escape_controls(address.substr(0, text::utf8_cut(address, max_logged_address))) + "... (" + std::to_string(address.size()) + " bytes)";
  } else {
    shown = text::escape_controls(address);
  }
  return "Download " + shown + " -> " + text::escape_controls(choice) + ": " + text::escape_controls(outcome);
}

}  // namespace kov::framework
