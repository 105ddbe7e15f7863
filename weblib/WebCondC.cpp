#include "weblib/WebCondC.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/cmnlib/StrEscape.h"
#include "common/cmnlib/assert.h"
#include "common/string/api/Sys8C.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebText.h"

const char* const WebCondC::HashString[5] = {"#if", "#elif", "#else", "#endif", ""};
const char* const WebCondC::CondString[10] = {"", "==", "!=", "!", "&&", "||", "$(", "(", ")", ""};

WebCondTokC::WebCondTokC(CondTokT p_eOp, const char* p_sStr)
    : WebCondTermC(p_eOp), str(webtext::Dup(p_sStr != nullptr ? p_sStr : "")) {}

WebCondTokC::~WebCondTokC() { delete[] str; }

WebCondExprC::~WebCondExprC() {
    delete lop_p;
    delete rop_p;
}

WebCondC::WebCondC(const char* p_sBuf, const char* p_sPlatform, const char* p_sGUIType)
    : WebLineC(p_sBuf, LINE_CONDITIONAL), expr_p(nullptr), curpos(0), nexttok_p(nullptr),
      m_sPlatform(nullptr), m_sGUIType(nullptr) {
    CMN_ASSERT_MSG(p_sPlatform != nullptr, "p_sPlatform != NULL");
    CMN_ASSERT_MSG(p_sGUIType != nullptr, "p_sGUIType != NULL");
    m_sPlatform = webtext::Dup(p_sPlatform != nullptr ? p_sPlatform : "");
    m_sGUIType = webtext::Dup(p_sGUIType != nullptr ? p_sGUIType : "");
    Recognise();
}

WebCondC::WebCondC(int p_nType, const char* p_sText, const char* p_sPlatform,
                   const char* p_sGUIType)
    : WebLineC(LINE_CONDITIONAL, p_sText), expr_p(nullptr), curpos(0), nexttok_p(nullptr),
      m_sPlatform(webtext::Dup(p_sPlatform != nullptr ? p_sPlatform : "")),
      m_sGUIType(webtext::Dup(p_sGUIType != nullptr ? p_sGUIType : "")) {
    rec.cond = (p_nType >= HASH_IF && p_nType <= HASH_NULL) ? p_nType : HASH_NULL;
    rec.line = webtext::Dup("");
}

WebCondC::~WebCondC() {
    delete expr_p;
    delete nexttok_p;
    delete[] m_sPlatform;
    delete[] m_sGUIType;
}

void WebCondC::Recognise() {
    rec.cond = HASH_NULL;
    const char* line = rec.line != nullptr ? rec.line : "";
    for (int kind = HASH_IF; kind < HASH_NULL; ++kind) {
        const size_t n = strlen(HashString[kind]);
        if (strncmp(line, HashString[kind], n) != 0) continue;
        rec.cond = kind;
        const char* rest = line + n;
        if ((kind == HASH_IF || kind == HASH_ELIF) && *rest != '\0') ++rest;
        rec.text = webtext::Dup(rest);
        return;
    }
}

void WebCondC::Calculate() {
    switch (rec.cond) {
        case HASH_IF:
        case HASH_ELIF: {
            const std::string line =
                std::string(HashString[rec.cond]) + " " + (rec.text != nullptr ? rec.text : "");
            SetLine(line.c_str());
            break;
        }
        case HASH_ELSE:
        case HASH_ENDIF: SetLine(HashString[rec.cond]); break;
        default: break;  // not a directive: written back as it is
    }
}

BooleanT WebCondC::IsValidChar(char p_c) {
    return (p_c >= 'a' && p_c <= 'z') || (p_c >= 'A' && p_c <= 'Z') || (p_c >= '0' && p_c <= '9') ||
           p_c == '_';
}

