// A factory of the two-interface test component, counting what it makes.
#pragma once

#include "common/comlib/ComFactoryC.h"
#include "common/comlib/tests/TestComponent.h"

namespace comtest {

inline constexpr JEXGUID CLSID_TestObject = {0x7E57C001, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 9}};

struct FactoryCountsT {
    int made = 0;       // factories made by Clone
    int deleted = 0;    // factories destroyed
    int objects = 0;    // objects made
    int objectsDeleted = 0;
    bool refuse = false;  // CreateObject makes nothing
};

inline FactoryCountsT& counts() {
    static FactoryCountsT s_counts;
    return s_counts;
}

class TestFactoryC : public ComFactoryC {
public:
    TestFactoryC()
        : ComFactoryC(StringC("TestObject", "utf8"), StringC("Jex.Test.TestObject.1", "utf8")) {}
    ~TestFactoryC() override { ++counts().deleted; }
    IUnknown* CreateObject() override {
        if (counts().refuse) {
            return nullptr;
        }
        ++counts().objects;
        return static_cast<ITestA*>(new TestObjectC(&counts().objectsDeleted));
    }
    static ComFactoryC* Clone() {
        ++counts().made;
        return new TestFactoryC();
    }
};

}  // namespace comtest
