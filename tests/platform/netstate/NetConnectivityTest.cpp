/*
 * Checks how NetConnectivity reads routing tables given as text, and its environment override.
 * fromTables() takes the IPv4 table text, the IPv6 table text and a list of link names, one per
 * line, and returns a combination of connectivity bits. current() gives the bits for the running
 * machine.
 */
#include "NetConnectivity.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

const char kV4Header[] = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const char kV4Default[] = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
const char kV4Subnet[] = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
const char kV6Default[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                          "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n";
const char kV6Unreachable[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                              "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";

} // namespace

TEST(NetConnectivity, TablesGiveTheConnectivityBits)
{
    using namespace NetConnectivity;
    // v4Subnet keeps only the subnet entry on eth0, so it offers no IPv4 default route.
    const std::string v4Default = std::string(kV4Header) + kV4Default + kV4Subnet;
    const std::string v4Subnet = std::string(kV4Header) + kV4Subnet;
    struct Case
    {
        const char *name;
        std::string v4;
        std::string v6;
        const char *links;
        int expected;
    };
    // A default route counts only through a listed link. With no links the result is 0, and an
    // IPv4 default route on eth0 with only wlan0 listed gives kLocalOnly.
    const Case cases[] = {
        { "no link but loopback", v4Default, kV6Default, "", 0 },
        { "IPv4 default route", v4Default, "", "eth0\n", kIpv4Internet },
        { "IPv6 default route", v4Subnet, kV6Default, "eth0\n", kIpv6Internet },
        { "both", v4Default, kV6Default, "eth0\n", kIpv4Internet | kIpv6Internet },
        { "link without default route", v4Subnet, kV6Unreachable, "eth0\n", kLocalOnly },
        { "default route through a link that is down", v4Default, "", "wlan0\n", kLocalOnly },
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromTables(c.v4.c_str(), c.v6.c_str(), c.links), c.expected) << c.name;
}

TEST(NetConnectivity, OnlineModeReportsInternet)
{
    ScopedEnv env("TAVO_NET_STATE", "online");
    // With the variable set to online, current() must report IPv4 internet and nothing else.
    EXPECT_EQ(NetConnectivity::current(), NetConnectivity::kIpv4Internet);
}
