// TrkExtAgtTrackerC: records each installation of the TLM external agent
// (agent and standalone, each known by its INI file) as one Hardware
// element of class "TQM_ExternalAgent".
#pragma once

#include "tracker/trklib/TrkTrackHardwareC.h"

class TrkInventoryEntityC;

class TrkExtAgtTrackerC : public TrkTrackHardwareC {
public:
    // The agent installation, then the standalone one, from the INI paths
    // of TLMAgentIniPath and TLMStandaloneIniPath; always 0.
    JexResultT Track(JexSXTInventoryI* p_Inventory, JexSXTTrackerI* p_CurrentTracker,
                     JexSXContextI* p_Preferences) override;
    // Adds the installation p_Name under p_InventoryEntity when the file
    // gives an "agentid"; Name, Type "TLM", ID, Version in that order.
    // Always 0.
    JexResultT TLMExternalAgent(TrkInventoryEntityC* p_InventoryEntity, StringC p_Name, StringC p_IniPath);
};
