/*
 * Counts a document's listeners per event name within three bounds, checked in order: the name's
 * length, the number of names (for a new name only), and the listeners per existing name.
 */
#include "framework/core/page_listeners.h"

namespace kov::framework {

Result<void, Error> PageListeners::add(std::string_view event) {
  if (event.size() > max_name_bytes)
    return fail(listen_refused_error("the event name of " + std::to_string(event.size()) +
                                     " bytes is longer than the limit of " + std::to_string(max_name_bytes) + " bytes"));
  auto it = counts_.find(event);
  if (it == counts_.end()) {
    // This bound stops only new names; a name already present goes on to the per-name check
    // instead.
    if (counts_.size() >= max_names)
      return fail(listen_refused_error("the page already listens to " + std::to_string(max_names) +
                                       " event names, the limit"));
    counts_.emplace(std::string(event), 1);
    return {};
  }
  if (it->second >= max_listeners_per_name)
    return fail(listen_refused_error("the page already has " + std::to_string(max_listeners_per_name) +
                                     " listeners for the event, the limit"));
  ++it->second;
  return {};
}

void PageListeners::remove(std::string_view event) {
  auto it = counts_.find(event);
  if (it == counts_.end()) return;
  // Erasing at zero makes listens() false again and frees the name's place toward max_names.
  if (--it->second == 0) counts_.erase(it);
}

}  // namespace kov::framework
