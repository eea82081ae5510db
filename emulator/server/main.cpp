// The emulated testers as a process of their own, so that several programs
// (VELK, VELKTray) share them: run it, then start the programs with
// VELK_EMULATOR=pipe. Arguments: the tester list ("2", or serial numbers
// separated by ';', each optionally with "@512"), then optionally a pipe name.
// It ends when its standard input ends or reads "quit".
#include "emulator/EmuServer.h"
#include "platform/usbio/UsbEmuWire.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    const char* pszList = argc > 1 ? argv[1] : "1";
    const char* pszPipe = argc > 2 ? argv[2] : VELK_EMULATOR_PIPE;
    CEmuServer server;
    int n = server.PlugTesters(pszList);
    if (n == 0) {
        fprintf(stderr, "no tester in \"%s\"\n", pszList);
        return 2;
    }
    if (!server.Start(pszPipe)) {
        fprintf(stderr, "cannot serve on %s\n", pszPipe);
        return 1;
    }
    printf("%d emulated tester(s) on %s\n", n, pszPipe);
    fflush(stdout);
    char line[256];
    while (fgets(line, sizeof(line), stdin) != NULL) {
        if (strncmp(line, "quit", 4) == 0)
            break;
    }
    server.Stop();
    return 0;
}
