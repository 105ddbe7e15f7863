// HWClass_UnixIBMDB2: the IBM DB2 installations, their products and the
// licences of the owners of running DB2 instances. This file holds the
// readers of the tools' output.
#pragma once

#include <string>
#include <vector>

#include "tracker/trklib/HWClass_Unix.h"

class HWClass_UnixIBMDB2 : public HWClass_Unix {
public:
    static const StringC c_ProductClass;  // "TQM_IBM_DB2_PRODUCT"
    static const StringC c_LicenceClass;  // "TQM_IBM_DB2_LICENCE"

    // Installations, their products, then the licences of each owner of
    // a running "db2sysc" started from an installation. 0, the first failing command's result, or
    // 0x80000001 for an installation list without header. A machine
    // without DB2 gives 0 and nothing.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class, const PropertyMap& p_Params) override;
    // The licences of one owner: the tool in its home's sqllib/adm run by
    // the agent when only root or the agent could have written it, else
    // (or when that fails) as the owner through su.
    void ReadOwnerLicences(const std::string& p_Owner, HWInstanceArray& p_Inventory);
    static bool RunBySuNameOk(const std::string& p_Name);
    // "Name" and "Caption", both the instance's name; 0.
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;
    // Appends the product instances of one installation from its product
    // list; 0x80000001 when the first non-empty line is not a header.
    virtual JexResultT ParseInstallationSpecificDB2ls(HWInstanceArray& p_Inventory, HWInstanceRef p_Installation,
                                                      StringArrayC& p_Lines);

    // The installation instances of "db2ls -c" output, in order. 0, or
    // 0x80000001 with *p_Detail set when there is no header.
    static JexResultT ReadInstallations(const StringArrayC& p_Lines, HWInstanceArray& p_Installations,
                                        std::string* p_Detail);
    // Every " hh:mm:ss " of line with its ':' as ';'.
    static std::string ProtectTimeOfDay(const std::string& p_Line);
    // The owners of the process rows naming "db2sysc" exactly as the
    // command, each once in first-seen order. A matching row without the
    // separator is skipped and described in p_Skipped.
    static std::vector<std::string> ReadOwners(const StringArrayC& p_Rows, char p_Separator,
                                               std::vector<std::string>* p_Skipped);
    // The owners among p_Owners (names, or numeric user ids) that run a
    // "db2sysc" process whose executable (/proc/PID/exe) is the file
    // "adm/db2sysc" of one of the installation paths (same device and
    // inode); anyone can name a program so, or link to another program of
    // an installation. The others go to p_Ignored. Order kept.
    static std::vector<std::string> InstalledOwners(const std::vector<std::string>& p_Owners,
                                                    const std::vector<std::string>& p_InstallPaths,
                                                    std::vector<std::string>* p_Ignored);
    // Appends the licence instances of one owner's licence output.
    static void ReadLicences(const std::string& p_Owner, const StringArrayC& p_Lines,
                             HWInstanceArray& p_Inventory);
    // The password for owner from the db2users values: the last
    // "owner:password" naming it (any case), else the last value without
    // ':'; false when there is none.
    static bool PickPassword(const std::string& p_Owner, const StringArrayC& p_Values, std::string* p_Password);
};
