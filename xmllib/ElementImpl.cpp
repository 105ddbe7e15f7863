#include "xmllib/ElementImpl.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/stllib/stl_ListIteratorI.h"
#include "xmllib/ElementVectorEnum.h"

namespace {

bool isTextType(int type) { return type == Element::ELT_PCDATA || type == Element::ELT_CDATA; }

}  // namespace

ElementImpl::ElementImpl(int t)
    : tag(nullptr),
      type(t),
      text(nullptr),
      parent(nullptr),
      children(nullptr),
      attrlist(nullptr),
      childrenEnum(nullptr) {}

Attributes* ElementImpl::attributes() {
    if (attrlist == nullptr) attrlist = new Attributes();
    return attrlist;
}

ElementImpl::ElementImpl(const Name& name, int t) : ElementImpl(t) { tag = new Name(name); }

const char* ElementImpl::getTagName() { return tag != nullptr && tag->s != nullptr ? tag->s : ""; }

void ElementImpl::setText(const char* t) {
    if (isTextType(type)) text = xml_StrDup(t);
}

char* ElementImpl::getText() {
    if (isTextType(type)) return xml_StrDup(text != nullptr ? text : "");
    // The texts of the children in order, a blank before each one once the
    // text is not empty; nested elements on an explicit stack.
    struct FrameT {
        ElementImpl* e;
        stl_ListItemS* at;
        std::string acc;
    };
    auto append = [](std::string& acc, const char* t) {
        if (!acc.empty()) acc += ' ';
        acc += t;
    };
    std::vector<FrameT> stack;
    stack.push_back(FrameT{this, children.begin(), std::string()});
    while (true) {
        FrameT& f = stack.back();
        if (f.at == nullptr) {
            std::string done = std::move(f.acc);
            stack.pop_back();
            if (stack.empty()) return xml_StrDup(done.c_str());
            append(stack.back().acc, done.c_str());
            continue;
        }
        Element* child = static_cast<Element*>(f.at->pItem);
        f.at = f.at->pNext;
        ElementImpl* impl = dynamic_cast<ElementImpl*>(child);
        if (impl != nullptr && !isTextType(impl->type)) {
            stack.push_back(FrameT{impl, impl->children.begin(), std::string()});
        } else if (impl != nullptr) {
            append(f.acc, impl->text != nullptr ? impl->text : "");
        } else {
            append(f.acc, child->getText());
        }
    }
}

Enumeration* ElementImpl::getChildren() {
    if (childrenEnum == nullptr) childrenEnum = new ElementVectorEnum(&children);
    childrenEnum->firstElement();
    return childrenEnum;
}

void ElementImpl::addChild(Element* child, Element* after) {
    if (child == nullptr) return;
    if (after == nullptr) {
        children.push_back(child);
    } else if (after == this) {
        children.insert(stl_iterator(&children), child);
    } else {
        stl_ListItemS* node = children.begin();
        while (node != nullptr && node->pItem != after) node = node->pNext;
        stl_iterator at(&children);
        at.Set(node != nullptr ? node->pNext : nullptr);
        children.insert(at, child);
    }
    child->setParent(this);
}

void ElementImpl::removeChild(Element* child) {
    if (child == nullptr) return;
    child->setParent(nullptr);
    children.erase(static_cast<void*>(child));
}

const char* ElementImpl::getAttribute(const char* name) {
    std::string key = Name::upper(name);
    return getAttribute(Name::view(name != nullptr ? key.c_str() : nullptr));
}

const char* ElementImpl::setAttribute(const char* name, const char* value) {
    // The upper-cased key is copied by the attribute list when it is new.
    std::string key = Name::upper(name);
    return setAttribute(Name::view(name != nullptr ? key.c_str() : nullptr), value);
}

const char* ElementImpl::toString() {
    static char s_buffer[1024];
    std::snprintf(s_buffer, sizeof s_buffer, "ElementImpl[tag=%s,type=%d,text=%s]", getTagName(),
                  type, text != nullptr ? text : "(null)");
    return s_buffer;
}

void ElementImpl::clear() {
    children.clear();
    text = nullptr;
    parent = nullptr;
    if (attrlist != nullptr) attrlist->removeAll();
}
