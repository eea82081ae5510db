/*
 * Checks the MD5, HMAC-MD5 and Base64 code and the SMTP exception texts against published vectors
 * and hand-worked results. Small helpers wrap the classes so that most tests compare std::string
 * values, which can hold zero bytes. The tests share no state and can run in any order; the digest
 * tests go through the Windows CryptoAPI hash handle in one case, and the system error test asks
 * Windows for its expected text.
 */
#include "mail/Base64Coder.h"
#include "mail/MD5.h"
#include "mail/SMTPException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the key first, while ComputeHmac takes the text first. EXPECT is used because the ASSERT
// macros need a function returning void.
std::string Hmac(const std::string& key, const std::string& text)
{
    CZANMD5 md5;
    CMD5Digest digest;
    EXPECT_TRUE(md5.ComputeHmac(reinterpret_cast<const BYTE*>(text.data()), (DWORD)text.size(),
                                reinterpret_cast<const BYTE*>(key.data()), (DWORD)key.size(), digest));
    return digest.ToHexString(FALSE).GetString();
}

// The strlen comparison shows that the result is zero-terminated at exactly its reported length.
std::string Encode(const std::string& data, DWORD dwFlags = 0)
{
    CBase64Coder coder;
    coder.Encode(reinterpret_cast<const BYTE*>(data.data()), (int)data.size(), dwFlags);
    EXPECT_EQ(coder.GetResultLength(), (int)strlen(coder.GetResult()));
    EXPECT_LE(coder.GetResultLength(), CBase64Coder::EncodedLength((int)data.size(), dwFlags) + 2);
    return std::string(coder.GetResult(), coder.GetResultLength());
}

// Builds the string from the reported length, so decoded zero bytes do not cut it short.
std::string Decode(const std::string& text)
{
    CBase64Coder coder;
    coder.Decode(text.data(), (int)text.size());
    return std::string(coder.GetResult(), coder.GetResultLength());
}

std::string ErrorText(HRESULT hr, const char* pszReply)
{
    CZANSMTPException e(hr, CString(pszReply));
    return e.GetErrorText().GetString();
}

} // namespace

TEST(MD5, Rfc1321Vectors)
{
    struct Case
    {
        const char* pszText;
        const char* pszDigest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // One object computes every digest, so state left over from one case would spoil the next. The
    // 80-digit case spans more than one 64-byte block.
    CZANMD5 md5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CMD5Digest digest;
        ASSERT_TRUE(md5.ComputeDigest(reinterpret_cast<const BYTE*>(c.pszText), (DWORD)strlen(c.pszText), digest));
        EXPECT_STREQ(digest.ToHexString(FALSE), c.pszDigest);
        EXPECT_STREQ(digest.ToHexString(TRUE), CString(c.pszDigest).MakeUpper());
    }
}

TEST(MD5, AddDataInPiecesEqualsWholeDigest)
{
    CZANMD5 md5;
    // A zero handle makes the first AddData start a new hash; the second call continues it. The
    // caller owns the handle and destroys it.
    HCRYPTHASH hHash = 0;
    ASSERT_TRUE(md5.AddData(reinterpret_cast<const BYTE*>("message "), 8, hHash));
    ASSERT_TRUE(md5.AddData(reinterpret_cast<const BYTE*>("digest"), 6, hHash));
    BYTE value[16];
    DWORD dwSize = 16;
    ASSERT_TRUE(CryptGetHashParam(hHash, HP_HASHVAL, value, &dwSize, 0));
    CryptDestroyHash(hHash);
    // The pieces of 8 and 6 bytes form "message digest", whose digest in the vectors above starts
    // with f9 and ends with d0.
    EXPECT_EQ(value[0], 0xf9);
    EXPECT_EQ(value[15], 0xd0);
}

