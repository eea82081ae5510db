// The emulated testers as a process of their own, so that several programs
// (VELK, VELKTray) share them: run it, then start the programs with
// VELK_EMULATOR=pipe. Arguments: the tester list ("2", or serial numbers
// separated by ';', each optionally with "@512"), then optionally a pipe name.
// It ends when its standard input ends or reads "quit"; the lines "plug <list>"
// and "unplug <serial>" plug and unplug testers while it runs (the programs'
// windows are told as by the platform's device notifications).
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
        line[strcspn(line, "\r\n")] = '\0';
        if (strncmp(line, "quit", 4) == 0)
            break;
        if (strncmp(line, "plug ", 5) == 0)
            printf("plugged %d tester(s)\n", server.PlugTesters(line + 5));
        else if (strncmp(line, "unplug ", 7) == 0)
            printf(server.UnplugTester(line + 7) ? "unplugged %s\n" : "no tester %s\n", line + 7);
        fflush(stdout);
    }
    server.Stop();
    return 0;
}
