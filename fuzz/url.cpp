// The URL parser: any text parses or fails with a kind, alone and against a
// base, and a parsed URL's serialisation parses back to the same URL.

#include "framework/url/url.h"
#include "fuzz_input.h"

namespace {

using kov::framework::url::Url;

void check_reparse(const Url& url) {
  using namespace kov;
  const auto href = url.href();
  const auto again = Url::parse(href);
  fuzz::require(static_cast<bool>(again), "the serialisation of a URL parses");
  fuzz::require(again->href() == href, "the serialisation of a URL parses back to itself");
  (void)url.origin();
  (void)url.host();
  (void)url.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto input = fuzz::as_text(data, size);
  // The text alone, then its part after the first line feed against its
  // first line as the base.
  if (auto url = Url::parse(input)) check_reparse(*url);
  const auto cut = input.find('\n');
  if (cut == std::string_view::npos) return 0;
  if (auto base = Url::parse(input.substr(0, cut))) {
    if (auto url = Url::parse(input.substr(cut + 1), &*base)) check_reparse(*url);
  }
  (void)framework::url::percent_decode_lossy(input);
  return 0;
}
