#include "main/startup.h"
#include "os/os.h"

int main(int argc, char** argv) {
    kov::startup::run(kov::os::arguments(argc, argv));
    return 0;
}
