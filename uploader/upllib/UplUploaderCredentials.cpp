// The credentials file of an upload: its key, its blocks and its records.

#include "common/error/api/Error.h"
#include "common/string/api/Sys8C.h"
#include "seclib/sec_CredentialFileC.h"
#include "seclib/sec_Settings.h"
#include "seclib/sec_Wipe.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

const char c_textCredFileOpen[] = "\001\001e\001Failed to open upload credentials file '%s'";
const char c_textCredFileEmpty[] =
    "\001\001e\001Failed to load credentials from the uploader credentials file as it is empty";

}  // namespace

sec_SecretSettingC& UplUploaderC::defaultKey() { return sec_CredFileDefaultKey(); }

void UplUploaderC::releaseKeyBuffer() {
    sec_ReleaseText(keyBuffer, m_keyBufferSize);
    keyBuffer = nullptr;
    m_keyBufferSize = 0;
}

char* UplUploaderC::encryptKey() {
    releaseKeyBuffer();
    const StringC configured =
        m_CurrentPreferences != nullptr ? m_CurrentPreferences->GetValue(c_UploadCredFileKey, 1) : StringC();
    keyBuffer = sec_CredentialFileC::KeyText(configured, m_keyBufferSize);
    return keyBuffer;
}

char* UplUploaderC::decryptAES(char* input) {
    char* text = sec_CredentialFileC::DecryptBlock(input, encryptKey());
    releaseKeyBuffer();
    return text;
}

ErrorT UplUploaderC::ReadCredentialFile(const StringC& path, StringArrayC& usernames,
                                        StringArrayC& passwords) {
    Sys8C name(path);
    int osError = 0;
    StringArrayC users, secrets;
    const sec_CredentialFileC::StatusE status = sec_CredentialFileC::Read(
        name.value(), [this](char* block) { return decryptAES(block); }, users, secrets, osError);
    switch (status) {
        case sec_CredentialFileC::ReadOk:
            usernames.add(users);
            passwords.add(secrets);
            return 0;
        case sec_CredentialFileC::NoRecord:
            return Error(c_errUplCredFileEmpty, c_textCredFileEmpty);
        default:
            Error(errnoResult(osError), "");
            return Error(c_errUplCredFileOpen, c_textCredFileOpen, ArgListC(name.value()));
    }
}
