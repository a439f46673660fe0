#include "os/process_args.h"

#include <algorithm>

namespace kov::os {

namespace {

template <class S>
bool has_nul(const S& s) {
  return s.find(typename S::value_type{}) != S::npos;
}

}  // namespace

bool holds_nul(const Command& c) {
  return has_nul(c.program) || std::any_of(c.args.begin(), c.args.end(), has_nul<OsString>) ||
         std::any_of(c.env.begin(), c.env.end(),
                     [](const auto& kv) { return has_nul(kv.first) || has_nul(kv.second); });
}

OsError nul_error() { return OsError::Message{text::OsErrorKind::InvalidInput, std::string(text::nul_byte_message)}; }

}  // namespace kov::os
