// Iterator over a HashMapM handing out non-owning results.
#pragma once

#include "common/cmnlib/assert.h"
#include "common/containr/HashIteratorC.h"
#include "common/containr/HashMapFwd.h"
#include "common/containr/HashResultM.h"

// Canonical walk: take current(err); while it is found() and err is 0, use
// it and take next(err).
template <class K, class V, class H, class E>
class HashIteratorM : public HashIteratorC {
public:
    typedef HashMapM<K, V, H, E> MapT;
    typedef HashResultM<K, V, H, E> ResultT;
    typedef HashElemM<K, V> ElemT;

    HashIteratorM(MapT* map, BooleanT allowDups) : HashIteratorC(map, allowDups) {}
    virtual ~HashIteratorM() {}

    ResultT next(ErrorT& err) { return result(HashIteratorC::next(err)); }
    ResultT current(ErrorT& err) { return result(HashIteratorC::current(err)); }
    // The current result; the table must not have changed.
    ResultT operator*() {
        ErrorT e = 0;
        ResultT r = current(e);
        CMN_ASSERT(e == 0);
        return r;
    }
    // True while current gives an element without error.
    operator BooleanT() {
        ErrorT e = 0;
        return HashIteratorC::current(e) != nullptr && e == 0;
    }

private:
    ResultT result(HashElemI* element) const {
        MapT* map = static_cast<MapT*>(const_cast<HashTableC*>(table));
        return ResultT(map, static_cast<ElemT*>(element));
    }
};
