// TrkUnixPreferencesC: the preferences sxtrack loads. It adds the Unix
// defaults (log files, file-system types, the external agent's files, the
// interaction level), the values that tie the inventory type to what the
// inventory is expected to hold, the reading of the configuration keys, and
// the one write-back of the tracker: the inventory generation counter.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tracker/trklib/TrkPreferencesC.h"

class TrkUnixPreferencesC : public TrkPreferencesC {
  public:
    TrkUnixPreferencesC();
    ~TrkUnixPreferencesC() override;

    ErrorT PreLoadDefaultPreferences() override;
    ErrorT PostLoadDefaultPreferences() override;
    // Root, then (unless remote) Common, SecurityAgent, InventoryAgent, the
    // operating system's subkey and four single values; always 0.
    ErrorT LoadRegistryPreferences() override;
    // False on Unix.
    virtual BooleanT IsRemote();
    // The data folder's fallback (env_DataFolder.h) and the fallbacks of
    // AppDataFolder and CommonAppDataFolder in the temporary folder, each
    // only where the defaults gave it: made private to this user, or a
    // fresh folder beside one that is not, which then replaces the name.
    void MakeDefaultFolders() override;

    // Once the single-instance lock is held: the Generation of the run's
    // inventory type stored by a run that finished while this one waited,
    // with the generation derived from it again (a command-line or locked
    // value stays).
    void ReloadGeneration();
    // The Generation the settings file holds now for the inventory type
    // p_Type (the machine's when empty), empty when it holds none; the
    // run's own values stay as they are.
    StringC StoredGeneration(const std::string& p_Type);
    // The Generation the settings file held for the run's inventory type
    // when ReloadGeneration read it: what this run's commit advances from.
    const StringC& GenerationAtLock() const { return m_GenerationAtLock; }
    // Writes Generation (resolved, ";"-joined; empty when missing) into the
    // product's InventoryAgent key of the machine hive, as the value of the
    // run's inventory type ("Generation", or c_UserGeneration for the user
    // inventory); the store's result.
    ErrorT SaveGeneration();
    // The same for the text p_Generation of the inventory type p_Type (a
    // killed run's, whose copy carries it; the machine's when empty); the
    // run's own Generation stays as it is.
    ErrorT SaveGeneration(const StringC& p_Generation, const std::string& p_Type);

private:
    ErrorT saveGenerationOf(bool p_User);

    // The settings PostLoadDefaultPreferences gave a fallback folder, with
    // that folder made absolute.
    std::vector<std::pair<std::string, std::string>> m_DefaultFolders;
    StringC m_GenerationAtLock;
};
