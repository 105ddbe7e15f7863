// The name of an environment variable together with its option bits. Every
// caller passes one to look a variable up; every parameter carries one.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class env_EnvOptsC {
  public:
    // The option bits. They live in the library's data, so every deliverable
    // reads the same values.
    static const unsigned long options_none;
    static const unsigned long options_default;
    static const unsigned long options_all;
    // A list of values; a single value whose options gain it becomes a list
    // at its next Add.
    static const unsigned long values_multi;
    // A list refuses a value equal (case-sensitively) to one it holds.
    static const unsigned long values_unique;
    // Carried by no variable of the system.
    static const unsigned long values_sorted;
    // A list accepts the empty value.
    static const unsigned long allow_empty;
    // The task has used the variable; cleared on every variable of a copy.
    static const unsigned long store_persistent;
    // The variable may be written out.
    static const unsigned long save_allowed;
    // The single value is computed on first read; cleared when one is set.
    static const unsigned long lazy_evaluation;

    env_EnvOptsC() : m_Name(), m_Flags(0) {}
    env_EnvOptsC(const StringC& p_Name, unsigned long p_Flags) : m_Name(p_Name), m_Flags(p_Flags) {}
    env_EnvOptsC(const env_EnvOptsC& p_Other) : m_Name(p_Other.Name()), m_Flags(p_Other.Options()) {}
    env_EnvOptsC& operator=(const env_EnvOptsC& p_Other) {
        m_Name = p_Other.m_Name;
        m_Flags = p_Other.m_Flags;
        return *this;
    }

    // Slot order is part of the binary contract: the destructors come last.
    virtual StringC Name() const;
    virtual void Rename(const StringC& p_Name);
    // True when every bit of the mask is set (so a mask of 0 always is).
    virtual BooleanT IsSet(unsigned long p_Mask) const;
    // Turns the bits on (true) or off (false); other bits stay.
    virtual void Set(unsigned long p_Mask, unsigned char p_On);
    virtual unsigned long Options() const;
    virtual operator StringC() const;
    virtual ~env_EnvOptsC();

  protected:
    StringC m_Name;
    unsigned long m_Flags;

    friend struct env_LayoutCheckT;  // the layout tests
};
