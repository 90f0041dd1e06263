#include "WindowsModule.h"

#include "ui/Application.h"

extern "C" __attribute__((visibility("default"))) int tavrelRunWindows(int argc, char *argv[])
{
    return runTavrel(argc, argv);
}
