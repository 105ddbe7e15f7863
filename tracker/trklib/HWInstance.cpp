/*
 * Stores the properties of one inventory instance by name; a missing property reads as an empty
 * string, so GetProperty can't tell it from one that was set empty.
 */
#include "tracker/trklib/HWClassI.h"

PropertyMap::~PropertyMap() {}

StringC PropertyMap::get(const StringC& key) const {
    const ResultT found = StringMapCIM<StringC, StringC>::get(key);
    return found.found() ? found.Value() : StringC();
}

HWInstance::HWInstance(StringC p_Class, StringC p_Name, StringC p_Evidence)
    : m_Class(p_Class), m_Name(p_Name), m_Evidence(p_Evidence) {}

HWInstance::~HWInstance() {}

void HWInstance::AddProperty(StringC p_Name, StringC p_Value) { m_Properties.set(p_Name, p_Value); }

StringC HWInstance::GetProperty(StringC p_Name) const { return m_Properties.get(p_Name); }
