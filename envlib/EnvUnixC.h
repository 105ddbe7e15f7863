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
    // "/tracker-state.ini" (below the data folder): where the run's state
    // goes when there is no install file.
    static const StringC s_StateIni;

    // InitRegistry's result when it refused a configuration file.
    static constexpr ErrorT s_ConfigRefused = 0xE0BD0070;
    // InitRegistry's result when a folder or file that the environment or
    // the install file names starts with '~' (Refusal says which).
    static constexpr ErrorT s_FolderRefused = 0xE0BD0074;

    // Attaches the files and brings the data file up to date with the
    // install file. Environment: CORVANECONFIGINI (one file for both, with
    // CORVANEINSTALLDIR and CORVANEDATADIR written into it), CORVANEINI (the
    // install file). Each, and the install file's InstallDir and
    // CommonAppDataFolder, is made absolute against the start folder first
    // (env_AbsolutePath.h); one starting with '~' gives s_FolderRefused. A
    // missing install file is not attached (MissingInstallFile). A file is attached only when another user cannot have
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
    // The install file when the last InitRegistry found none at its name
    // (and attached nothing), else empty.
    static const std::string& MissingInstallFile();
    // Whether the last InitRegistry found no install file that names both
    // folders (none, or one without InstallDir or CommonAppDataFolder): the
    // run's state then goes to the data folder, never into that file.
    static bool StateInDataFolder();
    // After such a start-up, once the run holds its data folder: attaches
    // p_DataFolder + s_StateIni as the product key's file (an install file
    // attached before is only read up to here), so that the Generation is
    // read from and saved there, and lets writes through (ReleaseWrites).
    // Empty when done (or not needed), else why the file was refused: the
    // writes are then still held, and nothing reaches the install file.
    static std::string AttachStateFile(const std::string& p_DataFolder);
    // Before InitRegistry: what the store is given from here on stays in
    // memory (reads see it), so that a run ending at its command line
    // writes no configuration file.
    static void HoldWrites();
    // Once the run goes on: saves what the start-up changed and lets later
    // writes through; without an install file naming both folders only once
    // the state file is attached (AttachStateFile), so that an install file
    // is only ever read. Whether the start-up had written values (the file
    // was saved and the store read it again).
    static bool ReleaseWrites();
    // Why the save that ReleaseWrites or AttachStateFile made of what the
    // start-up wrote failed; empty when it did not.
    static const std::string& StartupUnwritten();
    // Once the run holds its data folder's lock, writes let through: the
    // store's next read looks at its files as they are now, whatever the
    // time of its last look, so that what a run which held the lock saved
    // in that second is seen. Nothing while writes are held.
    static void LookAgain();
    // The product key's CommonAppDataFolder; when the store has none, the
    // fallback folder's name, made by nothing here (env_DataFolder.h).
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
