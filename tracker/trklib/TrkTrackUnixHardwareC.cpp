/*
 * Collects hardware data by running one configured provider per class key. Track reads the class
 * names under the platform's Hardware key and hands each to RunClass, which creates the provider
 * and asks it first for HWClassI, then for JexSXTCIMProviderI. An HWClassI provider appends to an
 * instance array shared by all classes, and AddInventory turns that array into elements after the
 * last class; the other kind is given the inventory itself. A failing class is logged and does not
 * stop the ones after it.
 */
#include "tracker/trklib/TrkTrackUnixHardwareC.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComRegistryC.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "common/osilib/OSInfoC.h"
#include "common/reglib/RegKeyC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/JexSXTCIMProviderI.h"
#include "tracker/trklib/JexSXTInventoryEntityI.h"
#include "tracker/trklib/JexSXTInventoryI.h"
#include "tracker/trklib/TrkHardwareMessages.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Keeps a variable's value (empty when unset) and puts it back, set, when
// it goes.
class EnvRestoreC {
public:
    explicit EnvRestoreC(const char* name) : m_Name(name) {
        const char* value = std::getenv(name);
        m_Value = value != nullptr ? value : "";
    }
    // Writes the value back with setenv even when the variable was unset before, so it then exists
    // with an empty value. The name is kept as a pointer only and must outlive the object; the
    // callers pass literals.
    ~EnvRestoreC() { (void)setenv(m_Name, m_Value.c_str(), 1); }
    EnvRestoreC(const EnvRestoreC&) = delete;
    EnvRestoreC& operator=(const EnvRestoreC&) = delete;

private:
    const char* m_Name;
    std::string m_Value;
};

// The string value name of key; false when it is missing or unreadable.
// A value object is born with one counted reference, so it lives on the heap
// and is released.
bool readString(RegKeyC& key, const StringC& name, StringC* value) {
    Sys8C bytes(name);
    StringRegValueC* text = new StringRegValueC(StringRegValueC::TYPE_SZ);
    JexStringT data = nullptr;
    // The tests run in order: GetData is asked only after GetValue has filled the object, and a
    // null text counts as a failed read even when the call succeeded.
    const bool read = !key.GetValue(bytes.value(), text).IsError() &&
                      succeeded(text->GetData(&data)) && data != nullptr;
    // Released before the result is tested, so the failing path gives the object back too.
    text->Release();
    if (!read) return false;
    *value = StringC(data, StringC::CC_SYS8);
    // The text from GetData is freed separately from the value object, once StringC has been built
    // from it.
    JexStringTC::FreeJexStringT(data);
    return true;
}

// Every readable string value of key except "provider" (any case).
void readParameters(RegKeyC& key, PropertyMap& params) {
    StringArrayC* names = nullptr;
    if (key.GetAllValues(names).IsError() || names == nullptr) {
        // The array may have been made before the call failed, so it is deleted here as well;
        // deleting null does nothing.
        delete names;
        return;
    }
    const StringC provider = ascii("provider");
    for (size_t i = 0; i < names->size(); ++i) {
        StringC value;
        // "provider" names the component to create and is no parameter of it. A value that cannot
        // be read is skipped and the rest are still passed on.
        if (!(*names)[i].equalCI(provider) && readString(key, (*names)[i], &value)) {
            params.set((*names)[i], value);
        }
    }
    delete names;
}

// Collects through HWClassI. The flag answered tells "no such interface" apart from a provider
// that ran and returned 0; RunClass tries the other interface only in the first case, so a
// provider that failed here is not run a second time.
JexResultT useHWClass(IUnknown* object, HWInstanceArray& instances, const StringC& className,
                      RegKeyC& classKey, bool* answered) {
    void* out = nullptr;
    *answered = object->QueryInterface(IID_TQMHWClass, &out) == 0 && out != nullptr;
    if (!*answered) return 0;
    HWClassI* provider = static_cast<HWClassI*>(out);
    PropertyMap params;
    readParameters(classKey, params);
    const JexResultT result = provider->GetInventory(instances, className, params);
    provider->Release();
    return result;
}

