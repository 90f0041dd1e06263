/*
 * Exported entry point found by name: copies the C options into a WindowsStart, decoding dataDir
 * from the locale's encoding, and runs the windows.
 */
#include "WindowsModule.h"

#include "app/WindowsMain.h"

#include <QString>

extern "C" __attribute__((visibility("default"))) int tavrelRunWindows(int argc, char *argv[],
                                                                       const TavrelWindowsOptions *options)
{
    WindowsStart start;
    start.autostart = options->autostart;
    start.dataDir = QString::fromLocal8Bit(options->dataDir);
    return runTavrel(argc, argv, start);
}
