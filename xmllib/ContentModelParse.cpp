// Reading a parenthesised content model: names, "#PCDATA", lists joined by
// "," and "|" from left to right, and the suffixes "?", "*" and "+".
#include "xmllib/ContentModel.h"
#include "xmllib/Parser.h"

namespace {

// Parentheses open at once at most; a deeper model is skipped and refused.
const int c_maxNesting = 64;

}  // namespace

void ContentModel::parseModel(Parser* parser) {
    startOver();
    Node* model = parseNode(parser);
    compile(model, parser);
}

Node* ContentModel::parseNode(Parser* parser) {
    Node* node = nullptr;
    const int t = parser->token;
    if (t == '#') {
        parser->parseKeyword(Parser::K_PCDATA, "PCDATA");
        node = makeTerminal(parser->name);
    } else if (t == '(') {
        if (++m_nesting > c_maxNesting) {
            skipNested(parser);
            --m_nesting;
            return makeEmpty();
        }
        parser->nextToken();
        node = parseList(parser);
        --m_nesting;
        if (parser->token != ')') return node;
    } else if (t == Parser::T_NAME) {
        node = makeTerminal(parser->name);
    } else {
        parser->fail(xmlmsg::ExpectedNameOrParen);
        return makeEmpty();
    }
    // The suffix must follow the item directly.
    const int suffix = parser->lookahead;
    if (suffix == '+') {
        Node* copy = node->clone(this);
        node = makeSequence(node, makeClosure(copy));
    } else if (suffix == '?') {
        node = makeChoice(node, makeEmpty());
    } else if (suffix == '*') {
        node = makeClosure(node);
    }
    if (suffix == '+' || suffix == '?' || suffix == '*') parser->advance();
    parser->nextToken();
    return node;
}

Node* ContentModel::parseList(Parser* parser) {
    Node* node = parseNode(parser);
    for (;;) {
        const int t = parser->token;
        if (t == ',' || t == '|') {
            parser->nextToken();
            Node* right = parseNode(parser);
            node = t == ',' ? makeSequence(node, right) : makeChoice(node, right);
            continue;
        }
        if (t == ')') return node;
        parser->fail(xmlmsg::IllegalModelToken, {t, t});
        if (Parser::endsDeclaration(t)) return node;
        parser->nextToken();
    }
}

void ContentModel::skipNested(Parser* parser) {
    parser->fail(xmlmsg::LimitReached, {"content model nesting"});
    m_refused = true;
    int open = 1;
    while (open > 0) {
        parser->nextToken();
        const int t = parser->token;
        if (t == '(') ++open;
        if (t == ')') --open;
        if (Parser::endsDeclaration(t)) return;
    }
    // The ")" of the skipped group and a suffix behind it.
    if (parser->lookahead == '+' || parser->lookahead == '?' || parser->lookahead == '*')
        parser->advance();
    parser->nextToken();
}
