#include <winsock2.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    WSADATA wsaData;
    if (WSAStartup(MAKEWORD(2, 2), &wsaData) != 0)
        return 2;
    testing::InitGoogleTest(&argc, argv);
    int nResult = RUN_ALL_TESTS();
    WSACleanup();
    return nResult;
}