StringC WebCondC::RetrieveSymbol(StringC p_Name) {
    SXContextC& ctx = SXContextC::Current();
    if (!ctx.HasEnv()) return StringC();
    const std::string name = Sys8C(p_Name).value() != nullptr ? Sys8C(p_Name).value() : "";
    if (webtext::IsSecretName(name.c_str())) return StringC();
    env_EnvironmentI& env = ctx.GetEnv();
    if (!env.Exists(p_Name)) return StringC();
    const env_EnvOptsC opts(p_Name, env_EnvOptsC::options_default);
    const StringC value = env.Get(opts).Get();
    env.PropagateOptions(opts, static_cast<long>(env_EnvOptsC::store_persistent));
    return value;
}

const char* WebCondC::OS() const {
    RetrieveSymbol(StringC("OS", StringC::CC_SYS8));
    return m_sPlatform;
}

const char* WebCondC::GUIType() const {
    RetrieveSymbol(StringC("GUIType", StringC::CC_SYS8));
    return m_sGUIType;
}

char* WebCondC::ReadQuoted() {
    const char* text = rec.text;
    size_t i = curpos + 1;
    std::string raw;
    while (text[i] != '\0' && text[i] != '"') {
        if (text[i] == '\\' && text[i + 1] != '\0') raw += text[i++];
        raw += text[i++];
    }
    if (text[i] == '"') ++i;
    curpos = i;
    char* out = webtext::Dup(raw.c_str());
    StrCExp(out);
    return out;
}

WebCondTokC* WebCondC::GetTok() {
    if (rec.cond == HASH_NULL || rec.text == nullptr) return new WebCondTokC(COND_TOK_NONE, "");
    if (nexttok_p != nullptr) {
        WebCondTokC* tok = nexttok_p;
        nexttok_p = nullptr;
        return tok;
    }
    const char* text = rec.text;
    while (text[curpos] != '\0' && webtext::IsBlank(text[curpos])) ++curpos;
    if (text[curpos] == '\0') return new WebCondTokC(COND_TOK_NONE, "");
    for (int kind = COND_TOK_EQ; kind <= COND_TOK_RPAREN; ++kind) {
        const size_t n = strlen(CondString[kind]);
        if (strncmp(text + curpos, CondString[kind], n) == 0) {
            curpos += n;
            return new WebCondTokC(static_cast<CondTokT>(kind), CondString[kind]);
        }
    }
    if (text[curpos] == '"') {
        char* value = ReadQuoted();
        WebCondTokC* tok = new WebCondTokC(COND_TOK_STRING, value);
        delete[] value;
        return tok;
    }
    const size_t start = curpos;
    while (IsValidChar(text[curpos])) ++curpos;
    return new WebCondTokC(COND_TOK_STRING, std::string(text + start, curpos - start).c_str());
}

void WebCondC::UnGetTok(WebCondTokC* p_pTok) {
    delete nexttok_p;
    nexttok_p = p_pTok;
}

WebCondTokC* WebCondC::GetString() {
    std::unique_ptr<WebCondTokC> tok(GetTok());
    if (tok->Type() == COND_TOK_SYMBOL) {
        std::unique_ptr<WebCondTokC> name(GetTok());
        if (name->Type() != COND_TOK_STRING) return nullptr;
        std::unique_ptr<WebCondTokC> close(GetTok());
        if (close->Type() != COND_TOK_RPAREN) return nullptr;
        const Sys8C value(RetrieveSymbol(StringC(name->String(), StringC::CC_SYS8)));
        return new WebCondTokC(COND_TOK_STRING, value.value());
    }
    if (tok->Type() != COND_TOK_STRING) return nullptr;
    char* expanded = webtext::Expand(tok->String(), false, false);
    WebCondTokC* out = new WebCondTokC(COND_TOK_STRING, expanded);
    delete[] expanded;
    return out;
}

