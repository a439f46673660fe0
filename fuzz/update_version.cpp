// Update versions: any text parses or is refused with an error;
// a parsed version's normal form parses back to it, and precedence is a
// total order that agrees with equality of the normal forms.

#include <compare>
#include <optional>

#include "framework/updater/version.h"
#include "fuzz_input.h"

namespace {

std::optional<kov::updater::Version> parse(std::string_view text) {
  auto version = kov::updater::parse_version(text);
  if (!version) return std::nullopt;
  return std::move(version).value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto input = fuzz::as_text(data, size);
  const auto cut = input.find('\n');
  const auto a = parse(input.substr(0, cut));
  if (a) {
    const auto text = updater::to_string(*a);
    const auto again = parse(text);
    fuzz::require(again && *again == *a && updater::to_string(*again) == text, "the normal form parses back");
  }
  if (cut == std::string_view::npos) return 0;
  const auto b = parse(input.substr(cut + 1));
  if (!a || !b) return 0;
  const auto ab = *a <=> *b;
  const auto ba = *b <=> *a;
  fuzz::require((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0), "precedence is antisymmetric");
  fuzz::require((ab == 0) == (updater::to_string(*a) == updater::to_string(*b)), "equal precedence, equal versions");
  return 0;
}
