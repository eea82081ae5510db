// Reader threads and the device CAN record.
#include "LinkFixture.h"
#include "Receiver.h"

namespace {

// Bit 7 of the information byte marks an extended frame, bit 6 a remote one, and the low four bits
// give the data length. A record has 9 bytes before its data, or 11 if extended, plus at most 8
// data bytes and none for a remote frame. So 0x84 gives 11 + 4 = 15.
TEST(CanRecord, LengthFromTheInformationByte)
{
    struct Case
    {
        BYTE info;
        int length;
    };
    const Case cases[] = {
        {0x08, 17},                         // standard, 8 data bytes
        {0x88, 19},                         // extended, 8 data bytes
        {0xC8, 11},                         // extended remote frame: no data
        {0x0F, 17},                         // code 15 clamped to 8 data bytes
        {0x40, 9},                          // standard remote
        {0x00, 9},  {0x84, 15}, {0x28, 17}, // bit 5 does not count
    };
    // The cast to int makes a failure print the byte as a number, not as a character.
    for (const Case& c : cases)
        EXPECT_EQ(c.length, VELKCanRecordLength(c.info)) << std::hex << (int)c.info;
}

// The context behind the post callbacks: it collects the records, and a test sets its fields to
// steer what a callback does. pPool must be set before the first post.
struct Posted
{
    std::vector<std::vector<BYTE>> blocks;
    CThreadBufferPool* pPool;
    bool fail = false;
    int nPosts = 0;
    void* pHeld = NULL;
};

// Splits each posted block into its records; counts the posts.
BOOL CollectPost(UINT nMessage, WPARAM wParam, LPARAM lParam, void* pContext)
{
    Posted* p = (Posted*)pContext;
    EXPECT_EQ(WM_TEST_CANMESSAGE, nMessage);
    // FALSE means the block was not taken. It still belongs to the reader, which has to return it,
    // so it must not be freed here.
    if (p->fail)
        return FALSE;
    const DWORD n = VELKCanRecordCount(lParam);
    // wParam carries the block and lParam the record count. A block is exactly 19 bytes per
    // record, with no spare room at the end.
    EXPECT_EQ(p->pPool->GetBlockSize((void*)wParam), 19 * n);
    for (DWORD i = 0; i < n; i++)
        p->blocks.push_back(std::vector<BYTE>((BYTE*)wParam + 19 * i, (BYTE*)wParam + 19 * (i + 1)));
    p->nPosts++;
    // After a successful post the receiver owns the block, so it returns it to the pool once the
    // records are copied.
    p->pPool->Free((void*)wParam);
    return TRUE;
}

// Calls the reader's buffer handler directly, without a thread or a device, so every post has
// happened by the time Handle returns.
class CanHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pool.SetLimit(102400);
        posted.pPool = &pool;
        VELK_READER_TARGET t;
        t.pPool = &pool;
        t.nMessage = WM_TEST_CANMESSAGE;
        t.pfnPost = CollectPost;
        t.pContext = &posted;
        reader.SetTarget(t);
    }

    void Handle(const std::vector<BYTE>& bytes, DWORD dwStatus = 0)
    {
        CUsbIoBuffer buf(12351);
        memcpy(buf.Buffer(), bytes.data(), bytes.size());
        // The buffer is larger than the test data, so this count is what tells the reader where
        // the valid bytes end.
        buf.BytesTransferred = (DWORD)bytes.size();
        buf.Status = dwStatus;
        reader.HandleBuffer(&buf);
    }

    CThreadBufferPool pool;
    Posted posted;
    // Declared after the pool and the post context, so it is destroyed before them.
    CVELKReaderCANMessage reader;
};

const std::vector<BYTE> kStd8 =
    Bytes({0x01, 0, 0, 0, 0x02, 0, 0x08, 0x23, 0x01, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18});
// The length code in 0xC8 is 8, but a remote frame carries no data, so the record ends after 11
// bytes.
const std::vector<BYTE> kExtRemote = Bytes({0x03, 0, 0, 0, 0x04, 0, 0xC8, 0x78, 0x56, 0x34, 0x12});
const std::vector<BYTE> kExt8 =
    Bytes({0x05, 0, 0, 0, 0x06, 0, 0x88, 0x01, 0x00, 0x00, 0x10, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28});

