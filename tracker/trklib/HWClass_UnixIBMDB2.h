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
    // Appends the licence instances of one owner's licence output.
    static void ReadLicences(const std::string& p_Owner, const StringArrayC& p_Lines,
                             HWInstanceArray& p_Inventory);
    // The password for owner from the db2users values: the last
    // "owner:password" naming it (any case), else the last value without
    // ':'; false when there is none.
    static bool PickPassword(const std::string& p_Owner, const StringArrayC& p_Values, std::string* p_Password);
};