// Collects through a provider that writes to the inventory itself, so nothing reaches the instance
// array. An object without this interface gives 0, which RunClass treats as a class with nothing
// to report.
JexResultT useSelfTracking(IUnknown* object, const StringC& className, JexSXTInventoryI* inventory,
                           JexSXTTrackerI* tracker, JexSXContextI* context) {
    void* out = nullptr;
    if (object->QueryInterface(IID_JexSXTCIMProvider, &out) != 0 || out == nullptr) return 0;
    JexSXTCIMProviderI* provider = static_cast<JexSXTCIMProviderI*>(out);
    JexStringTC name(className, JexStringTC::IN_PARAM);
    JexResultT result = provider->SetClassName(name.value());
    // Tracking starts only once the provider has accepted the class name; otherwise the refusal is
    // the result.
    if (succeeded(result)) result = provider->Track(inventory, tracker, context);
    provider->Release();
    return result;
}

}  // namespace

TrkTrackUnixHardwareC::~TrkTrackUnixHardwareC() {}

// Track and RunClass both build on this key, so they agree on where classes are listed. Where the
// system name is "Linux", the key ends in "\Linux\Hardware" and a class lies one level below it.
StringC TrkTrackUnixHardwareC::PlatformRegistryKey() {
    const StringC product = EnvMSWPreferencesC::GetProductSubkey(EnvMSWPreferencesC::s_InventoryAgent);
    const StringC system = OSInfoC::Current()->getOSString();
    return StringC(StringC(product, StringC(StringC(ascii("\\"), system), ascii("\\Hardware"))));
}

void TrkTrackUnixHardwareC::RunClass(ComNameRegistryI* names, const StringC& className, HWInstanceArray& instances,
                                     JexSXTInventoryI* p_Inventory, JexSXTTrackerI* p_CurrentTracker,
                                     JexSXContextI* p_Preferences) {
    const StringC path(PlatformRegistryKey(), StringC(ascii("\\"), className));
    Sys8C pathBytes(path);
    RegKeyC classKey(HKEY_LOCAL_MACHINE, pathBytes.value());
    StringC providerName;
    // A class key without a provider, or with an empty one, is passed over without a log entry.
    if (!readString(classKey, ascii("provider"), &providerName) || providerName.isEmpty()) return;
    Sys8C providerBytes(providerName);
    Sys8C classBytes(className);
    JexStringTC lookup(providerName, JexStringTC::IN_PARAM);
    IUnknown* object = nullptr;
    const JexResultT created = names->GetInstance(lookup.value(), IID_IUnknown, &object);
    if (failed(created) || object == nullptr) {
        // The cast to 32 bits comes first, so that a negative result prints as its 8-digit code
        // and not sign-extended where long has 64 bits.
        TrkHardwareLog(c_msgHWProviderFailed, providerBytes.value(), classBytes.value(),
                       static_cast<unsigned long>(static_cast<U32BitT>(created)));
        return;
    }
    TrkHardwareLog(c_msgHWProviderLoaded, providerBytes.value(), classBytes.value());
    (void)HWClass_Unix::TakeCommandFailure();
    bool answered = false;
    // The array already holds the instances of earlier classes, so only growth shows what this one
    // gave. With 3 before and 5 after, the class is reported below as kept bare; with 3 and 3, as
    // left out.
    const size_t before = instances.size();
    JexResultT result = useHWClass(object, instances, className, classKey, &answered);
    if (!answered) {
        result = useSelfTracking(object, className, p_Inventory, p_CurrentTracker, p_Preferences);
    }
    object->Release();
    if (failed(result)) {
        TrkHardwareLog(c_msgHWClassFailed, providerBytes.value(), classBytes.value(),
                       static_cast<unsigned long>(static_cast<U32BitT>(result)));
        // Which command failed and what it said, when one did; a tool that
        // is missing or could not start is said on the terminal too.
        const bool notStarted = HWClass_Unix::CommandNotStarted();
        // Taken after CommandNotStarted has been asked, and used for both messages below. The call
        // before the provider ran dropped what an earlier class had left, so the cause belongs to
        // this class.
        const std::string cause = HWClass_Unix::TakeCommandFailure();
        if (!cause.empty()) TrkLog(c_msgFailureCause, c_txtFailureCause, cause.c_str());
        if (notStarted) {
            TrkHardwareLeftOut(instances.size() > before ? c_msgHWClassKeptBare : c_msgHWClassLeftOut,
                               classBytes.value(), cause);
        }
    }
}