// Posted records sit in fixed slots of 19 bytes, whatever their length on the wire; the rest of a
// slot is zero. The argument is a copy, so the shared constants keep their length.
std::vector<BYTE> Padded(std::vector<BYTE> v)
{
    v.resize(19, 0);
    return v;
}

std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> v;
    for (auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST_F(CanHandlerTest, ThreeRecordsGoOutInOrderInOnePost)
{
    // 17 + 11 + 19 = 47 bytes arrive packed and leave as one block of 3 * 19 = 57 bytes.
    Handle(Concat({kStd8, kExtRemote, kExt8}));
    EXPECT_EQ(1, posted.nPosts);
    ASSERT_EQ(3u, posted.blocks.size());
    EXPECT_EQ(Padded(kStd8), posted.blocks[0]);
    EXPECT_EQ(Padded(kExtRemote), posted.blocks[1]);
    EXPECT_EQ(kExt8, posted.blocks[2]);
    EXPECT_EQ(0u, pool.GetBytesOut());
}

TEST_F(CanHandlerTest, DataLengthCodeFifteenTakesEightBytes)
{
    std::vector<BYTE> rec = Bytes({0, 0, 0, 0, 0, 0, 0x2F, 0x55, 0x05, 1, 2, 3, 4, 5, 6, 7, 8});
    // The second record is found only if the first counts as 9 + 8 = 17 bytes. With 15 data bytes
    // the reader would step past its start.
    Handle(Concat({rec, kExtRemote}));
    ASSERT_EQ(2u, posted.blocks.size());
    EXPECT_EQ(Padded(rec), posted.blocks[0]); // bit 5 passed on unchanged
    EXPECT_EQ(Padded(kExtRemote), posted.blocks[1]);
}

// A record is passed on only if all the bytes its information byte calls for were received. That
// byte is at offset 6, so a tail of six bytes is dropped before its length can even be worked out.
TEST_F(CanHandlerTest, RecordsAreBoundedByTheBytesTransferred)
{
    // a whole record, then one cut after 12 of its 19 bytes
    Handle(Concat({kStd8, std::vector<BYTE>(kExt8.begin(), kExt8.begin() + 12)}));
    ASSERT_EQ(1u, posted.blocks.size());
    EXPECT_EQ(Padded(kStd8), posted.blocks[0]);
    // a tail too short to hold the information byte is not read
    posted.blocks.clear();
    Handle(Concat({kExtRemote, Bytes({1, 2, 3, 4, 5, 6})}));
    ASSERT_EQ(1u, posted.blocks.size());
    EXPECT_EQ(Padded(kExtRemote), posted.blocks[0]);
    EXPECT_EQ(0u, pool.GetBytesOut());
}

TEST_F(CanHandlerTest, FailedOrEmptyTransfersAreIgnored)
{
    // The bytes form a valid record, but a failed status rules out the whole buffer.
    Handle(kStd8, 0xE0010000);
    Handle({});
    EXPECT_TRUE(posted.blocks.empty());
}

TEST_F(CanHandlerTest, ClosedMonitorReturnsEveryBlock)
{
    posted.fail = true;
    // The refused block must go back to the pool, or each transfer after the monitor closed would
    // use up part of the budget for good.
    Handle(Concat({kStd8, kExtRemote, kExt8}));
    EXPECT_TRUE(posted.blocks.empty());
    EXPECT_EQ(0u, pool.GetBytesOut());
    EXPECT_EQ(0, pool.GetBlocksOut());
}

TEST_F(CanHandlerTest, FullPoolDropsRecords)
{
    pool.SetLimit(19);
    void* held = pool.Get(19);
    // The budget is taken by the held block, so neither record gets memory. Both are dropped and
    // nothing is posted.
    Handle(Concat({kStd8, kExt8}));
    EXPECT_TRUE(posted.blocks.empty());
    pool.Free(held);
    // Room for one record at a time: each record goes out in a block of its own.
    Handle(Concat({kStd8, kExt8}));
    ASSERT_EQ(2u, posted.blocks.size());
    // CollectPost frees its block before it returns, so the 19 bytes are available again for the
    // second record.
    EXPECT_EQ(2, posted.nPosts);
    EXPECT_EQ(Padded(kStd8), posted.blocks[0]);
    EXPECT_EQ(kExt8, posted.blocks[1]);
    // Room for one of two: the first is taken, the second dropped.
    posted.blocks.clear();
    pool.SetLimit(19 * 1);
    struct Holder
    {
        static BOOL Post(UINT, WPARAM wParam, LPARAM, void* pContext)
        {
            // keeps the block: the pool stays full for the next record
            ((Posted*)pContext)->blocks.push_back(std::vector<BYTE>((BYTE*)wParam, (BYTE*)wParam + 19));
            return TRUE;
        }
    };
    VELK_READER_TARGET t;
    t.pPool = &pool;
    t.nMessage = WM_TEST_CANMESSAGE;
    t.pfnPost = Holder::Post;
    t.pContext = &posted;
    reader.SetTarget(t);
    Handle(Concat({kExtRemote, kStd8}));
    ASSERT_EQ(1u, posted.blocks.size());
    EXPECT_EQ(Padded(kExtRemote), posted.blocks[0]);
    // The block kept by Holder is still counted; the pool's destructor releases it at the end of
    // the test.
    EXPECT_EQ(19u, pool.GetBytesOut());
}

// A receiver that keeps the posted blocks until it handles them.
struct InFlight
{
    std::vector<std::pair<BYTE*, DWORD>> posts;
    bool fail = false;
    // Counts refused posts as well, so a test can tell a block that was never offered from one
    // that was turned down.
    int nAttempts = 0;

    static BOOL Post(UINT, WPARAM wParam, LPARAM lParam, void* pContext)
    {
        InFlight* p = (InFlight*)pContext;
        p->nAttempts++;
        if (p->fail)
            return FALSE;
        // Only the pointer and the count are kept. The block stays out of the pool until Store
        // copies its records and frees it.
        p->posts.emplace_back((BYTE*)wParam, VELKCanRecordCount(lParam));
        return TRUE;
    }
};

class OneInFlightTest : public CanHandlerTest
{
protected:
    void SetUp() override
    {
        // The base sets the pool limit and a first target, which the one below then replaces.
        CanHandlerTest::SetUp();
        VELK_READER_TARGET t;
        t.pPool = &pool;
        t.nMessage = WM_TEST_CANMESSAGE;
        t.pfnPost = InFlight::Post;
        t.pContext = &inFlight;
        // At most one posted block is outstanding; later blocks wait inside the reader until
        // TakeWaiting fetches them.
        t.bOneInFlight = TRUE;
        reader.SetTarget(t);
    }

    void Store(BYTE* pBlock, DWORD n)
    {
        for (DWORD i = 0; i < n; i++)
            stored.push_back(std::vector<BYTE>(pBlock + 19 * i, pBlock + 19 * (i + 1)));
        // Freed only after the copy, since the records are read straight from the block.
        pool.Free(pBlock);
    }

    // As the receive frame: each posted block, then the blocks waiting behind it.
    void HandlePosts()
    {
        for (size_t k = 0; k < inFlight.posts.size(); k++) {
            Store(inFlight.posts[k].first, inFlight.posts[k].second);
            DWORD n = 0;
            // TRUE says that the caller is handling the posted message. The posted block is older
            // than those waiting, so storing it first and then draining until null keeps the
            // stream order.
            while (BYTE* p = (BYTE*)reader.TakeWaiting(&n, TRUE))
                Store(p, n);
        }
        inFlight.posts.clear();
    }

    // As the receive frame's timer.
    void TakeLeftOver()
    {
        DWORD n = 0;
        // FALSE is the call without a message. It yields nothing while a posted block is still on
        // its way, as taking the newer blocks first would break the order.
        while (BYTE* p = (BYTE*)reader.TakeWaiting(&n, FALSE))
            Store(p, n);
    }

    InFlight inFlight;
    std::vector<std::vector<BYTE>> stored;
};

// Three transfers lead to one post; the other two blocks, with three records, wait behind it. The
// comparison covers the whole sequence, so a lost, doubled or swapped record shows up.
TEST_F(OneInFlightTest, BlocksBehindThePostedOneWaitAndArriveInOrder)
{
    Handle(kStd8);
    ASSERT_EQ(1u, inFlight.posts.size());
    Handle(kExtRemote);
    Handle(Concat({kExt8, kStd8}));
    EXPECT_EQ(1u, inFlight.posts.size());
    // The timer leaves them to the message on its way.
    TakeLeftOver();
    EXPECT_TRUE(stored.empty());
    HandlePosts();
    // Later blocks are posted or held back for the timer, by the time since
    // the last post: either way each arrives once, in order.
    Handle(kExtRemote);
    HandlePosts();
    TakeLeftOver();
    const std::vector<std::vector<BYTE>> expected = {Padded(kStd8), Padded(kExtRemote), kExt8, Padded(kStd8),
                                                     Padded(kExtRemote)};
    EXPECT_EQ(expected, stored);
    EXPECT_EQ(0u, pool.GetBytesOut());
}

TEST_F(OneInFlightTest, GoneReceiverLeavesNothingWaiting)
{
    Handle(kStd8);
    Handle(kExt8);
    Handle(kExtRemote);
    ASSERT_EQ(1u, inFlight.posts.size());
    // The posted block is lost with its window; the waiting ones go back.
    reader.ResetWaiting();
    // Only the 19 bytes of the posted block remain. The reader no longer owns that one, so the
    // test returns it itself.
    EXPECT_EQ(19u, pool.GetBytesOut());
    pool.Free(inFlight.posts[0].first);
    inFlight.posts.clear();
    // Without a receiver the next block is posted at once, however soon it
    // follows the last post; the post fails and the block goes back.
    inFlight.fail = true;
    inFlight.nAttempts = 0;
    Handle(Concat({kStd8, kExt8}));
    // Both records of the transfer share one block, hence a single attempt.
    EXPECT_EQ(1, inFlight.nAttempts);
    EXPECT_EQ(0u, pool.GetBytesOut());
    // The refused block is not kept for the timer either.
    TakeLeftOver();
    EXPECT_TRUE(stored.empty());
}

TEST_F(OneInFlightTest, WithoutReceiverEveryBlockGoesBackAtOnce)
{
    inFlight.fail = true;
    Handle(kStd8);
    EXPECT_EQ(0u, pool.GetBytesOut());
    Handle(Concat({kExt8, kExtRemote}));
    Handle(kStd8);
    // Three transfers, three attempts: a failed post must not count as one in flight, or the later
    // blocks would wait for a message that never comes.
    EXPECT_EQ(3, inFlight.nAttempts);
    EXPECT_EQ(0u, pool.GetBytesOut());
}

TEST_F(CanHandlerTest, FullPoolWaitsForRoomWhenAsked)
{
    pool.SetLimit(19);
    void* held = pool.Get(19);
    VELK_READER_TARGET t;
    t.pPool = &pool;
    t.nMessage = WM_TEST_CANMESSAGE;
    t.pfnPost = CollectPost;
    t.pContext = &posted;
    // An upper bound, not a delay: the handler goes on as soon as the block comes back, after
    // about 50 ms. The long limit keeps a slow machine from failing the test.
    t.dwWaitForRoomMs = 60000;
    reader.SetTarget(t);
    // The receiver returns its block a little later, from its own thread.
    struct Late
    {
        static DWORD WINAPI Free(void* p)
        {
            Sleep(50);
            ((Posted*)p)->pPool->Free(((Posted*)p)->pHeld);
            return 0;
        }
    };
    // Set before the thread starts, because the thread reads it.
    posted.pHeld = held;
    HANDLE h = CreateThread(NULL, 0, Late::Free, &posted, 0, NULL);
    Handle(kStd8);
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    ASSERT_EQ(1u, posted.blocks.size());
    EXPECT_EQ(Padded(kStd8), posted.blocks[0]);
    // Waiting for room that does come is not counted as a refusal.
    EXPECT_EQ(0, pool.GetRefusedCount());
}

// Readers on the emulated tester.
class ReaderTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The receiver frees the blocks it gets, so it needs the same pool the readers take them
        // from.
        receiver = new CReceiver(&link.Pool());
        VELK_READER_TARGET t;
        t.pPool = &link.Pool();
        t.hWnd = receiver->GetHwnd();
        t.nMessage = WM_TEST_CANMESSAGE;
        link.CANReader().SetTarget(t);
        // Both readers post to one window; the message number tells it whether a block holds CAN
        // records or text.
        t.nMessage = WM_TEST_DEBUGTEXT;
        link.DebugReader().SetTarget(t);
    }

    // The readers must stop first, since they post to the receiver's window and use the link's
    // pool. Only then can the receiver go, and the link after it.
    void TearDown() override
    {
        link.StopDebugThread();
        link.StopCANMessageThread();
        delete receiver;
        LinkTest::TearDown();
    }

    bool WaitEnded(CUsbIoThread& t)
    {
        for (int i = 0; i < 5000 && t.IsWorkerRunning(); i++)
            Sleep(1);
        // Asked once more after the loop, so a thread that ends during the last sleep still counts
        // as ended.
        return !t.IsWorkerRunning();
    }

    CReceiver* receiver = nullptr;
};

