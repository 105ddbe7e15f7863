// One row of the client configuration schema as the generated table lists
// it: the object, its kind and the arguments it was constructed with.
#pragma once

class ConfVarC;

enum ConfSchemaKindE {
    CONF_KIND_KEY,
    CONF_KIND_STRING,
    CONF_KIND_BOOLEAN,
    CONF_KIND_INT32,
    CONF_KIND_STRING_LIST
};

struct ConfSchemaRowT {
    const char* m_object;  // the object's name
    ConfVarC* m_var;
    ConfSchemaKindE m_kind;
    ConfVarC* m_parent;  // null for the root
    const char* m_cmdlineName;
    const char* m_regName;
    const char* m_envName;
    int m_sources;  // as passed, SRC_ALT_HIVE included
    bool m_relocatable;
    const char* m_legacyName;
    const char* m_rule;
    const char* m_stringDefault;  // string rows only
    bool m_boolDefault;           // boolean rows only
    int m_intDefault;             // int32 rows: default and bounds
    int m_min;
    int m_max;
};
