// The emulated testers as a process of their own, so that several programs
// (VELK, VELKTray) share them: run it, then start the programs with
// VELK_EMULATOR=pipe. Arguments: the tester list ("2", or serial numbers
// separated by ';', each optionally with "@512"), then optionally a pipe name.
// It ends when its standard input ends or reads "quit"; the lines "plug <list>"
// and "unplug <serial>" plug and unplug testers while it runs (the programs'
// windows are told as by the platform's device notifications). For the
// programs' tests: "short <serial> <line a> <line b> <ohm>" and "intact
// <serial>" change the cable behind a tester, "dump <serial> <hex address>
// <length> <file>" writes the tester's memory to a file, "info <serial>
// <file>" its serial number, CAN types, relay word, controller resets,
// running repeated transmissions and error-frame counter commands;
// "errorframes <serial> <active> <passive> <active/s> <passive/s>" sets the
// error frames of the status block (a counter command sets the totals to 0).
// For the soak: "stream <serial> <records/s> <count>" streams CAN records
// (count 0: until "stream <serial> 0 0"), "streamed <serial> <file>" writes
// the records of the last stream sent so far to a file, "echoed <serial>
// <file>" the frames sent once or cyclically that have come back as received
// records since the tester was made, "queued <serial> <file>" the CAN
// records waiting on 0x83 for a read. "bus <serial> <state>
// <percent>" sets the bus state byte of the status block (-1: from the nodes)
// and the bus load; "hold <serial> 1" holds a node scan's reports back until
// "hold <serial> 0"; "refuseserial <serial> 1" makes the tester refuse a new
// serial number until "refuseserial <serial> 0".
#include "emulator/EmuServer.h"
#include "platform/usbio/UsbEmuWire.h"

#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include <string.h>

namespace {

bool TestCommand(CEmuServer& server, const char* line)
{
    char cmd[16] = "", serial[64] = "", a[32] = "", b[32] = "", c[32] = "", d[32] = "", file[MAX_PATH] = "";
    if (sscanf(line, "%15s %63s", cmd, serial) != 2)
        return false;
    CEmuTester* pTester = server.FindTester(serial);
    if (strcmp(cmd, "short") == 0 && pTester != NULL && sscanf(line, "%*s %*s %31s %31s %31s", a, b, c) == 3) {
        pTester->Cable().SetKurzschluss(atoi(a), atoi(b), atof(c));
    } else if (strcmp(cmd, "intact") == 0 && pTester != NULL) {
        pTester->Cable().LoescheFehler();
    } else if (strcmp(cmd, "dump") == 0 && pTester != NULL
               && sscanf(line, "%*s %*s %31s %31s %259[^\n]", a, b, file) == 3) {
        std::vector<BYTE> mem = pTester->ReadMemory((DWORD)strtoul(a, NULL, 16), (DWORD)strtoul(b, NULL, 10));
        if (FILE* f = fopen(file, "wb")) {
            fwrite(mem.data(), 1, mem.size(), f);
            fclose(f);
        }
    } else if (strcmp(cmd, "info") == 0 && pTester != NULL && sscanf(line, "%*s %*s %259[^\n]", file) == 1) {
        if (FILE* f = fopen(file, "wb")) {
            fprintf(f, "serial=%s\ncantypes=", pTester->GetSerial().c_str());
            for (BYTE x : pTester->GetCanTypes())
                fprintf(f, "%02X", x);
            fprintf(f, "\nrelay=%04X\nresets=%d\ncyclic=%d\nerrorframecounter=%d\n", pTester->GetRelayWord(),
                    pTester->GetControllerResets(), pTester->GetCyclicCount(), pTester->GetErrorFrameCounterCommands());
            fclose(f);
        }
    } else if (strcmp(cmd, "stream") == 0 && pTester != NULL && sscanf(line, "%*s %*s %31s %31s", a, b) == 2) {
        const DWORD dwRate = (DWORD)strtoul(a, NULL, 10);
        if (dwRate == 0)
            pTester->StopCanStream();
        else
            pTester->StartCanStream(dwRate, (DWORD)strtoul(b, NULL, 10));
    } else if (strcmp(cmd, "bus") == 0 && pTester != NULL && sscanf(line, "%*s %*s %31s %31s", a, b) == 2) {
        pTester->SetBus(atoi(a), (BYTE)atoi(b));
    } else if (strcmp(cmd, "errorframes") == 0 && pTester != NULL
               && sscanf(line, "%*s %*s %31s %31s %31s %31s", a, b, c, d) == 4) {
        pTester->SetErrorFrames(atof(a), atof(b), (WORD)atoi(c), (WORD)atoi(d));
    } else if (strcmp(cmd, "hold") == 0 && pTester != NULL && sscanf(line, "%*s %*s %31s", a) == 1) {
        pTester->HoldScan(atoi(a) != 0);
    } else if (strcmp(cmd, "refuseserial") == 0 && pTester != NULL && sscanf(line, "%*s %*s %31s", a) == 1) {
        pTester->RefuseSerialNumber(atoi(a) != 0);
    } else if (strcmp(cmd, "streamed") == 0 && pTester != NULL && sscanf(line, "%*s %*s %259[^\n]", file) == 1) {
        if (FILE* f = fopen(file, "wb")) {
            fprintf(f, "%lu\n", (unsigned long)pTester->GetStreamedCount());
            fclose(f);
        }
    } else if (strcmp(cmd, "echoed") == 0 && pTester != NULL && sscanf(line, "%*s %*s %259[^\n]", file) == 1) {
        if (FILE* f = fopen(file, "wb")) {
            fprintf(f, "%lu\n", (unsigned long)pTester->GetEchoedCount());
            fclose(f);
        }
    } else if (strcmp(cmd, "queued") == 0 && pTester != NULL && sscanf(line, "%*s %*s %259[^\n]", file) == 1) {
        if (FILE* f = fopen(file, "wb")) {
            fprintf(f, "%lu\n", (unsigned long)pTester->GetQueuedCanRecords());
            fclose(f);
        }
    } else {
        return false;
    }
    printf("%s done\n", cmd);
    return true;
}

} // namespace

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
        else if (TestCommand(server, line))
            ;
        else if (strncmp(line, "unplug ", 7) == 0)
            printf(server.UnplugTester(line + 7) ? "unplugged %s\n" : "no tester %s\n", line + 7);
        fflush(stdout);
    }
    server.Stop();
    return 0;
}
