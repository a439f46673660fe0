/*
 * Runs the start-up on the process arguments, then exits with 0.
 */
#include "os/os.h"
#include "startup/startup.h"

int main() {
  kov::startup::run(kov::os::arguments());
  return 0;
}
