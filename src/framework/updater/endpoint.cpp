#include "framework/updater/endpoint.h"

#include "framework/url/url.h"

namespace kov::updater {
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

std::optional<std::string> request_url(std::string_view endpoint, std::string_view current_version) {
  const auto configured = framework::url::Url::parse(endpoint);
  if (!configured) return std::nullopt;
  std::string text = framework::url::percent_decode_lossy(configured->href());
  replace_all(text, "{{current_version}}", current_version);
  replace_all(text, "{{target}}", "windows");
  replace_all(text, "{{arch}}", "x86_64");
  const auto request = framework::url::Url::parse(text);
  if (!request) return std::nullopt;
  return request->href();
}

}  // namespace kov::updater
