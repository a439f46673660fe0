/*
 * Starts the page-load, setup and dispatcher hooks as no-ops; setup succeeds.
 */
#include "framework/core/app.h"

namespace kov::framework {

Definition::Definition()
    : page_load_([](const Window&, const PageLoad&) {}),
      setup_([](App) -> Result<void, Error> { return {}; }),
      dispatcher_([](Invoke) {}) {}

}  // namespace kov::framework