TEST_F(ReaderTest, RecordsReachTheWindowInStreamOrder)
{
    link.StartCANMessageThread();
    EXPECT_EQ("Starten des CANMessageThread ... CANMessageThread gestartet.\r\n", log);
    std::vector<BYTE> t1 = Concat({kStd8, kExtRemote}), t2 = kExt8;
    tester.QueueCanTransfer(t1.data(), (DWORD)t1.size());
    tester.QueueCanTransfer(t2.data(), (DWORD)t2.size());
    // Waiting comes before the stop, so all three records have arrived before the reader is shut
    // down.
    ASSERT_TRUE(receiver->WaitFor(3));
    auto r = receiver->Records();
    EXPECT_EQ(Padded(kStd8), r[0]);
    EXPECT_EQ(Padded(kExtRemote), r[1]);
    EXPECT_EQ(kExt8, r[2]);
    log.clear();
    link.StopCANMessageThread();
    // The literal is split because the e after \xDF is a hex digit and would be read as part of
    // the escape.
    EXPECT_EQ("Schlie\xDF"
              "en des CANMessageThread  ... CANMessageThread geschlossen.\r\n",
              log);
    EXPECT_EQ(0u, link.Pool().GetBytesOut());
    // These are the reader's own transfer buffers, separate from the blocks of the link's pool;
    // stopping must release both.
    EXPECT_EQ(0, link.CANReader().BufferPool().GetCount());
}

