// The region facet. Nothing fills its names: they stay empty.
#pragma once

#include "common/error/api/LocaleRegionI.h"

class LocaleRegionC : public LocaleRegionI {
public:
    explicit LocaleRegionC(const LocaleIdT& id) : lcid(id) {}

    StringC lang3() override { return m_lang3; }
    StringC lang2() override { return m_lang2; }
    StringC country() override { return m_country; }
    StringC countryName() override { return m_countryName; }
    LocaleIdT platformLocaleID() override { return lcid; }
    void overrideUILocale() override {}

    StringC m_lang3;
    StringC m_lang2;
    StringC m_country;
    StringC m_countryName;
    LocaleIdT lcid;
};
