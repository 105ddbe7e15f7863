// UplUploaderC: one upload of the upload engine. Built so far: the
// credentials file (its key, its blocks and its records) and the local
// upload directory; the engine's rules, preferences and transfer steps come
// with the engine.
#pragma once

#include <cstddef>

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"
#include "seclib/sec_SecretSettingC.h"

constexpr ErrorT c_errUplCredFileOpen = 0xE0E80034;   // "%s": the file
constexpr ErrorT c_errUplCredFileEmpty = 0xE0E8003A;
constexpr ErrorT c_errUplNoUploadDirectory = 0xE0E80040;  // "%1$s": the upload type
constexpr ErrorT c_errUplBadRuleFolder = 0xE0E80041;      // "%1$s": the rule text

// What the credential reader reads of the running upload's preferences.
// It stands in for the preference accessor of the upload (whose value
// UploadCredFileKey, references expanded, it gives) until that exists.
class UplCredentialPreferencesI {
public:
    // The expanded value of UploadCredFileKey; empty when unset.
    virtual StringC UploadCredFileKey() = 0;

protected:
    ~UplCredentialPreferencesI() = default;
};

class UplUploaderC {
public:
    UplUploaderC();
    ~UplUploaderC();
    UplUploaderC(const UplUploaderC&) = delete;
    UplUploaderC& operator=(const UplUploaderC&) = delete;

    // The key text of the credentials file: UploadCredFileKey from
    // m_CurrentPreferences when it is not empty, else the defaultKey
    // setting. It is copied into keyBuffer, which the object owns until the
    // decryption ends.
    char* encryptKey();
    // The text of the 64-byte block at input, in a new[] array owned by the
    // caller (freed with delete[], best wiped first). keyBuffer is wiped and
    // freed before it returns.
    char* decryptAES(char* input);

    // Reads every record of the credentials file at path (the expanded
    // UploadCredFile) into the two lists. 0, or with the reason recorded
    // before it: 0xE0E80034 when the file cannot be opened or read, is a
    // link, is not a regular file, belongs to another user than root and
    // us, or is writable by group or others; 0xE0E8003A when it holds no
    // whole record. On failure the lists are left empty.
    ErrorT ReadCredentialFile(const StringC& path, StringArrayC& usernames,
                              StringArrayC& passwords);

    // The local folder of the files of an upload: UploadDirectory when set,
    // else MachineUploadDirectory for the type "Machine" (or an empty type,
    // any case) or UserUploadDirectory, all expanded from the current task
    // context's environment. A rule holding '/' adds the folder part of the
    // text after its first '/' (backslashes read as '/'): "$(ServerLocation)
    // /Inventories/x.sxi" gives the directory's subfolder Inventories.
    // The empty name, with the reason recorded, when the directory is not
    // set (0xE0E80040) or the text after the rule's '/' is empty, absolute
    // or holds ".." (0xE0E80041): the caller must not fall back to the
    // working directory, nor go above the upload directory.
    static FileNameC GetUploadDirectory(StringC& p_Type, StringC& p_Rule);

    // The credentials file key used when UploadCredFileKey is empty: a
    // setting whose default is "FernQuiltOrbWavy".
    static sec_SecretSettingC& defaultKey();

    char* keyBuffer;  // owned; null outside one decryption
    // The preferences of the running upload; set by Upload() while it runs.
    static UplCredentialPreferencesI* m_CurrentPreferences;

private:
    void releaseKeyBuffer();

    size_t m_keyBufferSize;
};
