// Registers every shared library under the folder PluginDirectory as a
// component module. Modules stay loaded until the process ends.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"

class SxlPluginManagerC {
  public:
    SxlPluginManagerC() {}
    ~SxlPluginManagerC();

    // Registers every plug-in found under PluginDirectory (an absolute
    // folder; relative or empty loads nothing); true when none failed.
    BooleanT LoadPlugins();
    // Nothing is unloaded: false.
    BooleanT UnLoadPlugins();

  protected:
    // Registers p_Path without its suffix; a file that only root or the
    // running user could have written, else it counts as a failed load.
    BooleanT LoadPlugin(const JexStringC& p_Path);
    BooleanT UnLoadPlugin(const JexStringC& p_Path);

  private:
    // Whether the text from the path's last '.' (beyond its first
    // character) is the library suffix, with case.
    BooleanT IsValidPlugin(const JexStringC& p_Path);

    SxlPluginManagerC(const SxlPluginManagerC&);
    SxlPluginManagerC& operator=(const SxlPluginManagerC&);
};
