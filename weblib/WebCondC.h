// Conditional directives of a contents index ("#if", "#elif", "#else",
// "#endif"), the tokens and nodes of their expressions and the stack of open
// sections.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "weblib/WebLineC.h"

enum WebCondHashT { HASH_IF = 0, HASH_ELIF = 1, HASH_ELSE = 2, HASH_ENDIF = 3, HASH_NULL = 4 };

enum CondTokT {
    COND_TOK_NONE = 0,
    COND_TOK_EQ = 1,
    COND_TOK_NE = 2,
    COND_TOK_NOT = 3,
    COND_TOK_AND = 4,
    COND_TOK_OR = 5,
    COND_TOK_SYMBOL = 6,
    COND_TOK_LPAREN = 7,
    COND_TOK_RPAREN = 8,
    COND_TOK_STRING = 9
};

class WebCondTermC {
public:
    explicit WebCondTermC(CondTokT p_eOp) : op(p_eOp) {}
    virtual ~WebCondTermC() {}
    CondTokT Type() const { return op; }

    CondTokT op;
};

class WebCondTokC : public WebCondTermC {
public:
    WebCondTokC(CondTokT p_eOp, const char* p_sStr);
    ~WebCondTokC() override;
    const char* String() const { return str; }

    char* str;
};

class WebCondExprC : public WebCondTermC {
public:
    // Takes ownership of both operands (either may be null).
    WebCondExprC(CondTokT p_eOp, BooleanT p_bValue, WebCondTermC* p_pLeft, WebCondTermC* p_pRight)
        : WebCondTermC(p_eOp), value(p_bValue), lop_p(p_pLeft), rop_p(p_pRight) {}
    ~WebCondExprC() override;
    BooleanT Value() const { return value; }

    BooleanT value;
    WebCondTermC* lop_p;
    WebCondTermC* rop_p;
};

class WebCondC : public WebLineC {
public:
    // Texts of the directive kinds (HASH_NULL empty) and of the token kinds.
    static const char* const HashString[5];
    static const char* const CondString[10];

    WebCondC(const char* p_sBuf, const char* p_sPlatform, const char* p_sGUIType);
    WebCondC(int p_nType, const char* p_sText, const char* p_sPlatform, const char* p_sGUIType);
    ~WebCondC() override;

    // "#if" or "#elif", a blank and the expression; "#else" or "#endif"
    // alone; any other "#" line as it is.
    void Calculate() override;

    WebCondHashT HashType() const { return static_cast<WebCondHashT>(rec.cond); }
    const char* HashStr() const { return HashString[rec.cond]; }
    // The value of the expression; a malformed one is reported and false.
    BooleanT Evaluate();

    // The parser's steps; each returns a new owned object or null.
    WebCondExprC* GetValidExpr();
    WebCondExprC* GetOrExpr();
    WebCondExprC* GetAndExpr();
    WebCondExprC* GetExpr();
    WebCondExprC* GetTerm();
    WebCondTokC* GetString();
    WebCondTokC* GetTok();
    void UnGetTok(WebCondTokC* p_pTok);

    // The task environment's value ("" when absent); a variable read is
    // marked store_persistent. Names that look secret give "".
    static StringC RetrieveSymbol(StringC p_Name);
    static BooleanT IsValidChar(char p_c);

    const char* OS() const;
    const char* GUIType() const;

    WebCondExprC* expr_p;
    size_t curpos;
    WebCondTokC* nexttok_p;
    char* m_sPlatform;
    char* m_sGUIType;

private:
    // Nesting of "!" and parentheses being parsed; deeper than this is
    // treated as malformed, so input cannot exhaust the stack.
    static constexpr int c_nMaxNesting = 200;
    int m_nNesting = 0;

    WebCondExprC* GetUnary();
    void Recognise();
    // Reads a quoted string from curpos (at the opening quote).
    char* ReadQuoted();
};

// The stack of open sections; the base entry HASH_NULL is never popped.
class WebCondStackC {
public:
    static constexpr int c_nDepth = 32;
    // The most entries in use: the base entry and 30 sections.
    static constexpr int c_nMaxUsed = 31;

    WebCondStackC() : index(0) {}

    // False (nothing pushed) when the stack is full.
    BooleanT Push(WebCondHashT p_eHash);
    // Never takes the base entry.
    void Pop();
    void Poke(WebCondHashT p_eHash);
    WebCondHashT Peek() const;
    void SetDone();
    BooleanT Done() const;
    BooleanT Including() const;

    WebCondHashT cond_stack[c_nDepth];
    BooleanT done_stack[c_nDepth];
    int32_t index;
};