TEST_F(ReaderTest, DebugTextBecomesATerminatedBlock)
{
    link.StartDebugThread();
    EXPECT_EQ("Starten des DebugThread ... DebugThread gestartet.\r\n", log);
    tester.SendDebugText("Messung gestartet\r\n");
    ASSERT_TRUE(receiver->WaitFor(1));
    // The text arrives with its line end intact and nothing after it.
    EXPECT_EQ("Messung gestartet\r\n", receiver->Texts()[0]);
    log.clear();
    link.StopDebugThread();
    EXPECT_EQ("Schlie\xDF"
              "en des DebugThread  ... DebugThread geschlossen.\r\n",
              log);
    EXPECT_EQ(0u, link.Pool().GetBytesOut());
}

TEST_F(ReaderTest, FourFailuresInARowEndTheReader)
{
    link.StartCANMessageThread();
    for (int i = 0; i < 3; i++)
        CUsbEmuBus::Get()->QueueIn(&tester, 0x83, NULL, 0, 0xE0000004);
    tester.QueueCanTransfer(kStd8.data(), (DWORD)kStd8.size()); // a success resets the count
    ASSERT_TRUE(receiver->WaitFor(1));
    // Three failures followed by a good transfer leave the reader running; the fourth in a row is
    // the one that ends it.
    EXPECT_TRUE(link.CANReader().IsWorkerRunning());
    for (int i = 0; i < 4; i++)
        CUsbEmuBus::Get()->QueueIn(&tester, 0x83, NULL, 0, 0xE0000004);
    EXPECT_TRUE(WaitEnded(link.CANReader()));
    // Stopping a reader that ended by itself: the lines of a normal stop, buffers freed.
    log.clear();
    // The stop is still needed after the thread has ended by itself, because it frees the transfer
    // buffers.
    link.StopCANMessageThread();
    EXPECT_EQ("Schlie\xDF"
              "en des CANMessageThread  ... CANMessageThread geschlossen.\r\n",
              log);
    EXPECT_EQ(0, link.CANReader().BufferPool().GetCount());
}

