// What the emulator process sends to one client.
#include "EmuOutbox.h"

#include <algorithm>

void CEmuOutbox::Push(const EMU_WIRE& msg, const void* pData, DWORD dwLen, UINT64 qwHandle)
{
    QUEUED q;
    // One counter numbers all three queues, so that Pop can compare the age of messages from
    // different queues.
    q.nSeq = m_nNextSeq++;
    q.qwHandle = qwHandle;
    q.msg.first = msg;
    q.msg.first.dwPayload = dwLen;
    if (dwLen > 0)
        q.msg.second.assign((const BYTE*)pData, (const BYTE*)pData + dwLen);
    if (msg.dwType == EMUWIRE_READ_DONE)
        m_Reads[qwHandle].push_back(std::move(q));
    else if (msg.dwType == EMUWIRE_NOTIFY)
        m_Notes.push_back(std::move(q));
    else
        m_Answers.push_back(std::move(q));
}

ULONGLONG CEmuOutbox::OldestRead(UINT64 qwHandle) const
{
    // The largest value stands for no reads, so neither test in Pop then holds a message back.
    // Calling front() below relies on Pop erasing a handle's queue once it is empty.
    ULONGLONG n = ~0ull;
    for (auto& [h, q] : m_Reads)
        if (qwHandle == 0 || h == qwHandle)
            n = std::min(n, q.front().nSeq);
    return n;
}

BOOL CEmuOutbox::Pop(MESSAGE& out)
{
    // The first answer whose handle has no read data queued before it.
    for (auto it = m_Answers.begin(); it != m_Answers.end(); ++it) {
        if (it->qwHandle != 0 && OldestRead(it->qwHandle) < it->nSeq)
            continue;
        out = std::move(it->msg);
        m_Answers.erase(it);
        return TRUE;
    }
    if (!m_Notes.empty() && m_Notes.front().nSeq < OldestRead(0)) {
        out = std::move(m_Notes.front().msg);
        m_Notes.pop_front();
        return TRUE;
    }
    if (m_Reads.empty())
        return FALSE;
    // The first handle above the last one served, wrapping to the lowest: with 3, 5 and 9 queued
    // and 5 served last, 9 comes next, then 3. This works even if the last handle's queue is gone.
    auto it = m_Reads.upper_bound(m_qwLastHandle);
    if (it == m_Reads.end())
        it = m_Reads.begin();
    m_qwLastHandle = it->first;
    out = std::move(it->second.front().msg);
    it->second.pop_front();
    if (it->second.empty())
        m_Reads.erase(it);
    return TRUE;
}

BOOL CEmuOutbox::IsEmpty() const
{
    return m_Answers.empty() && m_Reads.empty() && m_Notes.empty();
}