WebCondExprC* WebCondC::GetTerm() {
    std::unique_ptr<WebCondTokC> left(GetString());
    if (!left) return nullptr;
    std::unique_ptr<WebCondTokC> op(GetTok());
    if (op->Type() != COND_TOK_EQ && op->Type() != COND_TOK_NE) return nullptr;
    std::unique_ptr<WebCondTokC> right(GetString());
    if (!right) return nullptr;
    const char* leftValue = left->String();
    if (webtext::IEqual(leftValue, "OS")) {
        leftValue = OS();
    } else if (webtext::IEqual(leftValue, "GUIType")) {
        leftValue = GUIType();
    }
    const bool equal = webtext::IEqual(right->String(), leftValue);
    const BooleanT value = (op->Type() == COND_TOK_EQ) == equal ? 1 : 0;
    return new WebCondExprC(op->Type(), value, left.release(), right.release());
}

WebCondExprC* WebCondC::GetExpr() {
    if (m_nNesting >= c_nMaxNesting) return nullptr;
    ++m_nNesting;
    WebCondExprC* expr = GetUnary();
    --m_nNesting;
    return expr;
}

WebCondExprC* WebCondC::GetUnary() {
    std::unique_ptr<WebCondTokC> tok(GetTok());
    if (tok->Type() == COND_TOK_NOT) {
        WebCondExprC* inner = GetExpr();
        if (inner == nullptr) return nullptr;
        return new WebCondExprC(COND_TOK_NOT, inner->Value() ? 0 : 1, inner, nullptr);
    }
    if (tok->Type() == COND_TOK_LPAREN) {
        std::unique_ptr<WebCondExprC> inner(GetOrExpr());
        if (!inner) return nullptr;
        std::unique_ptr<WebCondTokC> close(GetTok());
        if (close->Type() != COND_TOK_RPAREN) return nullptr;
        const BooleanT value = inner->Value();
        return new WebCondExprC(COND_TOK_LPAREN, value, inner.release(), nullptr);
    }
    UnGetTok(tok.release());
    return GetTerm();
}

WebCondExprC* WebCondC::GetAndExpr() {
    std::unique_ptr<WebCondExprC> left(GetExpr());
    if (!left) return nullptr;
    std::unique_ptr<WebCondTokC> tok(GetTok());
    if (tok->Type() != COND_TOK_AND) {
        UnGetTok(tok.release());
        return left.release();
    }
    if (m_nNesting >= c_nMaxNesting) return nullptr;
    ++m_nNesting;
    std::unique_ptr<WebCondExprC> right(GetAndExpr());
    --m_nNesting;
    if (!right) return nullptr;
    const BooleanT value = left->Value() && right->Value() ? 1 : 0;
    return new WebCondExprC(COND_TOK_AND, value, left.release(), right.release());
}

WebCondExprC* WebCondC::GetOrExpr() {
    std::unique_ptr<WebCondExprC> left(GetAndExpr());
    if (!left) return nullptr;
    std::unique_ptr<WebCondTokC> tok(GetTok());
    if (tok->Type() != COND_TOK_OR) {
        UnGetTok(tok.release());
        return left.release();
    }
    if (m_nNesting >= c_nMaxNesting) return nullptr;
    ++m_nNesting;
    std::unique_ptr<WebCondExprC> right(GetOrExpr());
    --m_nNesting;
    if (!right) return nullptr;
    const BooleanT value = left->Value() || right->Value() ? 1 : 0;
    return new WebCondExprC(COND_TOK_OR, value, left.release(), right.release());
}

WebCondExprC* WebCondC::GetValidExpr() {
    curpos = 0;
    m_nNesting = 0;
    delete nexttok_p;
    nexttok_p = nullptr;
    std::unique_ptr<WebCondExprC> expr(GetOrExpr());
    if (!expr) return nullptr;
    std::unique_ptr<WebCondTokC> end(GetTok());
    if (end->Type() != COND_TOK_NONE) return nullptr;
    return expr.release();
}

BooleanT WebCondC::Evaluate() {
    delete expr_p;
    expr_p = GetValidExpr();
    if (expr_p == nullptr) {
        WebReport(c_errWebBadExpression);
        return 0;
    }
    return expr_p->Value();
}
