// The interfaces of the nodes that carry one "VALUE": operating-system
// version, language, processor, architecture and locale. Each adds its one
// getter at slot 5.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_OsVersionI : public osd_BaseI {
public:
    virtual BooleanT GetOsVersion(const char*& p_sOut) const = 0;
};

class osd_LanguageI : public osd_BaseI {
public:
    virtual BooleanT GetLanguage(const char*& p_sOut) const = 0;
};

class osd_ProcessorI : public osd_BaseI {
public:
    virtual BooleanT GetProcessor(const char*& p_sOut) const = 0;
};

class osd_ArchitectureI : public osd_BaseI {
public:
    virtual BooleanT GetArchitecture(const char*& p_sOut) const = 0;
};

class osd_LocaleI : public osd_BaseI {
public:
    virtual BooleanT GetLocale(const char*& p_sOut) const = 0;
};
