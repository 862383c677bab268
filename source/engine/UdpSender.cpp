/*
 * Sends UDP datagrams after checking where each would go: the port range first, then the IPv4
 * address, then the loopback rule if the environment turns it on. The verdict and the numeric
 * address are kept for the latest destination, so a frame loop pays for name resolution once, and
 * the write uses the very address that was checked. The cache and the set of logged drops have no
 * lock, which is why a sender belongs to one thread at a time.
 */
#include "engine/UdpSender.h"

#include "base/CloseOnExec.h"

#include "base/TermMsg.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

namespace
{
// The first IPv4 address of a dotted address or a host name, in host byte order.
bool resolveIPv4(const juce::String& host, uint32_t& address)
{
    in_addr parsed{};
    // Numeric addresses are parsed here without asking the resolver, which could block.
    if (inet_pton(AF_INET, host.toRawUTF8(), &parsed) == 1)
    {
        address = ntohl(parsed.s_addr);
        return true;
    }

    addrinfo hints{};
    // Restricting the lookup to AF_INET is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.toRawUTF8(), nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    address = ntohl(in->sin_addr.s_addr);
    freeaddrinfo(result);
    return true;
}

juce::String dotted(uint32_t address)
{
    return juce::String((address >> 24) & 0xff) + "." + juce::String((address >> 16) & 0xff) + "." +
           juce::String((address >> 8) & 0xff) + "." + juce::String(address & 0xff);
}
} // namespace

UdpSender::UdpSender(bool enableBroadcast) : socket(std::make_unique<juce::DatagramSocket>(enableBroadcast))
{
    CloseOnExec::mark(*socket);
}

UdpSender::~UdpSender() = default;

bool UdpSender::loopbackOnly()
{
    const char* value = std::getenv("OMBRA_LOOPBACK_ONLY");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

UdpSender::Decision UdpSender::decide(const juce::String& host, int port, bool loopbackOnlyMode,
                                      juce::String* resolvedAddress)
{
    // Tested before the lookup, so a bad port costs no name resolution.
    if (port < 1 || port > 65535)
        return Decision::dropBadPort;
    uint32_t address = 0;
    if (!resolveIPv4(host, address))
        return Decision::dropUnresolved;
    // Filled in for a loopback refusal too; a bad port or an unknown host leaves it untouched.
    if (resolvedAddress != nullptr)
        *resolvedAddress = dotted(address);
    if (loopbackOnlyMode && (address >> 24) != 127)
        return Decision::dropNotLoopback;
    return Decision::send;
}

bool UdpSender::isBroadcastEnabled() const
{
    int value = 0;
    socklen_t length = sizeof(value);
    const int handle = socket->getRawSocketHandle();
    if (handle < 0 || getsockopt(handle, SOL_SOCKET, SO_BROADCAST, &value, &length) != 0)
        return false;
    return value != 0;
}

bool UdpSender::admit(const juce::String& host, int port)
{
    // Looked up once per destination: a frame loop sends many datagrams to the same node.
    const bool loopbackOnlyNow = loopbackOnly();
    // The mode is part of the cache key, so a change of the environment variable takes effect on
    // the next call. Refusals are cached as well.
    if (host != cachedHost || port != cachedPort || loopbackOnlyNow != cachedLoopbackOnly)
    {
        cachedHost = host;
        cachedPort = port;
        cachedLoopbackOnly = loopbackOnlyNow;
        cachedAddress = {};
        cachedDecision = decide(host, port, loopbackOnlyNow, &cachedAddress);
    }

    if (cachedDecision != Decision::send)
    {
        const juce::String key = host + ":" + juce::String(port);
        // insert() reports true for a new host and port pair only, so later refusals stay silent
        // even if the reason differs.
        if (reportedDrops.insert(key).second)
        {
            const juce::String why = cachedDecision == Decision::dropNotLoopback
                                         ? juce::String("OMBRA_LOOPBACK_ONLY=1, not a loopback address")
                                     : cachedDecision == Decision::dropBadPort ? juce::String("invalid port")
                                                                               : juce::String("unknown host");
            TermMsg("[UDP] Not sending to " + key + " (" + why + ")", false);
        }
        return false;
    }
    return true;
}

int UdpSender::send(const juce::String& host, int port, const void* data, int size)
{
    if (!admit(host, port))
        return -1;
    // The checked numeric address, so the destination cannot change between the
    // check and the send.
    return socket->write(cachedAddress, port, data, size);
}
