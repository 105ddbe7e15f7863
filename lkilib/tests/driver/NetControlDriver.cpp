// Asks the network control about one URL in a process of its own, with the
// log in the file given, and prints the answer and whether a speed was
// stored for the host:
//   netcontrol_driver <url> <host> <log file>
//   -> "reachable=<0|1> speed=<n> stored=<0|1>"
#include <cstdio>

#include "envlib/env_EnvironmentC.h"
#include "lkilib/ServerAttributesC.h"
#include "lkilib/lki_NetControlC.h"
#include "lkilib/tests/NetLogCapture.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    env_EnvironmentC env;
    SXContextC::Current().SetEnv(env);
    lkitest::logTo(argv[3]);
    BooleanT reachable = 0;
    U64BitT speed = 99;
    const ErrorT rc = lki_NetControlC::Instance().IsReachableURL(argv[1], reachable, speed);
    unsigned long stored = 0;
    const BooleanT known =
        ServerAttributesC::GetInstance().GetServerBandwidth(StringC(argv[2], "utf8"), stored);
    log_LogManagerC::ReleaseInstance(1);
    if (rc != 0) {
        return 3;
    }
    std::printf("reachable=%d speed=%llu stored=%d\n", reachable, static_cast<unsigned long long>(speed),
                known);
    return 0;
}