TEST(MD5, HmacRfc2202Vectors)
{
    EXPECT_EQ(Hmac(std::string(16, '\x0b'), "Hi There"), "9294727a3638bb1c13f48ef8158bfc9d");
    EXPECT_EQ(Hmac("Jefe", "what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738");
    EXPECT_EQ(Hmac(std::string(16, '\xaa'), std::string(50, '\xdd')), "56be34521d144c88dbb8c733f0e8b3f6");
    // The key is the 25 bytes 0x01 to 0x19.
    std::string key4;
    for (int i = 1; i <= 25; i++)
        key4 += static_cast<char>(i);
    EXPECT_EQ(Hmac(key4, std::string(50, '\xcd')), "697eaf0aca3a3aea3a75164746ffaa79");
    // The full 16-byte value is compared here, not a truncated one.
    EXPECT_EQ(Hmac(std::string(16, '\x0c'), "Test With Truncation"), "56461ef2342edc00f9bab995690efd4c");
    EXPECT_EQ(Hmac(std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd");
    EXPECT_EQ(
        Hmac(std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
        "6f630fad67cda0ee1fb1f562db3aa53e");
}

TEST(MD5, HmacKeyLongerThanBlockIsItsDigest)
{
    // 65 is the shortest length over MD5's 64-byte block, so the key is replaced by its 16-byte
    // digest and both calls must agree.
    std::string key(65, 'k');
    CZANMD5 md5;
    CMD5Digest keyDigest;
    ASSERT_TRUE(md5.ComputeDigest(reinterpret_cast<const BYTE*>(key.data()), 65, keyDigest));
    std::string shortKey(reinterpret_cast<const char*>(keyDigest.m_byDigest), 16);
    EXPECT_EQ(Hmac(key, "text"), Hmac(shortKey, "text"));
    // 64 bytes are used unchanged
    EXPECT_NE(Hmac(std::string(64, 'k'), "text"), Hmac(std::string(63, 'k'), "text"));
}

TEST(MD5, CramMd5Rfc2195Example)
{
    // The angle brackets are part of the challenge and are hashed with it; the shared secret is
    // the key.
    EXPECT_EQ(Hmac("tanstaaftanstaaf", "<1896.697170952@postoffice.reston.mci.net>"),
              "b913a602c7eda7a495b4e6e7334d3890");
}

TEST(MD5, HexStringOfDigest)
{
    CMD5Digest digest;
    // A new digest holds zero bytes. The 0x0A below then shows that each byte keeps its leading
    // zero.
    EXPECT_STREQ(digest.ToHexString(FALSE), "00000000000000000000000000000000");
    digest.m_byDigest[0] = 0x0A;
    digest.m_byDigest[1] = 0xFF;
    EXPECT_EQ(std::string(digest.ToHexString(FALSE)).substr(0, 4), "0aff");
    EXPECT_EQ(std::string(digest.ToHexString(TRUE)).substr(0, 4), "0AFF");
}

TEST(Base64, Rfc4648Vectors)
{
    struct Case
    {
        const char* pszData;
        const char* pszText;
        const char* pszNoPad;
    } cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"abc", "YWJj", "YWJj"},
        {"ab", "YWI=", "YWI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszData);
        EXPECT_EQ(Encode(c.pszData), c.pszText);
        EXPECT_EQ(Encode(c.pszData, ZANBASE64_FLAG_NOPAD), c.pszNoPad);
        EXPECT_EQ(Decode(c.pszText), c.pszData);
        EXPECT_EQ(Decode(c.pszNoPad), c.pszData);
    }
    // The bits of 00 FF FE split into 0, 15, 63 and 62, which gives A, P, / and +, so both
    // non-alphanumeric characters are covered. The explicit length is needed because the data
    // starts with a zero byte.
    EXPECT_EQ(Encode(std::string("\x00\xFF\xFE", 3)), "AP/+");
    EXPECT_EQ(Decode("AP/+"), std::string("\x00\xFF\xFE", 3));
}

// Zero bytes encode as 'A', which makes the layout easy to count: 57 bytes are 19 groups of 3 and
// give 19 * 4 = 76 characters.
TEST(Base64, LinesOf76Characters)
{
    std::string line76 = std::string(76, 'A');
    // 57 bytes fill one line exactly, which still ends with CR LF
    EXPECT_EQ(Encode(std::string(57, '\0')), line76 + "\r\n");
    EXPECT_EQ(Encode(std::string(58, '\0')), line76 + "\r\n" + "AA==");
    EXPECT_EQ(Encode(std::string(60, '\0')), line76 + "\r\n" + "AAAA");
    EXPECT_EQ(Encode(std::string(114, '\0')), line76 + "\r\n" + line76 + "\r\n");
    EXPECT_EQ(Encode(std::string(115, '\0')), line76 + "\r\n" + line76 + "\r\n" + "AA==");
    // 56 bytes: 18 groups and a tail on one line
    EXPECT_EQ(Encode(std::string(56, '\0')), std::string(72, 'A') + "AAA=");

    for (int n : {57, 58, 200, 1000}) {
        std::string text = Encode(std::string(n, 'x'), ZANBASE64_FLAG_NOCRLF);
        EXPECT_EQ(text.find('\r'), std::string::npos);
        // Rounds up to whole groups: 58 bytes give 60 / 3 * 4 = 80 characters.
        EXPECT_EQ(text.size(), (size_t)((n + 2) / 3 * 4));
    }
}

TEST(Base64, EncodedLengthIsAnUpperBound)
{
    for (int n = 0; n < 400; n++) {
        for (DWORD dwFlags : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(n);
            std::string data(n, 'q');
            BYTE dummy[1];
            int nLen = 0;
            // Larger than the bound under test, so a result that exceeds EncodedLength fails the
            // comparison instead of running past the buffer.
            std::string buffer(4 * n + 64, '\0');
            ASSERT_TRUE(CBase64Coder::EncodeBytes(n ? reinterpret_cast<const BYTE*>(data.data()) : dummy, n,
                                                  buffer.data(), &nLen, dwFlags));
            EXPECT_LE(nLen, CBase64Coder::EncodedLength(n, dwFlags));
        }
    }
}

TEST(Base64, DecodeSkipsNonAlphabetCharacters)
{
    EXPECT_EQ(Decode("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(Decode("Zm=9v Ym\tFy=="), "foobar");
    // The fifth character carries only 6 bits, too few for another byte.
    EXPECT_EQ(Decode("Zm9vY"), "foo"); // a single trailing character adds nothing
    EXPECT_EQ(Decode("!!!"), "");
    EXPECT_EQ(Decode(""), "");
    // round trip of every byte value
    std::string all;
    for (int i = 0; i < 256; i++)
        all += static_cast<char>(i);
    // 256 bytes encode to several lines, so the decoder also has to skip the line breaks in
    // between.
    EXPECT_EQ(Decode(Encode(all)), all);
}

TEST(Base64, NullPointersAreRefused)
{
    int nLen = 0;
    char buffer[8];
    EXPECT_FALSE(CBase64Coder::EncodeBytes(reinterpret_cast<const BYTE*>("a"), 1, NULL, &nLen, 0));
    EXPECT_FALSE(CBase64Coder::EncodeBytes(reinterpret_cast<const BYTE*>("a"), 1, buffer, NULL, 0));
    EXPECT_FALSE(CBase64Coder::DecodeBytes("YQ==", 4, NULL, &nLen));
}

TEST(SMTPException, ResourceTextWithLastReply)
{
    HRESULT hr808 = CZANSMTPException::MakeStatus(808, ZANSMTP_FACILITY_ITF);
    // 808 is 0x328; the failure bit and facility 4 in the upper half make 0x80040328.
    EXPECT_EQ((DWORD)hr808, 0x80040328u);
    EXPECT_EQ(ErrorText(hr808, "500 Syntax error"), "Unexpected QUIT response, Last Response: 500 Syntax error");
    // This status has a text without a reply part, so the reply passed in does not appear.
    EXPECT_EQ(ErrorText(CZANSMTPException::MakeStatus(800, 4), "ignored"), "Failed to base64 encode data");
    // a '%' in the reply is taken as it stands
    EXPECT_EQ(ErrorText(CZANSMTPException::MakeStatus(811, 4), "552 100% full %1"),
              "Unexpected End of Message response, Last Response: 552 100% full %1");

    CZANSMTPException e2(826, ZANSMTP_FACILITY_ITF, CString("535 no"));
    EXPECT_EQ((DWORD)e2.m_hr, 0x8004033Au);
    // Room for 19 characters and the terminator, which is exactly the length of "Unexpected
    // CRAM-MD5". The 99 in nHelp shows that the help context is really written.
    char buffer[20];
    UINT nHelp = 99;
    EXPECT_TRUE(e2.GetErrorMessage(buffer, sizeof(buffer), &nHelp));
    EXPECT_EQ(nHelp, 0u);
    EXPECT_STREQ(buffer, "Unexpected CRAM-MD5"); // cut to fit

    // An interface status without a resource string gives its empty text.
    CZANSMTPException e3(827, ZANSMTP_FACILITY_ITF, CString("500 x"));
    // Old content shows that the buffer is emptied and not just left alone.
    strcpy(buffer, "old");
    EXPECT_TRUE(e3.GetErrorMessage(buffer, sizeof(buffer), NULL));
    EXPECT_STREQ(buffer, "");
}

TEST(SMTPException, SystemTextForWin32Facility)
{
    CZANSMTPException e(static_cast<DWORD>(ERROR_ACCESS_DENIED), ZANSMTP_FACILITY_WIN32);
    EXPECT_EQ((DWORD)e.m_hr, 0x80070005u);
    // The system's wording depends on its language, so the expected text is fetched at run time
    // instead of being written here.
    char szExpected[512] = "";
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, ERROR_ACCESS_DENIED,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), szExpected, sizeof(szExpected), NULL),
              0u);
    EXPECT_STREQ(e.GetErrorText(), szExpected);

    CZANSMTPException timeout(10060, ZANSMTP_FACILITY_WIN32);
    // 10060 is 0x274C, placed below facility 7.
    EXPECT_EQ((DWORD)timeout.m_hr, 0x8007274Cu);

    // A code without a system message makes the call return FALSE, and the buffer must still be
    // emptied.
    CZANSMTPException unknown(0xFFFE, ZANSMTP_FACILITY_WIN32);
    char buffer[16] = "x";
    EXPECT_FALSE(unknown.GetErrorMessage(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "");
}

TEST(SMTPException, ThrownAsPointer)
{
    try {
        ThrowZANSMTPException(807, ZANSMTP_FACILITY_ITF, CString("421 bye"));
    } catch (CException* e) {
        // The class is checked at run time first, because the static_cast below does no check of
        // its own.
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CZANSMTPException)));
        CZANSMTPException* p = static_cast<CZANSMTPException*>(e);
        EXPECT_STREQ(p->m_sLastResponse, "421 bye");
        EXPECT_STREQ(p->GetErrorText(), "Unexpected HELO response, Last Response: 421 bye");
        // Comes last, since it frees the exception together with the reply text read above.
        e->Delete();
    }
}
