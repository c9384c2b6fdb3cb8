// Placeholder entry point until the application core lands: logs its start
// and returns, so that the build and the set-up scripts have a program to run.
#include "core/Log.h"

int main()
{
    os::get_log() << "tellmark started\n";
    return 0;
}
