// InetAddressC: a host name or dotted IPv4 address resolved to an address
// and a full host name, synchronously or in a resolver child process whose
// answer the poll loop reads. Every answer, good or bad, is remembered for
// an hour in a process-wide cache (InetAddrHashTblC). IPv4 only: a host of
// IPv6 addresses alone fails with 0xE0500029, never as an unknown name.
#pragma once

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

#include <string>

#include "common/hshlib/HashElementC.h"
#include "common/netlib/EventStreamC.h"
#include "common/netlib/NetTypes.h"

class InetAddrHashTblC;

typedef int AddrFamilyT;  // AF_INET once looked up
// The in_addr of the address (network byte order) in the low four bytes.
typedef S64BitT InetAddrT;

constexpr InetAddrT c_inetAddrUnknown = 0xFFFFFFFF;

enum InetAddrStateT { IAS_Unknown = 0, IAS_Done = 1, IAS_Failed = 2 };

// The system calls behind the look-ups, replaceable so that tests can move
// the clock and count or fake resolver calls.
struct InetSystemCallsT {
    int (*timeOfDay)(timeval* tp);
    hostent* (*hostByName)(const char* name);
    hostent* (*hostByAddr)(const void* addr, socklen_t len, int family);
    // The look-up of a family's addresses, asked only to tell a name of
    // IPv6 addresses alone from an unknown one; null asks nothing.
    hostent* (*hostByName2)(const char* name, int family);
};

// Lives in the cache through its first base and in the stream registry,
// while an asynchronous look-up runs, through its second. Not assignable.
class InetAddressC : public HashElementC, public EventStreamC {
public:
    // Synchronous: from the cache, else through the resolver. A null name
    // does no look-up (failed).
    InetAddressC(const char* host, BooleanT p_oneway);
    // Asynchronous: from the cache (done at once, the watcher dropped), else
    // a resolver child is started and w is told SN_Read or SN_Error when
    // its answer is in or the registry's time-out passes.
    InetAddressC(StreamWatcherC* w, const char* host);
    // A free, inactive copy of the look-up result without a watcher.
    InetAddressC(const InetAddressC& tocopy);
    InetAddressC& operator=(const InetAddressC&) = delete;
    // Ends a running resolver child and leaves the registry. Must not be
    // linked in a table.
    ~InetAddressC() override;

    const char* InputHostName() const { return host_name; }
    AddrFamilyT Family() const { return family; }
    // Waits for a pending answer first.
    InetAddrT Address();
    // "unknown", "unspecified" (0.0.0.0) or the dotted form in a buffer of
    // the system that the next call overwrites.
    const char* NumericAddress();
    // The canonical or reverse-looked-up name; the name asked for when no
    // other is known. Waits for a pending answer first.
    const char* FullHostName();
    BooleanT operator==(const InetAddressC& that) const;
    // "reverse lookup" or "lookup", for traces.
    const char* Action() const;

    // Not empty and only digits and dots.
    static BooleanT IsIPAddress(const char* host);
    // An IPv6 address (bracketed or not), or a name with IPv6 addresses
    // only: what an IPv4 look-up that failed could not have found.
    static BooleanT OnlyIPv6(const char* host);
    // A new[] copy of the system's host name, or of "localhost".
    static char* LocalHostName();
    // The process-wide address of "0.0.0.0", never freed.
    static InetAddressC& LocalServerName();
    // A number given as text, else the service's port in host order; 65535
    // for an unknown service.
    static PortT GetServByName(const char* service, const char* protocol);

    StrNotifyT Interest() override;
    int PollOrFd(StrNotifyT interest) override;
    void Notify(StrNotifyT event, long param) override;
    void SetActive(BooleanT on) override;
    // The watcher's Observe with SN_Read on success, else SN_Error and the
    // recorded error.
    void TellWatcher();

    // The resolver's answer grows up to this many bytes; a longer one is
    // parsed as far as it was read.
    static constexpr size_t c_maxAnswer = 4096;

    char* host_name = nullptr;  // the cache key
    AddrFamilyT family = 0;
    InetAddrT address = c_inetAddrUnknown;
    char* full_host_name = nullptr;  // may be host_name itself
    timeval* lookup_time_p = nullptr;
    BooleanT reverse = false;
    BooleanT oneway = false;
    InetAddrStateT state = IAS_Failed;
    int fd = -1;      // read end of the resolver's pipe, -1 when none
    pid_t pid = 0;    // resolver child, 0 when none
    std::string buf;  // the answer as read so far

    static InetAddrHashTblC* hash_table;
    static InetSystemCallsT s_system;

private:
    void Init(const char* host);
    // Unless the name is null or found in the cache.
    void lookUp(const char* host, BooleanT p_oneway, BooleanT async);
    void copyFrom(const InetAddressC& that);
    void setFullHostName(const char* name);
    void freeFullHostName();
    BooleanT HashLookup(const char* host);
    void AddToCache();
    void SyncLookup();
    void AsyncLookup();
    BooleanT startResolver();
    void RememberResult(const char* name, InetAddrT addr);
    BooleanT GetMore();
    void GetResults();
    void ParseResult();
    void endResolver();
    void fail(ErrorT code);
    void traceLookup() const;
    // The dotted form of address without waiting, or "unknown" / "unspecified".
    const char* dotted() const;

    BooleanT m_registered = false;  // in the stream registry
};
