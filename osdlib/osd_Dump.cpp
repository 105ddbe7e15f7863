/*
 * Writes a document node and its whole tree as text, in file order, for reading or comparing. The
 * header puts the outermost package on labelled lines; below it each node takes one line, indented
 * by depth. A node's kind is found by comparing its class id, passed on from Node to Value to
 * Record until a branch matches. All output is appended to one string, so the order of the calls
 * is the order of the text. Absent values show as "-", and a "!" marks an answer that contradicts
 * itself.
 */
#include "osdlib/osd_Dump.h"

#include <cstdio>

#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "osdlib/osd_CalloutC.h"
#include "osdlib/osd_CodeBaseC.h"
#include "osdlib/osd_DependencyC.h"
#include "osdlib/osd_DocumentC.h"
#include "osdlib/osd_HardwareValueC.h"
#include "osdlib/osd_ImplementationC.h"
#include "osdlib/osd_OsC.h"
#include "osdlib/osd_PrerequisiteC.h"
#include "osdlib/osd_PropertyC.h"
#include "osdlib/osd_SingleValueNodes.h"
#include "osdlib/osd_SymbolC.h"
#include "osdlib/osd_UserDomainC.h"

namespace {

// A held text in double quotes (quote, backslash and control bytes escaped),
// "-" for an absent one.
std::string quoted(const char* p_sText) {
    if (p_sText == nullptr) {
        return "-";
    }
    std::string out = "\"";
    for (const char* p = p_sText; *p != '\0'; ++p) {
        // Unsigned, so that bytes from 0x80 up pass through unchanged. As a signed char, 0xC3
        // would be -61, fall below 0x20 and be escaped.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char code[8];
            // A line feed becomes \x0a: four characters and the end mark, which fit the 8 bytes.
            // Escaping it also keeps a node on one line.
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The converted copy lives until the full expression ends, by which time the result is a string of
// its own.
std::string quoted(const StringC& p_sText) { return quoted(Sys8C(p_sText).value()); }

// Collects the text in m_sOut. The methods append and return nothing, so a caller controls the
// layout by the order of its calls.
class DumpT {
public:
    std::string m_sOut;

    // Writes one " name=value" pair. A held "abc" gives "abc" in quotes and a held empty text
    // gives "", while an absent one gives -, so empty and absent stay distinct. A null that is
    // reported as held also shows as -.
    void Field(const char* p_sName, BooleanT p_bHeld, const char* p_sText) {
        m_sOut += std::string(" ") + p_sName + "=" + quoted(p_bHeld ? p_sText : nullptr);
        if (!p_bHeld && p_sText != nullptr) {
            m_sOut += "!";  // a getter that answers absent must hand out null
        }
    }
    // Calls a getter through a member pointer. NodeT is deduced from both the node and the
    // pointer, so the two must name the same interface; that is why callers pass interface
    // references and a callout's inherited getters go through Dependency.
    template <class NodeT>
    void Text(const char* p_sName, const NodeT& p_oNode, BooleanT (NodeT::*p_fGet)(const char*&) const) {
        // Starts as null, so a getter that answers absent and leaves it untouched earns no "!".
        const char* text = nullptr;
        const BooleanT held = (p_oNode.*p_fGet)(text);
        Field(p_sName, held, text);
    }
    // A held 0 prints 0 and an absent size prints -. An absent size that still hands out a number,
    // say 5, prints -! and the number is not shown.
    template <class NodeT>
    void Size(const char* p_sName, const NodeT& p_oNode, BooleanT (NodeT::*p_fGet)(long&) const) {
        long size = 0;
        const BooleanT held = (p_oNode.*p_fGet)(size);
        m_sOut += std::string(" ") + p_sName + "=" + (held ? std::to_string(size) : "-");
        if (!held && size != 0) {
            m_sOut += "!";
        }
    }
    // Three outcomes: 1, 0, or - when the flag was not given. The value behind an absent flag is
    // not checked, unlike texts and sizes.
    template <class NodeT>
    void Flag(const char* p_sName, const NodeT& p_oNode, BooleanT (NodeT::*p_fGet)(BooleanT&) const) {
        BooleanT flag = 0;
        const BooleanT held = (p_oNode.*p_fGet)(flag);
        m_sOut += std::string(" ") + p_sName + "=" + (held ? (flag ? "1" : "0") : "-");
    }
    // For answers that are always there, so it prints just 1 or 0.
    void Flag(const char* p_sName, BooleanT p_bFlag) {
        m_sOut += std::string(" ") + p_sName + "=" + (p_bFlag ? "1" : "0");
    }

    void Header(const osd_DocumentI& p_oDoc) {
        const char* name = nullptr;
        const char* version = nullptr;
        const char* title = nullptr;
        // The getter is the condition, so it has filled the pointer before the pointer is read; an
        // absent value becomes null and prints as -.
        m_sOut += "name: " + quoted(p_oDoc.GetName(name) ? name : nullptr) + "\n";
        m_sOut += "version: " + quoted(p_oDoc.GetVersion(version) ? version : nullptr) + "\n";
        m_sOut += "title: " + quoted(p_oDoc.GetTitle(title) ? title : nullptr) + "\n";
        m_sOut += std::string("self-update: ") + (p_oDoc.IsSelfUpdate() ? "1" : "0") + "\n";
        m_sOut += std::string("self-patch: ") + (p_oDoc.IsSelfPatch() ? "1" : "0") + "\n";
        m_sOut += "package:";
        Package(p_oDoc);
        m_sOut += "\n";
        // The package itself has no indentation, so its children begin at depth 1.
        Children(p_oDoc, 1);
    }

    // The part shared by the header and a nested package. Name, version and title are left out
    // because the header gives them lines of their own, and Node writes them itself.
    void Package(const osd_DocumentI& p_oDoc) {
        Text("abstract", p_oDoc, &osd_DocumentI::GetAbstract);
        Text("license", p_oDoc, &osd_DocumentI::GetLicense);
        Text("splash", p_oDoc, &osd_DocumentI::GetSplash);
        Text("type", p_oDoc, &osd_DocumentI::GetType);
        Text("format", p_oDoc, &osd_DocumentI::GetFormat);
        Text("href", p_oDoc, &osd_DocumentI::GetHref);
    }

    // Walks depth first: a node's line, then its children one level deeper, then the next sibling.
    // Node writes no line end, so this loop owns both the indentation and the end of the line.
    void Children(const osd_BaseI& p_oNode, int p_nDepth) {
        for (osd_IteratorC it = p_oNode.begin(); it != p_oNode.end(); ++it) {
            osd_BaseI* child = *it;
            // Two spaces a level: depth 3 gives 6.
            m_sOut += std::string(static_cast<size_t>(p_nDepth) * 2, ' ');
            // A null child still gets its line, so positions stay visible, and the walk goes on
            // with its sibling.
            if (child == nullptr) {
                m_sOut += "(null)\n";
                continue;
            }
            Node(*child);
            m_sOut += "\n";
            Children(*child, p_nDepth + 1);
        }
    }

    // The matching class id is what makes each unchecked cast valid, so the test and the cast in a
    // branch must change together. A new node class needs a branch here, in Value or in Record.
    // The reference is not const because some interface getters are not.
    void Node(osd_BaseI& p_oNode) {
        const unsigned long id = p_oNode.GetClassId();
        if (id == osd_DocumentC::ClassId()) {
            const osd_DocumentI& d = static_cast<osd_DocumentI&>(p_oNode);
            m_sOut += "softpkg";
            Text("name", d, &osd_DocumentI::GetName);
            Text("version", d, &osd_DocumentI::GetVersion);
            Text("title", d, &osd_DocumentI::GetTitle);
            Package(d);
            Flag("selfupdate", d.IsSelfUpdate());
            Flag("selfpatch", d.IsSelfPatch());
        } else if (id == osd_ImplementationC::ClassId()) {
            Implementation(static_cast<osd_ImplementationI&>(p_oNode));
        } else if (id == osd_DependencyC::ClassId()) {
            m_sOut += "dependency";
            // The leading word is written here and not in Dependency, which a callout uses as
            // well.
            Dependency(static_cast<osd_DependencyI&>(p_oNode));
        } else if (id == osd_CalloutC::ClassId()) {
            Callout(static_cast<osd_CalloutI&>(p_oNode));
        } else if (id == osd_PrerequisiteC::ClassId()) {
            Prerequisite(static_cast<osd_PrerequisiteI&>(p_oNode));
        } else {
            Value(p_oNode, id);
        }
    }

    void Implementation(osd_ImplementationI& p_oNode) {
        m_sOut += "implementation";
        Size("disksize", p_oNode, &osd_ImplementationI::GetDiskSize);
        Size("memsize", p_oNode, &osd_ImplementationI::GetMemSize);
        Text("impltype", p_oNode, &osd_ImplementationI::GetImplementationType);
        Text("vm", p_oNode, &osd_ImplementationI::GetVirtualMachine);
        Text("banner", p_oNode, &osd_ImplementationI::GetBanner);
        Text("bannerhyperlink", p_oNode, &osd_ImplementationI::GetBannerHyperlink);
        Text("md5", p_oNode, &osd_ImplementationI::GetMD5);
        Flag("dependencies", p_oNode.HasDependencyData());
    }

    // Writes fields without a node word, so a callout can put its own word in front and go on with
    // its own fields afterwards.
    void Dependency(osd_DependencyI& p_oNode) {
        Text("action", p_oNode, &osd_DependencyI::GetAction);
        Text("type", p_oNode, &osd_DependencyI::GetType);
        Text("pkgname", p_oNode, &osd_DependencyI::GetPkgName);
        Flag("filtering", p_oNode.HasFilteringData());
    }

    void Callout(osd_CalloutI& p_oNode) {
        m_sOut += "callout";
        Dependency(p_oNode);
        Text("clsid", p_oNode, &osd_CalloutI::ClassID);
        Text("class", p_oNode, &osd_CalloutI::ClassName);
        Flag("mandatory", p_oNode, &osd_CalloutI::Mandatory);
        m_sOut += " codebases=" + std::to_string(p_oNode.NumCodebases()) + "[";
        // Positions without a reference are kept: two code bases, the second without one, give
        // codebases=2["a.cab",-].
        for (int i = 0; i < p_oNode.NumCodebases(); ++i) {
            m_sOut += (i > 0 ? "," : "") + quoted(p_oNode.NthCodebase(i));
        }
        m_sOut += "] attributes=[";
        const StringArrayC* names = p_oNode.AttrNames();
        const StringArrayC* values = p_oNode.AttrValues();
        // Pairs are written only when both lists exist, and the loop stops at the shorter one.
        // With 3 names and 2 values, two pairs appear, followed by the "!" below.
        const size_t count = names != nullptr && values != nullptr ? names->size() : 0;
        for (size_t i = 0; i < count && i < values->size(); ++i) {
            m_sOut += (i > 0 ? "," : "") + quoted((*names)[i]) + "=" + quoted((*values)[i]);
        }
        if (names != nullptr && values != nullptr && names->size() != values->size()) {
            m_sOut += "!";
        }
        m_sOut += "]";
    }

    // The software and hardware questions are asked independently, so the line can carry either
    // group, both or neither.
    void Prerequisite(osd_PrerequisiteI& p_oNode) {
        m_sOut += "prerequisite";
        Text("type", p_oNode, &osd_PrerequisiteI::GetType);
        const char* name = nullptr;
        const char* version = nullptr;
        const char* match = nullptr;
        const char* code = nullptr;
        if (p_oNode.GetSoftwareValues(name, version, match, code)) {
            m_sOut += " software";
            // Presence is taken from the pointer itself, since one answer covers all four values;
            // a missing one shows as - inside the group.
            Field("name", name != nullptr, name);
            Field("version", version != nullptr, version);
            Field("match", match != nullptr, match);
            Field("productcode", code != nullptr, code);
        }
        const char* hardwareClass = nullptr;
        const char* property = nullptr;
        // Again one answer for the group, with each pointer tested on its own.
        if (p_oNode.GetHardwareValues(hardwareClass, property)) {
            m_sOut += " hardware";
            Field("class", hardwareClass != nullptr, hardwareClass);
            Field("property", property != nullptr, property);
        }
    }

    // Second step of the kind search, for nodes that print a single value. An id without a match
    // goes on to Record.
    void Value(osd_BaseI& p_oNode, unsigned long p_nId) {
        if (p_nId == osd_OsC::ClassId()) {
            m_sOut += "os";
            Text("value", static_cast<osd_OsI&>(p_oNode), &osd_OsI::GetOS);
        } else if (p_nId == osd_OsVersionC::ClassId()) {
            m_sOut += "osversion";
            Text("value", static_cast<osd_OsVersionI&>(p_oNode), &osd_OsVersionI::GetOsVersion);
        } else if (p_nId == osd_ProcessorC::ClassId()) {
            m_sOut += "processor";
            Text("value", static_cast<osd_ProcessorI&>(p_oNode), &osd_ProcessorI::GetProcessor);
        } else if (p_nId == osd_LanguageC::ClassId()) {
            m_sOut += "language";
            Text("value", static_cast<osd_LanguageI&>(p_oNode), &osd_LanguageI::GetLanguage);
        } else if (p_nId == osd_ArchitectureC::ClassId()) {
            m_sOut += "architecture";
            Text("value", static_cast<osd_ArchitectureI&>(p_oNode), &osd_ArchitectureI::GetArchitecture);
        } else if (p_nId == osd_LocaleC::ClassId()) {
            m_sOut += "locale";
            Text("value", static_cast<osd_LocaleI&>(p_oNode), &osd_LocaleI::GetLocale);
        } else {
            Record(p_oNode, p_nId);
        }
    }

    // Last step of the kind search, for the remaining nodes with several fields.
    void Record(osd_BaseI& p_oNode, unsigned long p_nId) {
        if (p_nId == osd_CodeBaseC::ClassId()) {
            const osd_CodeBaseI& c = static_cast<osd_CodeBaseI&>(p_oNode);
            m_sOut += "codebase";
            Text("filename", c, &osd_CodeBaseI::GetFileName);
            Text("href", c, &osd_CodeBaseI::GetHref);
            Size("size", c, &osd_CodeBaseI::GetSize);
        } else if (p_nId == osd_SymbolC::ClassId()) {
            const osd_SymbolI& s = static_cast<osd_SymbolI&>(p_oNode);
            m_sOut += "symbol";
            Text("name", s, &osd_SymbolI::GetName);
            Text("value", s, &osd_SymbolI::GetValue);
            Text("mode", s, &osd_SymbolI::GetMode);
        } else if (p_nId == osd_UserDomainC::ClassId()) {
            const osd_UserDomainI& u = static_cast<osd_UserDomainI&>(p_oNode);
            m_sOut += "userdomain";
            Text("default", u, &osd_UserDomainI::Default);
            Flag("inherit", u, &osd_UserDomainI::Inherit);
            Flag("userselect", u, &osd_UserDomainI::UserSelect);
        } else if (p_nId == osd_PropertyC::ClassId()) {
            const osd_PropertyI& p = static_cast<osd_PropertyI&>(p_oNode);
            // These getters return the value directly instead of filling an argument, so Text
            // cannot take them and quoted is called here.
            m_sOut += "property name=" + quoted(p.GetName()) + " value=" + quoted(p.GetValue());
        } else if (p_nId == osd_HardwareValueC::ClassId()) {
            const osd_HardwareValueI& v = static_cast<osd_HardwareValueI&>(p_oNode);
            m_sOut += "hardwarevalue";
            Text("value", v, &osd_HardwareValueI::GetValue);
            Text("match", v, &osd_HardwareValueI::GetMatch);
        } else {
            // No cast is made for an unmatched id, so nothing but the word is printed; Children
            // still goes down into the node's own children.
            m_sOut += "unknown";
        }
    }
};

}  // namespace

// Each call starts with an empty dump, so calls share no text. The result ends with a line end,
// even for a package without children.
std::string osd_DumpDocument(const osd_DocumentI& p_oDocument) {
    DumpT dump;
    dump.Header(p_oDocument);
    return dump.m_sOut;
}
