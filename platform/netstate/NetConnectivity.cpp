/*
 * Classifies the machine's reachability from kernel text tables. upLinks lists non-loopback
 * interfaces whose flags have IFF_UP set, and lines turns that list into a set. The two route
 * parsers then look for an up default route through one of those links. fromTables combines the
 * findings into connectivity bits, and current feeds it the live files unless the environment
 * forces "online".
 */
#include "NetConnectivity.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <net/if.h>
#include <set>
#include <sstream>
#include <string>

namespace {

// An unreadable or missing file gives empty text, which the parsers treat as a table with no
// routes.
std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The up links but loopback, one name per line.
std::string upLinks()
{
    std::string names;
    DIR *dir = ::opendir("/sys/class/net");
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The flags file holds text such as "0x1003", and strtoul with base 16 accepts the 0x
        // prefix. 0x1003 has IFF_UP and not IFF_LOOPBACK, so it is listed; lo's "0x9" has
        // IFF_LOOPBACK and is skipped.
        const unsigned long flags = std::strtoul(readFile("/sys/class/net/" + name + "/flags").c_str(), nullptr, 16);
        if ((flags & IFF_UP) && !(flags & IFF_LOOPBACK))
            names += name + "\n";
    }
    ::closedir(dir);
    return names;
}

// A set drops blank lines and duplicates, so membership checks need only count(). A null text
// gives an empty set.
std::set<std::string> lines(const char *text)
{
    std::set<std::string> out;
    std::istringstream in(text ? text : "");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            out.insert(line);
    return out;
}

// "Iface Destination Gateway Flags ...", hexadecimal; the default route has destination 0 and
// mask 0 and is up (RTF_UP, 0x1).
bool ipv4DefaultVia(const char *table, const std::set<std::string> &up)
{
    std::istringstream in(table ? table : "");
    std::string line;
    // The first line holds the column names, so it is read and thrown away.
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCnt, use, metric, mask;
        // Lines with fewer than eight fields are skipped rather than misread.
        if (!(fields >> iface >> destination >> gateway >> flags >> refCnt >> use >> metric >> mask))
            continue;
        // Flags "0003" (up and gateway) passes the RTF_UP test. The route only counts when its
        // interface is in the up set, so a default route on a downed link is ignored.
        if (destination == "00000000" && mask == "00000000" && (std::strtoul(flags.c_str(), nullptr, 16) & 0x1)
            && up.count(iface))
            return true;
    }
    return false;
}

// "dest prefixlen src srclen next-hop metric refcnt use flags iface", no header; the default
// route is ::/0 through a link that is not loopback.
bool ipv6DefaultVia(const char *table, const std::set<std::string> &up)
{
    std::istringstream in(table ? table : "");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string dest, prefix, src, srcLen, hop, metric, refCnt, use, flags, iface;
        // Each line needs all ten fields; shorter lines are skipped.
        if (!(fields >> dest >> prefix >> src >> srcLen >> hop >> metric >> refCnt >> use >> flags >> iface))
            continue;
        const unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        // RTF_UP, and not a reject route (RTF_REJECT 0x200: the kernel's "unreachable" default).
        if (dest == std::string(32, '0') && prefix == "00" && (f & 0x1) && !(f & 0x200) && up.count(iface))
            return true;
    }
    return false;
}

} // namespace

// Returns 0 when no non-loopback link is up, even if the route tables still list routes. Otherwise
// it ORs the families found. Both found gives 0x440; up links without any default route give
// kLocalOnly (0x20).
int NetConnectivity::fromTables(const char *ipv4Route, const char *ipv6Route, const char *links)
{
    const std::set<std::string> up = lines(links);
    if (up.empty())
        return 0;
    int value = 0;
    if (ipv4DefaultVia(ipv4Route, up))
        value |= kIpv4Internet;
    if (ipv6DefaultVia(ipv6Route, up))
        value |= kIpv6Internet;
    return value ? value : kLocalOnly;
}

int NetConnectivity::current()
{
    // Only the exact value "online" overrides; any other value, or none, reads the tables.
    const char *mode = std::getenv("TAVO_NET_STATE");
    if (mode && std::strcmp(mode, "online") == 0)
        return kIpv4Internet;
    const std::string v4 = readFile("/proc/net/route");
    const std::string v6 = readFile("/proc/net/ipv6_route");
    const std::string links = upLinks();
    return fromTables(v4.c_str(), v6.c_str(), links.c_str());
}
