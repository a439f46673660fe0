#pragma once

// How the embedded-asset origin answers a request: which file, decompressed,
// with which media type and headers.

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets/table.h"
#include "framework/url/url.h"

namespace kov::framework::assets {

struct Header {
  std::string name;
  std::string value;
};

struct Response {
  std::string key;  // the asset served
  std::string body;
  std::string media_type;
  std::vector<Header> headers;
};

// Answers a request for `address`. `allow_origin` is the origin of the address
// the requesting window was created with. A missing file falls back, as far as
// "/index.html", and each first miss is reported on `log`. nullopt only when
// the table lacks "/index.html" or an entry does not decompress, which a
// broken build would cause.
std::optional<Response> serve(const AssetTable& table, std::string_view content_security_policy,
                              const url::Url& address, std::string_view allow_origin, std::ostream& log);

// The policy with the page's script hashes added to script-src.
std::string policy_header(std::string_view content_security_policy, std::span<const std::string_view> global_hashes,
                          std::span<const std::string_view> page_hashes);

// By signature for binary formats, else by the extension of `key`.
std::string_view media_type(std::string_view key, std::string_view content);

std::optional<std::string> decompress(std::span<const unsigned char> compressed);

}  // namespace kov::framework::assets
