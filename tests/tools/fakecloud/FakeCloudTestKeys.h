#pragma once

// Keys and one request signed with them (digest computed apart with md5sum), shared by the
// server and program tests.

#include "FakeCloudTypes.h"

namespace fakecloudtest {

inline fakecloud::Keys keys()
{
    fakecloud::Keys keys;
    keys.sessionKeys = { { "pcclient", "k3yk3yk3yk3y" } };
    keys.oylaKey = "0123456789abcdef";
    keys.oylaSecret = "abcdefghijklmnopq";
    return keys;
}

// a=1&b=2&resttime=1700000000&sessionkey=pcclient&v=a+b%7Ec%2Bd%26%C3%A9&k3yk3yk3yk3y
inline const char *signedQuery()
{
    return "b=2&a=1&v=a+b%7Ec%2Bd%26%C3%A9&resttime=1700000000&sessionkey=pcclient"
           "&restauth=afcf932c0cd64983a5d47cd65022a1e9";
}

inline const char *badQuery()
{
    return "b=2&a=1&v=a+b&resttime=1700000000&sessionkey=pcclient&restauth=afcf932c0cd64983a5d47cd65022a1e9";
}

} // namespace fakecloudtest
