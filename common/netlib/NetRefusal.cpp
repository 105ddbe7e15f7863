#include "common/netlib/NetRefusal.h"

bool NetPutRefusedForGood(int p_Status) {
    switch (p_Status) {
    case 501:
    case 505:
    case 506:
    case 508:
    case 510:
        return true;
    default:
        return false;
    }
}

bool NetStoreRefusedForGood(long p_Reply) { return p_Reply / 100 == 5 && p_Reply != 552; }