TEST_F(ReaderTest, PoweredDownNeverEndsTheReader)
{
    link.StartCANMessageThread();
    // Ten is well over the four failures that end a reader, so this status cannot be counted among
    // them.
    for (int i = 0; i < 10; i++)
        CUsbEmuBus::Get()->QueueIn(&tester, 0x83, NULL, 0, 0xE000101B);
    tester.QueueCanTransfer(kStd8.data(), (DWORD)kStd8.size());
    ASSERT_TRUE(receiver->WaitFor(1));
    EXPECT_TRUE(link.CANReader().IsWorkerRunning());
}

// TearDown makes both calls after every test, including those that never started a reader or have
// already stopped it.
TEST_F(ReaderTest, StoppingANeverStartedReaderLogsNothing)
{
    link.StopCANMessageThread();
    link.StopDebugThread();
    EXPECT_EQ("", log);
}

TEST_F(ReaderTest, UnplugEndsTheReaders)
{
    link.StartCANMessageThread();
    link.StartDebugThread();
    tester.Unplug();
    EXPECT_TRUE(WaitEnded(link.CANReader()));
    EXPECT_TRUE(WaitEnded(link.DebugReader()));
    // Checked before any stop call: readers that end on their own leave no block behind.
    EXPECT_EQ(0u, link.Pool().GetBytesOut());
}