JexResultT TrkTrackUnixHardwareC::Track(JexSXTInventoryI* p_Inventory,
                                        JexSXTTrackerI* p_CurrentTracker,
                                        JexSXContextI* p_Preferences) {
    // Declared in this order so that LC_ALL is set back before PATH.
    EnvRestoreC path("PATH");
    // Must be made before LC_ALL is set to "C" below, or "C" would be the value put back.
    EnvRestoreC locale("LC_ALL");
    (void)setenv("LC_ALL", "C", 1);

    void* out = nullptr;
    const JexResultT got = ComRegistryC::Instance()->QueryInterface(IID_ComNameRegistry, &out);
    // A call that succeeds but gives no pointer is turned into c_errNoInterface, so the caller
    // does not see success for a step that never ran.
    if (failed(got) || out == nullptr) return failed(got) ? got : toJexResult(c_errNoInterface);
    ComNameRegistryI* names = static_cast<ComNameRegistryI*>(out);

    const StringC keyPath = PlatformRegistryKey();
    Sys8C keyBytes(keyPath);
    RegKeyC hardware(HKEY_LOCAL_MACHINE, keyBytes.value());
    JexBooleanT exists = false;
    if (hardware.ExistsKey(&exists).IsError() || !exists) {
        // Having no Hardware key is no error: it is logged and the step ends with 0. The name
        // registry is released here because this return leaves before the common release at the
        // end.
        TrkHardwareLog(c_msgHWKeyMissing, keyBytes.value());
        names->Release();
        return 0;
    }
    StringArrayC* classes = nullptr;
    HWInstanceArray instances;
    if (!hardware.GetAllKeys(classes).IsError() && classes != nullptr) {
        for (size_t i = 0; i < classes->size(); ++i) {
            RunClass(names, (*classes)[i], instances, p_Inventory, p_CurrentTracker,
                     p_Preferences);
        }
    }
    delete classes;
    // With no instances the root entity is not even asked for, and the result is 0 whatever the
    // single classes returned.
    const JexResultT result = instances.size() > 0 ? AddInventory(p_Inventory, instances) : 0;
    names->Release();
    return result;
}

JexResultT TrkTrackUnixHardwareC::AddInventory(JexSXTInventoryI* p_Parent,
                                               const HWInstanceArray& p_Inventory) {
    JexSXTInventoryEntityI* rootI = nullptr;
    const JexResultT got = p_Parent->GetRootEntity(&rootI);
    if (failed(got)) return got;
    // No reference of its own is released for root; the one held through rootI keeps it usable
    // until the end of the method.
    TrkInventoryEntityC* root = TrkInventoryEntityC::FromInterface(rootI);
    if (root == nullptr) {
        rootI->Release();
        return toJexResult(c_errFailure);
    }
    JexResultT result = 0;
    for (size_t i = 0; i < p_Inventory.size(); ++i) {
        HWInstance* instance = p_Inventory[i].obj();
        StringC evidence = instance->GetEvidence();
        if (evidence.isEmpty()) evidence = c_OsApiString;
        TrkInventoryEntityC* element =
            AddClass(root, instance->GetClass(), instance->GetName(), evidence);
        if (element == nullptr) {
            // Only the first failure is kept. The loop goes on, so one element that cannot be made
            // does not cost the instances after it.
            if (result == 0) result = toJexResult(c_errFailure);
            continue;
        }
        ArrayM<StringC>* keys = instance->GetProperties().keys();
        std::vector<StringC> sorted;
        for (size_t k = 0; k < keys->size(); ++k) sorted.push_back((*keys)[k]);
        delete keys;
        // Sorting makes the order of the properties independent of the order in which the map
        // lists its keys.
        std::sort(sorted.begin(), sorted.end());
        for (const StringC& name : sorted) {
            (void)AddProperty(element, name, instance->GetProperty(name), StringC(), false);
        }
        element->Release();
    }
    rootI->Release();
    return result;
}
