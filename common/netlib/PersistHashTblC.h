// PersistHashTblC: the pool's table of connections keyed by their first hop;
// it does not own them. The hash folds case, so host names that differ only
// in case always meet in one chain (equality ignores case too).
#pragma once

#include "common/hshlib/HashTblC.h"
#include "common/netlib/PersistFindT.h"

class PersistHashTblC : public HashTblC {
public:
    PersistHashTblC();
    ~PersistHashTblC() override;

    // (h rotated left by 5) + lower-cased byte over the domain, plus the port.
    UIntT HtHash(UIntT size, const void* key) override;
    // Equal keys; then a stored empty user matches anyone, equal users
    // match, and an empty wanted user also matches "anonymous".
    BooleanT HtHashMatch(const void* wanted, const void* stored) override;
};
