// The order in which the emulator process sends to a client.
#include <gtest/gtest.h>
#include "emulator/EmuOutbox.h"

#include <string.h>

namespace {

// A message to push: its type, the handle it belongs to, its id.
struct PUSHED
{
    DWORD dwType;
    UINT64 qwHandle;
    DWORD dwId;
};

std::vector<DWORD> PopIds(CEmuOutbox& box)
{
    std::vector<DWORD> ids;
    CEmuOutbox::MESSAGE m;
    while (box.Pop(m))
        ids.push_back(m.first.dwId);
    return ids;
}

const DWORD kDone = EMUWIRE_READ_DONE;
const DWORD kWrite = EMUWIRE_WRITE;
const DWORD kIoctl = EMUWIRE_IOCTL;
const DWORD kCancel = EMUWIRE_CANCEL;
const DWORD kNote = EMUWIRE_NOTIFY;
// Handles bound to the command endpoint, the CAN-record endpoint, the reply
// endpoint, the debug-text endpoint.
const UINT64 kCommand = 3, kCan = 5, kReply = 7, kDebug = 9;

} // namespace

TEST(EmuOutbox, AnswersAndRepliesAreNotQueuedBehindStreamData)
{
    struct CASE
    {
        const char* pszName;
        std::vector<PUSHED> pushed;
        std::vector<DWORD> expected;
    } cases[] = {
        {"one endpoint keeps its order", {{kDone, kCan, 1}, {kDone, kCan, 2}, {kDone, kCan, 3}}, {1, 2, 3}},
        {"a write's answer goes before the stream's data",
         {{kDone, kCan, 1}, {kDone, kCan, 2}, {kDone, kCan, 3}, {kWrite, kCommand, 4}, {kIoctl, 0, 5}},
         {4, 5, 1, 2, 3}},
        // The reply endpoint has its turn after one transfer of the stream.
        {"a command's reply waits for one stream transfer at most",
         {{kDone, kCan, 1},
          {kDone, kCan, 2},
          {kDone, kCan, 3},
          {kDone, kCan, 4},
          {kWrite, kCommand, 5},
          {kDone, kReply, 6}},
         {5, 1, 6, 2, 3, 4}},
        {"endpoints take turns, each in its own order",
         {{kDone, kCan, 1}, {kDone, kCan, 2}, {kDone, kDebug, 3}, {kDone, kDebug, 4}, {kDone, kReply, 5}},
         {1, 5, 3, 2, 4}},
        // A cancel or an abort completes the handle's reads before it is answered.
        {"an answer on a handle follows that handle's reads queued before it",
         {{kDone, kCan, 1}, {kDone, kReply, 2}, {kDone, kReply, 3}, {kCancel, kReply, 4}, {kDone, kReply, 5}},
         {1, 2, 3, 4, 5}},
        {"an answer on a handle does not wait for another handle's reads",
         {{kDone, kCan, 1}, {kDone, kCan, 2}, {kCancel, kReply, 3}}, {3, 1, 2}},
        // A removal told after data already on its way comes after that data.
        {"a notification follows the data queued before it",
         {{kDone, kCan, 1}, {kDone, kCan, 2}, {kNote, 0, 3}, {kDone, kCan, 4}, {kWrite, kCommand, 5}},
         {5, 1, 2, 3, 4}},
        {"a notification with nothing before it goes at once", {{kNote, 0, 1}, {kDone, kCan, 2}}, {1, 2}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        CEmuOutbox box;
        EXPECT_TRUE(box.IsEmpty());
        for (const PUSHED& p : c.pushed) {
            EMU_WIRE msg;
            memset(&msg, 0, sizeof(msg));
            msg.dwType = p.dwType;
            msg.dwId = p.dwId;
            box.Push(msg, NULL, 0, p.qwHandle);
        }
        EXPECT_EQ(c.expected, PopIds(box));
        EXPECT_TRUE(box.IsEmpty());
    }
}

TEST(EmuOutbox, AMessageKeepsItsFieldsAndPayload)
{
    CEmuOutbox box;
    EMU_WIRE msg;
    memset(&msg, 0, sizeof(msg));
    msg.dwType = EMUWIRE_READ_DONE;
    msg.dwId = 42;
    msg.dwStatus = 0;
    msg.dwBytes = 3;
    const BYTE data[3] = {0x11, 0x22, 0x33};
    box.Push(msg, data, 3, kCan);
    CEmuOutbox::MESSAGE m;
    ASSERT_TRUE(box.Pop(m));
    EXPECT_EQ((DWORD)EMUWIRE_READ_DONE, m.first.dwType);
    EXPECT_EQ(42u, m.first.dwId);
    EXPECT_EQ(3u, m.first.dwPayload);
    EXPECT_EQ(3u, m.first.dwBytes);
    EXPECT_EQ(std::vector<BYTE>(data, data + 3), m.second);
    EXPECT_FALSE(box.Pop(m));
}
