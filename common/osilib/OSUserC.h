// OSUserC: one user of the operating system.
#pragma once

#include "common/containr/RefCountC.h"
#include "common/string/api/StringC.h"

class OSUserC : public RefCountC {
public:
    const StringC& getName() const { return m_Name; }
    const StringC& getHomeDir() const { return m_HomeDir; }
    const StringC& getShell() const { return m_Shell; }
    void setName(const StringC& name) { m_Name = name; }
    void setHomeDir(const StringC& homeDir) { m_HomeDir = homeDir; }
    void setShell(const StringC& shell) { m_Shell = shell; }

    StringC m_Name;
    StringC m_HomeDir;
    StringC m_Shell;
};