bool CheckPattern(DWORD i, const BYTE* p)
{
    // Zeroed first, so for a shorter record the comparison also proves that the rest of its
    // 19-byte slot is zero.
    BYTE expected[19] = {};
    CEmuTester::MakePatternRecord(i, expected);
    return memcmp(expected, p, 19) == 0;
}

TEST_F(ReaderTest, HundredThousandRecordsArriveComplete)
{
    // The receiver is exchanged before the CAN thread starts, so no post can reach the old window.
    delete receiver;
    receiver = new CReceiver(&link.Pool(), false);
    receiver->SetCheck(CheckPattern);
    VELK_READER_TARGET t;
    t.pPool = &link.Pool();
    t.hWnd = receiver->GetHwnd();
    t.nMessage = WM_TEST_CANMESSAGE;
    link.CANReader().SetTarget(t);
    link.StartCANMessageThread();

    // Before each batch the receiver must be within 2000 records of what was sent: at sent = 2400
    // it must have handled 400. With the batch added, at most 2400 records, or 45600 bytes in
    // 19-byte slots, are under way.
    const DWORD kTotal = 100000, kBatch = 400, kWindow = 2000;
    std::vector<BYTE> transfer;
    DWORD sent = 0;
    while (sent < kTotal) {
        // Paced by the receiver: never more than a window ahead of it.
        ASSERT_TRUE(receiver->WaitFor((LONG)(sent > kWindow ? sent - kWindow : 0), 30000));
        transfer.clear();
        for (DWORD k = 0; k < kBatch && sent < kTotal; k++, sent++) {
            BYTE rec[19];
            int n = CEmuTester::MakePatternRecord(sent, rec);
            // Only the n real bytes are appended, so records of different lengths lie packed in a
            // transfer and the reader has to find each start.
            transfer.insert(transfer.end(), rec, rec + n);
        }
        tester.QueueCanTransfer(transfer.data(), (DWORD)transfer.size());
    }
    ASSERT_TRUE(receiver->WaitFor(kTotal, 60000));
    link.StopCANMessageThread();
    // The wait ends once enough records are in; the exact comparison after the stop also catches
    // extra ones.
    EXPECT_EQ((LONG)kTotal, receiver->GetCount());
    EXPECT_EQ(0, receiver->GetMismatches());
    EXPECT_EQ(0u, link.Pool().GetBytesOut());
    EXPECT_EQ(0, link.Pool().GetBlocksOut());
}

} // namespace
