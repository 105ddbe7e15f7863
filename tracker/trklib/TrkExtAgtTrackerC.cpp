#include "tracker/trklib/TrkExtAgtTrackerC.h"

#include <memory>

#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/StreamReaderC.h"
#include "envlib/EnvPreferencesC.h"
#include "tracker/trklib/JexSXTInventoryI.h"
#include "tracker/trklib/TrkHardwareMessages.h"
#include "tracker/trklib/TrkInventoryEntityC.h"

namespace {

constexpr ErrorT c_msgExtAgtStarted = 0xE0BD00A2;   // "Started tracking external agents"
constexpr ErrorT c_msgExtAgtFinished = 0xE0BD00A3;  // "Finished tracking external agents"

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

StringC stripped(const StringC& text) {
    StringC s = text;
    const StringC set = ascii(" \t\n\r");
    s.ltrim(set);
    s.rtrim(set);
    return s;
}

}  // namespace

JexResultT TrkExtAgtTrackerC::Track(JexSXTInventoryI* p_Inventory, JexSXTTrackerI*, JexSXContextI*) {
    TrkHardwareLog(c_msgExtAgtStarted, "Started tracking external agents");
    JexSXTInventoryEntityI* rootI = nullptr;
    if (p_Inventory != nullptr && !failed(p_Inventory->GetRootEntity(&rootI)) && rootI != nullptr) {
        TrkInventoryEntityC* root = TrkInventoryEntityC::FromInterface(rootI);
        EnvPreferencesC prefs;
        const StringC agent = prefs.GetValue(ascii("TLMAgentIniPath"), true);
        if (root != nullptr && !agent.isEmpty()) (void)TLMExternalAgent(root, ascii("TLMAgent"), agent);
        const StringC standalone = prefs.GetValue(ascii("TLMStandaloneIniPath"), true);
        if (root != nullptr && !standalone.isEmpty()) {
            (void)TLMExternalAgent(root, ascii("TLMStandalone"), standalone);
        }
        rootI->Release();
    }
    TrkHardwareLog(c_msgExtAgtFinished, "Finished tracking external agents");
    return 0;
}

JexResultT TrkExtAgtTrackerC::TLMExternalAgent(TrkInventoryEntityC* p_InventoryEntity, StringC p_Name,
                                               StringC p_IniPath) {
    StringC id, version;
    const FileNameC file(p_IniPath);
    std::unique_ptr<StreamReaderC> reader;
    if (FileService()->exists(&file)) {
        reader.reset(StreamReaderC::openFile(file, true, nullptr, SHARE_READ, false));
    }
    StringC line;
    while (reader && reader->readLine(line) == 0) {
        if (line.isEmpty() || line[0] == '#') continue;
        const ssize_t eq = line.find(static_cast<UCS4T>('='));
        if (eq <= 0) continue;
        const StringC key = stripped(line.substr(0, eq));
        const StringC value = stripped(line.substr(eq + 1, -1));
        // Keys in any letter case.
        if (key.equalCI(ascii("agentid"))) id = value;
        if (key.equalCI(ascii("agent_version"))) version = value;
    }
    if (id.isEmpty() || p_InventoryEntity == nullptr) return 0;
    TrkInventoryEntityC* element = AddClass(p_InventoryEntity, ascii("TQM_ExternalAgent"), p_Name, c_OsApiString);
    if (element == nullptr) return 0;
    (void)AddProperty(element, ascii("Name"), p_Name, StringC(), false);
    (void)AddProperty(element, ascii("Type"), ascii("TLM"), StringC(), false);
    (void)AddProperty(element, ascii("ID"), id, StringC(), false);
    (void)AddProperty(element, ascii("Version"), version, StringC(), false);
    element->Release();
    return 0;
}
