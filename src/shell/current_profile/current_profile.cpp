#include "shell/current_profile/current_profile.h"

#include <mutex>

namespace kov::shell {

namespace {

struct Slot {
  std::mutex lock;
  std::string name = "default";
};

// Created on first use, once, whichever thread gets there first.
Slot& slot() {
  static Slot instance;
  return instance;
}

}  // namespace

void set_current_profile(std::string name) {
  Slot& s = slot();
  std::lock_guard guard(s.lock);
  s.name = std::move(name);
}

std::string current_profile() {
  Slot& s = slot();
  std::lock_guard guard(s.lock);
  return s.name;
}

}  // namespace kov::shell
