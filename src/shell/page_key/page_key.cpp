#include "shell/page_key/page_key.h"

#include <nlohmann/json.hpp>

#include <kov/deployment.h>

namespace kov::shell {

std::string_view page_key() { return deployment::page_key; }

const std::string& page_key_script() {
  static const std::string script = "window.tauri_key = '" + std::string(page_key()) + "';";
  return script;
}

std::string startup_navigation_script(std::string_view url) {
  // RFC 8259 string literal: quote, backslash and control characters
  // escaped, everything else (non-ASCII included) as it is.
  auto literal = nlohmann::json(std::string(url)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return page_key_script() + " try { window.location.replace(" + literal +
         "); } catch (e) { window.location.href = " + literal + "; }";
}

void inject_page_key(const framework::Window& window, const framework::PageLoad&) { window.eval(page_key_script()); }

}  // namespace kov::shell
