// A component class with two interface tables, for the tests of the
// component runtime.
#pragma once

#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/IUnknown.h"

namespace comtest {

inline constexpr JEXGUID IID_ITestA = {0x7E570001, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr JEXGUID IID_ITestB = {0x7E570002, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr JEXGUID IID_ITestMissing = {0x7E57FFFF, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

class ITestA : public IUnknown {
public:
    virtual int WhichA() = 0;

protected:
    // Protected, so no one can delete a component through an interface pointer; its life ends
    // through Release.
    ~ITestA() = default;
};

class ITestB : public IUnknown {
public:
    virtual int WhichB() = 0;

protected:
    ~ITestB() = default;
};

// Counts its destructions in *deleted.
class TestObjectC : public ITestA, public ITestB {
public:
    explicit TestObjectC(int* deleted) : m_RefCount(0), m_Deleted(deleted) {}
    virtual ~TestObjectC() { ++*m_Deleted; }

    JexResultT QueryInterface(const JEXGUID& iid, void** out) override {
        // Both interfaces derive from IUnknown separately, so the object holds two IUnknown bases
        // and a plain conversion of this would be ambiguous. The cast to ITestA settles it:
        // IUnknown is entered with the same address as ITestA, while the ITestB entry points at
        // the other base.
        const ComInterfaceT table[] = {{&IID_IUnknown, static_cast<ITestA*>(this)},
                                       {&IID_ITestA, static_cast<ITestA*>(this)},
                                       {&IID_ITestB, static_cast<ITestB*>(this)}};
        // The last argument is the length of the table and must change together with its entries.
        return ComQueryInterface("TestObjectC", iid, out, table, 3);
    }
    JexLongT AddRef() override { return ComAddRef(m_RefCount, "TestObjectC", COM_REF_OBJECT); }
    JexLongT Release() override {
        bool last = false;
        const JexLongT count = ComReleaseRef(m_RefCount, "TestObjectC", COM_REF_OBJECT, &last);
        if (last) {
            delete this;
        }
        // count is a local copy because m_RefCount is gone once the object has deleted itself.
        return count;
    }
    int WhichA() override { return 1; }
    int WhichB() override { return 2; }

    AtomicM<unsigned long> m_RefCount;
    int* m_Deleted;
};

}  // namespace comtest
