#include "services/web/AddressReach.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillwork {

AddressReach reachOf(const QHostAddress& address)
{
    bool isIPv4 = false;
    const QHostAddress plain(address.toIPv4Address(&isIPv4)); // an IPv4-mapped IPv6 address counts as IPv4
    const QHostAddress& checked = isIPv4 ? plain : address;
    if (checked.isLoopback() || checked == QHostAddress(QHostAddress::AnyIPv4) ||
        checked == QHostAddress(QHostAddress::AnyIPv6)) {
        return AddressReach::Loopback;
    }
    static const std::array<std::pair<QHostAddress, int>, 9> privateRanges{{
        {QHostAddress(QStringLiteral("10.0.0.0")), 8},
        {QHostAddress(QStringLiteral("172.16.0.0")), 12},
        {QHostAddress(QStringLiteral("192.168.0.0")), 16},
        {QHostAddress(QStringLiteral("169.254.0.0")), 16},
        {QHostAddress(QStringLiteral("100.64.0.0")), 10},
        {QHostAddress(QStringLiteral("0.0.0.0")), 8},
        {QHostAddress(QStringLiteral("fc00::")), 7},
        {QHostAddress(QStringLiteral("fe80::")), 10},
        {QHostAddress(QStringLiteral("fec0::")), 10},
    }};
    const bool inPrivateRange =
        std::any_of(privateRanges.cbegin(), privateRanges.cend(),
                    [&checked](const auto& range) { return checked.isInSubnet(range.first, range.second); });
    return inPrivateRange ? AddressReach::Private : AddressReach::Public;
}

AddressReach innermostReachOf(const QList<QHostAddress>& addresses)
{
    AddressReach innermost = AddressReach::Public;
    for (const QHostAddress& address : addresses) {
        innermost = std::max(innermost, reachOf(address));
    }
    return innermost;
}

bool namesLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace quillwork
