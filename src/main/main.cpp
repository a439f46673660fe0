/*
 * Hands the command line to the start-up sequence and returns zero.
 */
#include "main/startup.h"
#include "os/os.h"

int main() {
  kov::startup::run(kov::os::arguments());
  return 0;
}
