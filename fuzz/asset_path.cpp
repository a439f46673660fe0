// The asset origin's path rules: any address that a page can ask for is
// answered from the table (or falls back to index.html), never from outside
// it; any bytes pass through the decompressor, the media-type rule and the
// policy rule without harm; the fallback line stays one line.

#include <sstream>

#include "assets_fixture.h"
#include "framework/assets/serve.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  using namespace kov::framework;
  const auto input = fuzz::as_text(data, size);
  const auto& table = test::FIXTURE_ASSETS;

  static const auto base = *url::Url::parse("kovapp://localhost/");
  if (auto address = url::Url::parse(input, &base)) {
    std::ostringstream log;
    if (auto response = assets::serve(table, input, *address, "null", log)) {
      fuzz::require(table.find(response->key) != nullptr, "the answer is a file of the table");
      fuzz::require(response->key.starts_with('/'), "a table key begins with /");
    }
    // Whatever the page asked for, the log holds at most one line, with no
    // control character but its line feed.
    const std::string line = log.str();
    for (std::size_t at = 0; at < line.size(); ++at) {
      const auto byte = static_cast<unsigned char>(line[at]);
      const bool ends_line = byte == '\n' && at + 1 == line.size();
      fuzz::require(ends_line || (byte >= 0x20 && byte != 0x7f), "the fallback line keeps to one line");
      fuzz::require(!(byte == 0xc2 && at + 1 < line.size() && static_cast<unsigned char>(line[at + 1]) <= 0x9f),
                    "the fallback line holds no C1 control");
    }
  }

  (void)assets::decompress({data, size});
  (void)assets::media_type(input, input);
  const std::string_view hash = "'sha256-AAAA'";
  (void)assets::policy_header(input, {&hash, 1}, {});
  return 0;
}
