#pragma once

// The page events one document listens to: each name with the number of
// its page listeners, so that the native registration stays while any of
// them remains. A page decides what it sends here, so every dimension has a
// bound, with a refusal past it.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "framework/core/error.h"

namespace kov::framework {

class PageListeners {
 public:
  // Ample for any application's events; a page asking for more only tries
  // to make the native side hold more.
  static constexpr std::size_t max_names = 256;
  static constexpr std::size_t max_name_bytes = 256;
  static constexpr std::size_t max_listeners_per_name = 1024;

  // One more listener for `event`; refused when a bound would be passed,
  // and then nothing changes.
  Result<void, Error> add(std::string_view event);
  // One listener fewer; the name goes with its last one. A name not
  // listened to is left alone.
  void remove(std::string_view event);
  bool listens(std::string_view event) const { return counts_.find(event) != counts_.end(); }
  void clear() { counts_.clear(); }

 private:
  std::map<std::string, std::size_t, std::less<>> counts_;
};

}  // namespace kov::framework
