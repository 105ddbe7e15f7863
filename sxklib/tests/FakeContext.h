// A caller's context object for the binding tests: answers
// IID_InternalContext with a chosen task context and records its reference
// counting in a shared log ("name+" and "name-").
#pragma once

#include <string>

#include "sxklib/JexSXContextI.h"
#include "sxklib/SXContextC.h"

namespace sxktest {

const JexResultT c_NoInterface = toJexResult(0x80000003u);

class FakeContextC : public JexSXContextI {
  public:
    FakeContextC(const char* name, std::string* log) : m_name(name), m_log(log) {}

    JexResultT QueryInterface(const JEXGUID&, void** out) override {
        *out = nullptr;
        return c_NoInterface;
    }
    JexLongT AddRef() override {
        *m_log += m_name + "+";
        return ++m_refs;
    }
    JexLongT Release() override {
        *m_log += m_name + "-";
        return --m_refs;
    }
    JexResultT ObtainInterface(const JEXGUID& iid, void** out) override {
        ++m_asked;
        if (iid == IID_InternalContext) {
            *out = m_answer != nullptr ? m_answer : &SXContextC::Current();
            return 0;
        }
        *out = nullptr;
        return c_NoInterface;
    }
    JexResultT get_Preferences(JexAttributeCollectionI** out) override {
        *out = nullptr;
        return c_NoInterface;
    }

    // Null: the host's SXContextC::Current() at the time of asking.
    SXContextC* m_answer = nullptr;
    JexLongT m_refs = 0;
    int m_asked = 0;

  private:
    std::string m_name;
    std::string* m_log;
};

}  // namespace sxktest
