// EnvUnixC: the Unix start-up of the configuration files (the install INI
// file and the data INI file attached under the product key's parent), the
// installation and data folders they name, and the process's PATH.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class EnvUnixC {
  public:
    // "/etc/corvane.ini" and "/etc/config.ini" (below the data folder).
    static const StringC s_InstallIni;
    static const StringC s_CommonAppDataIni;

    // InitRegistry's result when it refused a configuration file.
    static constexpr ErrorT s_ConfigRefused = 0xE0BD0070;

    // Attaches the files and brings the data file up to date with the
    // install file. Environment: CORVANECONFIGINI (one file for both, with
    // CORVANEINSTALLDIR and CORVANEDATADIR written into it), CORVANEINI (the
    // install file). A file is attached only when another user cannot have
    // changed it (TrustedFileC); otherwise nothing more is
    // attached and s_ConfigRefused is returned, with Refusal saying why.
    // 0, or the failure of reading InstallDir or CommonAppDataFolder from
    // the install file.
    static ErrorT InitRegistry();
    // "Configuration file 'PATH' not used: REASON" after a refusal of the
    // last InitRegistry, else empty.
    static const std::string& Refusal();
    // CORVANECONFIGINI when the last InitRegistry found no regular file
    // there and went on in the standard mode, with the system's reason;
    // else empty.
    static const std::string& MissingSingleFile();
    static const std::string& MissingSingleFileReason();
    // The install file when the last InitRegistry found it but read no
    // InstallDir or no CommonAppDataFolder from its [Corvane] section (so
    // that no data file was attached); else empty.
    static const std::string& IncompleteInstallFile();
    // The file the last InitRegistry attached last: the one the product
    // key's values are written to.
    static const std::string& SettingsFile();
    // The product key's CommonAppDataFolder; when the store has none, the
    // safe fallback folder (see env_DataFolder.h).
    static StringC GetCommonAppDataFolder();
    // The product key's InstallDir, else "/opt/corvane".
    static StringC GetInstallDir();
    // Puts bindir in front of PATH unless it is one of its elements: 0 when
    // nothing changed, else the result of setting PATH.
    static ErrorT AddPath(StringC bindir);
    // AddPath(GetInstallDir() + "/bin").
    static ErrorT SetupPath();

    EnvUnixC() = delete;
};
