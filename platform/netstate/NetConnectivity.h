#pragma once

// What the machine's network can reach, in the network list manager's connectivity bits: 0 no
// up link but loopback; kIpv4Internet / kIpv6Internet a default route of that family through
// an up link; kLocalOnly an up link without a default route. Read from the route tables
// (/proc/net/route, /proc/net/ipv6_route) and the links' flags (/sys/class/net); no DNS.
//
// TAVO_NET_STATE=online reports IPv4 internet whatever the tables say (demos and road tests on
// machines without a default route); "route" (the default) reads the tables.
namespace NetConnectivity {

constexpr int kLocalOnly = 0x20;
constexpr int kIpv4Internet = 0x40;
constexpr int kIpv6Internet = 0x400;
constexpr int kInternetMask = kIpv4Internet | kIpv6Internet;

int current();

// The same, from the given files' contents (tests).
int fromTables(const char *ipv4Route, const char *ipv6Route, const char *upLinks);

} // namespace NetConnectivity
