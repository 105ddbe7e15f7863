// The files of one SourceFile pattern: the credentials file, the source
// folder, and for a rule the failover over the listed server locations.
#include <climits>
#include <string>
#include <vector>

#include "common/cmnlib/CmnDir.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/UrlPasswordMask.h"
#include "enclib/SXStoredPasswordC.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiAttributes.h"
#include "lkilib/LkiResolvedLocationC.h"
#include "lkilib/LkiServerManagerC.h"
#include "sxconfig/ConfSchema.h"
#include "uploader/upllib/UplMessages.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

// The process's working folder, put back on every way out.
class WorkingFolderT {
public:
    // GetCWD gives the path's length, and copies it only when it fits.
    WorkingFolderT() : m_saved(4096, '\0') {
        const int length = GetCWD(&m_saved[0], m_saved.size());
        const bool copied = length > 0 && static_cast<size_t>(length) < m_saved.size();
        m_saved.resize(copied ? static_cast<size_t>(length) : 0);
    }
    ~WorkingFolderT() {
        if (!m_saved.empty()) (void)Chdir(m_saved.c_str());
    }
    // p_Path, a relative one taken below the working folder: the files are
    // listed in the folder the pattern names, whatever folder that is.
    FileNameC absolute(const StringC& p_Path) const {
        const FileNameC path(p_Path);
        if (path.isAbsolute() || m_saved.empty() || p_Path.isEmpty()) return path;
        return FileNameC(StringC(m_saved.c_str(), StringC::CC_SYS8), p_Path);
    }
    WorkingFolderT(const WorkingFolderT&) = delete;
    WorkingFolderT& operator=(const WorkingFolderT&) = delete;

private:
    std::string m_saved;
};

// The upload values a location attempt changes, put back after it as they
// were written: a password is sent as written, "$(" and all.
class SavedLocationT {
public:
    explicit SavedLocationT(EnvPreferencesC& p_Prefs)
        : m_prefs(p_Prefs), m_location(p_Prefs.GetValue(UplUploaderC::c_UploadLocation, 1)) {
        for (size_t i = 0; i < 4; ++i) m_values[i] = m_prefs.GetValue(*names()[i], 0);
    }
    ~SavedLocationT() {
        for (size_t i = 0; i < 4; ++i) m_prefs.AddValue(*names()[i], m_values[i], 0);
    }
    SavedLocationT(const SavedLocationT&) = delete;
    SavedLocationT& operator=(const SavedLocationT&) = delete;
    // UploadLocation as it was, expanded.
    const StringC& location() const { return m_location; }

private:
    static const env_EnvOptsC* const* names() {
        static const env_EnvOptsC* const s_names[4] = {
            &UplUploaderC::c_UploadLocation, &UplUploaderC::c_UploadUser,
            &UplUploaderC::c_UploadPassword, &UplUploaderC::c_UploadProxy};
        return s_names;
    }
    EnvPreferencesC& m_prefs;
    StringC m_location;
    StringC m_values[4];
};

std::string locationName(JexLKIServerLocationI* p_Location) {
    JexStringT text = nullptr;
    (void)p_Location->GetName(&text);
    const std::string name = text != nullptr ? text : "";
    JexStringTC::FreeJexStringT(text);
    return name;
}

// The URL without its last path component (trailing '/' ignored), or ".".
StringC directoryOf(const StringC& p_Url) {
    StringC url = p_Url;
    while (url.length() > 1 && url.endsWith(StringC("/", StringC::CC_ASCII))) url = url.head(url.length() - 1);
    const ssize_t slash = url.rfind(UCS4T('/'));
    return slash < 0 ? StringC(".", StringC::CC_ASCII) : url.head(static_cast<size_t>(slash));
}

}  // namespace

ErrorT UplUploaderC::UploadSource() {
    EnvPreferencesC prefs;
    WorkingFolderT workingFolder;
    const FileNameC source = workingFolder.absolute(prefs.GetValue(c_SourceFile, 1));
    const FileNameC folder = source.getParent();
    const FileNameC pattern(source.getBase(StringC()));
    const Sys8C folderText(folder.getPath());

    StringArrayC users, passwords;
    if (!prefs.IsEmpty(c_UploadCredFile)) {
        const StringC credFile = prefs.GetValue(c_UploadCredFile, 1);
        const Sys8C credText(credFile);
        uplmsg::Log('G', uplmsg::c_msgCredFileLoad, uplmsg::c_txtCredFileLoad, credText.value());
        const ErrorT read = ReadCredentialFile(credFile, users, passwords);
        if (read == c_errUplCredFileOpen) {
            uplmsg::Log('G', uplmsg::c_msgCredFileOpen, uplmsg::c_txtCredFileOpen, credText.value());
        } else if (read == c_errUplCredFileEmpty) {
            uplmsg::Log('G', uplmsg::c_msgCredFileEmpty, uplmsg::c_txtCredFileEmpty);
        }
        if (failed(read)) return read;
    }

    if (source.isAbsolute() && Chdir(folderText.value()) != 0) {
        uplmsg::Log('G', uplmsg::c_msgSourceMissing, uplmsg::c_txtSourceMissing, folderText.value());
        return 0;
    }
    const Sys8C patternText(pattern.getPath());
    uplmsg::Log('G', uplmsg::c_msgUploadDirectory, uplmsg::c_txtUploadDirectory, folderText.value());
    uplmsg::Log('G', uplmsg::c_msgWillUpload, uplmsg::c_txtWillUpload, patternText.value());

    if (prefs.IsEmpty(c_UploadRule)) return TryUploadSource(pattern, users, passwords, prefs);
    return UploadToServers(pattern, users, passwords);
}

