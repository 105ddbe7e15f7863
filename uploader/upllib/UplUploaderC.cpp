// The engine's names and its rules.
#include "uploader/upllib/UplUploaderC.h"

#include "envlib/EnvMSWPreferencesC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

}  // namespace

#define UPL_DEFINE_ENGINE_NAME(name) const env_EnvOptsC UplUploaderC::c_##name(ascii(#name), 0);
UPL_ENGINE_NAMES(UPL_DEFINE_ENGINE_NAME)
#undef UPL_DEFINE_ENGINE_NAME

EnvPreferencesC* UplUploaderC::m_CurrentPreferences = nullptr;

UplUploaderC::UplUploaderC() : m_Rules(), keyBuffer(nullptr), m_keyBufferSize(0) {
    EnvMSWPreferencesC rules(&m_Rules);
    (void)rules.GetFromRegistry(
        EnvMSWPreferencesC::GetProductKey(ascii("Rules"), EnvMSWPreferencesC::s_AllUsers), StringC());
}

UplUploaderC::~UplUploaderC() { releaseKeyBuffer(); }
