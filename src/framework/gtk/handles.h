#pragma once

// Owning handles for what GLib hands out with a reference or an allocation:
// each releases its object once, when the handle goes, on every path.

#include <glib-object.h>

#include <memory>

namespace kov::framework::gtk {

template <auto release>
struct Release {
  template <class T>
  void operator()(T* object) const {
    release(object);
  }
};

// Holds one object and gives it back with `release`.
template <class T, auto release>
using Handle = std::unique_ptr<T, Release<release>>;

// Holds one reference of a GObject.
template <class T>
using GObjectPtr = Handle<T, g_object_unref>;

}  // namespace kov::framework::gtk