ErrorT UplUploaderC::UploadToServers(const FileNameC& p_Pattern, const StringArrayC& p_Users,
                                     const StringArrayC& p_Passwords) {
    LkiServerManagerI* manager = LkiServerManagerC::UploadInstance();
    const size_t listed = manager->GetNumberOfServers();
    const BooleanT distributionServer = !ConfCCVDPInstallDir.get().isEmpty();
    ErrorT result = 0;
    while (JexLKIServerLocationI* location = manager->GetCurrentServer()) {
        ErrorT priorityError = 0;
        (void)lki_Attributes::Item(location, "Priority").asLong(&priorityError);
        if (failed(priorityError)) {
            manager->MarkAsBad(location);
            location->Release();
            continue;
        }
        BooleanT stop = 0;
        const ErrorT attempt = UploadToLocation(*manager, location, p_Pattern, p_Users, p_Passwords, stop);
        location->Release();
        // A rule that resolves to nothing ends the loop; the result stays.
        if (stop) break;
        result = attempt;
        // A copy of ours that cannot be sent goes to no location either.
        if (succeeded(result) || result == c_errUplOwnCopyRefused) break;
        if (distributionServer) {
            uplmsg::Log('G', uplmsg::c_msgDistributionServer, uplmsg::c_txtDistributionServer);
            result = c_errUplAllServersFailed;
            break;
        }
    }
    if (listed == 0) {
        uplmsg::Log('G', uplmsg::c_msgNoServers, uplmsg::c_txtNoServers);
        return c_errUplNoServers;
    }
    if (manager->GetNumberOfServers() == 0) {
        uplmsg::Log('G', uplmsg::c_msgAllServersFailed, uplmsg::c_txtAllServersFailed);
        return c_errUplAllServersFailed;
    }
    return result;
}

ErrorT UplUploaderC::UploadToLocation(LkiServerManagerI& p_Manager, JexLKIServerLocationI* p_Location,
                                      const FileNameC& p_Pattern, const StringArrayC& p_Users,
                                      const StringArrayC& p_Passwords, BooleanT& p_Stop) {
    EnvPreferencesC prefs;
    EnvPreferencesC rules(&m_Rules);
    rules.SetResolve(0);
    const StringC rule = prefs.GetValue(c_UploadRule, 1);
    const Sys8C ruleText(rule);
    uplmsg::Log('G', uplmsg::c_msgUploadRule, uplmsg::c_txtUploadRule, ruleText.value());
    const StringC ruleValue = rules.Exists(rule) ? rules.GetValue(rule, 0) : StringC();
    LkiResolvedLocationC* resolved = p_Manager.ResolveUrlFromPath(ruleValue, nullptr);
    if (resolved == nullptr) {
        uplmsg::Log('G', uplmsg::c_msgBadRule, uplmsg::c_txtBadRule, ruleText.value());
        p_Stop = 1;
        return 0;
    }
    SavedLocationT saved(prefs);
    const StringC directory = directoryOf(resolved->GetURL());
    if (directory != StringC(".", StringC::CC_ASCII)) {
        // A location without a stored password leaves UploadPassword as
        // configured: decrypting its empty text would wipe it.
        if (saved.location().isEmpty() && !resolved->GetPassword().isEmpty()) {
            StringC plain;
            ErrorCheckpointC checkpoint;
            if (succeeded(SXStoredPasswordC::Decrypt(resolved->GetPassword(), &plain))) {
                prefs.AddValue(c_UploadPassword, plain, 0);
            } else {
                // A stored text that is no encrypted form, or whose
                // decryption is no password, is a plain password: it fills
                // UploadPassword below as it stands, and the cipher's records
                // of the attempt are no failure of the upload. The log names
                // the location, never the text.
                checkpoint.rollback();
                const std::string name = locationName(p_Location);
                uplmsg::Log('G', uplmsg::c_msgPasswordNotDecrypted, uplmsg::c_txtPasswordNotDecrypted,
                            name.c_str());
            }
        }
        prefs.AddValue(c_UploadLocation, directory, 0);
    }
    if (prefs.IsEmpty(c_UploadUser)) prefs.AddValue(c_UploadUser, resolved->GetUser(), 0);
    if (prefs.IsEmpty(c_UploadPassword)) prefs.AddValue(c_UploadPassword, resolved->GetPassword(), 0);
    if (prefs.IsEmpty(c_UploadProxy)) prefs.AddValue(c_UploadProxy, resolved->GetProxy(), 0);
    const ErrorT result = TryUploadSource(p_Pattern, p_Users, p_Passwords, prefs);
    // A copy held back behind one that stays is no failure of the location.
    if (failed(result) && result != c_errUplOwnCopyRefused) resolved->MarkAsBad();
    p_Manager.FreeResolvedUrl(resolved);
    return result;
}
