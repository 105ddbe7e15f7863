/*
 * Keeps named attributes in the order they were added, each with a list of text values, and turns
 * them into one line of text and back. The names and the value lists are parallel arrays joined
 * only by index, so a change to one must be made to the other. Access by name goes through a
 * linear lookup, and the single-value calls are built on the list ones. Serialize escapes the
 * separators inside names and values; Deserialize splits at the unescaped ones and stores through
 * SetAttribute. The object deletes itself when its reference count runs out.
 */
#include "common/atclib/AttributeContainerC.h"

#include <memory>

#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/error/api/ResultCodes.h"
#include "common/string/api/StringTokenizerC.h"

namespace {

const char* const c_className = "AttributeContainerC";
constexpr UCS4T c_escape = '\\';

JexResultT result(uint32_t code) { return toJexResult(code); }

}  // namespace

AttributeContainerC::AttributeContainerC() : m_RefCount(0) {}

AttributeContainerC::~AttributeContainerC() { destroyAll(); }

// A match adds a reference that the caller must release. For an unknown interface *out is null.
JexResultT AttributeContainerC::QueryInterface(const JEXGUID& iid, void** out) {
    if (out == nullptr) {
        CMN_ASSERT_MSG(false, "p_UnknownPP");
        return result(c_errBadData);
    }
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_AttributeContainerI) {
        *out = static_cast<AttributeContainerI*>(this);
        AddRef();
        return 0;
    }
    return result(c_errNoInterface);
}

JexLongT AttributeContainerC::AddRef() {
    return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT);
}

JexLongT AttributeContainerC::Release() {
    bool last = false;
    // The count is kept in a local because no member may be read after the delete below.
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) {
        delete this;
    }
    return count;
}

void AttributeContainerC::destroyAll() {
    m_names.destroyAll();
    m_values.destroyAll();
}

// SetAttribute relies on the result for an absent name: the number of names is the index the new
// entry will get.
size_t AttributeContainerC::lookup(StringC name, BooleanT* found) {
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name) {
            *found = true;
            return i;
        }
    }
    *found = false;
    return m_names.size();
}

// An absent name is no error: the result is 0 and *exists is false.
JexResultT AttributeContainerC::ExistsAttribute(StringC name, BooleanT* exists) {
    if (exists == nullptr) {
        CMN_ASSERT_MSG(false, "exists");
        return result(c_errBadData);
    }
    (void)lookup(name, exists);
    return 0;
}

JexResultT AttributeContainerC::GetNumAttributes(long* count) {
    if (count == nullptr) {
        CMN_ASSERT_MSG(false, "numAttributes");
        return result(c_errBadArgument);
    }
    *count = static_cast<long>(m_names.size());
    return 0;
}

// The name is cleared before the index is checked, so a bad index leaves an empty name. With 2
// attributes the valid indexes are 0 and 1.
JexResultT AttributeContainerC::GetAttributeName(long index, StringC* name) {
    if (name == nullptr) {
        CMN_ASSERT_MSG(false, "attributeName");
        return result(c_errBadArgument);
    }
    *name = StringC();
    long count = 0;
    const JexResultT rc = GetNumAttributes(&count);
    if (failed(rc)) {
        CMN_ASSERT_MSG(false, "Failed to get number of attributes!");
        return rc;
    }
    if (index < 0 || index >= count) {
        CMN_ASSERT_MSG(false, "Invalid index given (invalid argument)!");
        return result(static_cast<uint32_t>(c_atcErrBadIndex));
    }
    *name = m_names[static_cast<size_t>(index)];
    return 0;
}

JexResultT AttributeContainerC::DeleteAttribute(StringC name) {
    if (name.isEmpty()) {
        CMN_ASSERT_MSG(false, "!attributeName.isEmpty()");
        return result(c_errFailure);
    }
    BooleanT found = false;
    const size_t i = lookup(name, &found);
    if (!found) return result(static_cast<uint32_t>(c_atcErrNoAttribute));
    // Both arrays lose the same index. Later attributes move down by one, so a caller deleting
    // while it counts up through the indexes would skip one.
    m_names.remove(i);
    m_values.destroy(i);
    return 0;
}

// Hands out the container's own list, not a copy: the caller must not free it, and a later
// SetAttribute of the same name changes it in place. On an error *values is left as it was.
JexResultT AttributeContainerC::GetAttribute(StringC name, const StringArrayC** values) {
    if (name.isEmpty()) {
        CMN_ASSERT_MSG(false, "!attributeName.isEmpty()");
        return result(c_errBadData);
    }
    if (values == nullptr) {
        CMN_ASSERT_MSG(false, "attributeValues");
        return result(c_errBadData);
    }
    BooleanT found = false;
    const size_t i = lookup(name, &found);
    if (!found) return result(static_cast<uint32_t>(c_atcErrNoAttribute));
    *values = m_values[i];
    return 0;
}

JexResultT AttributeContainerC::GetAttribute(StringC name, StringC* value) {
    if (value == nullptr) {
        CMN_ASSERT_MSG(false, "attributeValue");
        return result(c_errBadData);
    }
    const StringArrayC* values = nullptr;
    const JexResultT rc = GetAttribute(name, &values);
    if (failed(rc)) return rc;
    // An attribute may hold no value: its first value is the empty text.
    *value = values->size() > 0 ? (*values)[0] : StringC();
    return 0;
}

JexResultT AttributeContainerC::SetAttribute(StringC name, const StringArrayC* values) {
    if (name.isEmpty()) {
        CMN_ASSERT_MSG(false, "!attributeName.isEmpty()");
        return result(c_errBadData);
    }
    BooleanT found = false;
    const size_t i = lookup(name, &found);
    if (!found) {
        // The name and its list are added together, at the index lookup returned, so m_values[i]
        // below is right for old and new names alike.
        m_names.add(name);
        m_values.add(new StringArrayC);
    }
    StringArrayC* list = m_values[i];
    // values may be this very list (handed out by GetAttribute).
    const StringArrayC copy = values != nullptr ? *values : StringArrayC();
    // The list object stays and only its contents are replaced. Null values leave an attribute
    // that exists but holds no value.
    list->destroyAll();
    list->add(copy);
    return 0;
}

// An empty value is still stored as one value, unlike a null list.
JexResultT AttributeContainerC::SetAttribute(StringC name, StringC value) {
    StringArrayC values;
    values.add(value);
    return SetAttribute(name, &values);
}

// With these separators, a with the values x and y followed by b with 1 reads "a=x,y b=1".
JexResultT AttributeContainerC::Serialize(StringC* text) { return Serialize(text, ' ', '=', ','); }

JexResultT AttributeContainerC::Deserialize(StringC text) {
    return Deserialize(text, ' ', '=', ',');
}

JexResultT AttributeContainerC::Serialize(StringC* text, UCS4T attrSep, UCS4T nameValSep,
                                          UCS4T valueSep) {
    if (text == nullptr) {
        CMN_ASSERT_MSG(false, "pSerialStr != 0");
        return result(c_errBadArgument);
    }
    *text = StringC();
    long count = 0;
    const JexResultT rc = GetNumAttributes(&count);
    if (failed(rc)) return rc;
    // All three separators are escaped in names and values alike, since Deserialize looks for each
    // of them at a different level of the same text.
    StringC special(attrSep);
    special += nameValSep;
    special += valueSep;
    const StringC valueDelimiter(valueSep);
    StringC out;
    for (long i = 0; i < count; ++i) {
        out += m_names[static_cast<size_t>(i)].PrefixEscape(special, c_escape);
        out += nameValSep;
        const StringArrayC& values = *m_values[static_cast<size_t>(i)];
        StringArrayC escaped;
        for (size_t v = 0; v < values.size(); ++v) {
            escaped.add(values[v].PrefixEscape(special, c_escape));
        }
        out += StringTokenizerC::Compose(escaped, valueDelimiter);
        // No separator follows the last attribute; Deserialize would read an empty item after it
        // and return an error.
        if (i + 1 < count) out += attrSep;
    }
    *text = out;
    return 0;
}

// Splitting a\,b,c at the comma: the one at index 2 has one escape before it and is passed over,
// the one at index 4 has none, so the pieces are a\,b and c. Empty text gives one empty piece, not
// none.
JexResultT AttributeContainerC::splitIntoItems(StringC text, UCS4T delimiter, StringArrayC** items,
                                               UCS4T /*escapePrefix*/) {
    *items = new StringArrayC;
    size_t start = 0;
    for (ssize_t at = text.find(delimiter); at >= 0; at = text.find(delimiter, at)) {
        size_t escapes = 0;
        // Stops at the start of the current piece. An even count means the escapes pair off among
        // themselves, as in a\\,b, where the comma does split.
        for (size_t k = static_cast<size_t>(at); k > start && text[k - 1] == c_escape; --k) {
            ++escapes;
        }
        if (escapes % 2 == 0) {
            (*items)->add(text.substr(start, at - static_cast<ssize_t>(start)));
            start = static_cast<size_t>(at) + 1;
        }
    }
    (*items)->add(text.substr(start));
    return 0;
}

JexResultT AttributeContainerC::Deserialize(StringC text, UCS4T attrSep, UCS4T nameValSep,
                                            UCS4T valueSep) {
    // The old attributes go first, even if the text then turns out to be bad.
    destroyAll();
    StringArrayC* raw = nullptr;
    (void)splitIntoItems(text, attrSep, &raw, c_escape);
    // Takes ownership at once, so the early returns below free the array and raw can be used
    // again.
    std::unique_ptr<StringArrayC> items(raw);
    for (size_t i = 0; i < items->size(); ++i) {
        (void)splitIntoItems((*items)[i], nameValSep, &raw, c_escape);
        std::unique_ptr<StringArrayC> parts(raw);
        // Exactly one unescaped separator is allowed: "a" gives one part and "a=b=c" three, and
        // both are bad data.
        if (parts->size() != 2) return result(c_errBadData);
        const StringC name = (*parts)[0].PrefixUnescape(c_escape);
        // The text comes from configuration: an empty name is bad data, not
        // a broken invariant.
        if (name.isEmpty()) return result(c_errBadData);
        (void)splitIntoItems((*parts)[1], valueSep, &raw, c_escape);
        std::unique_ptr<StringArrayC> values(raw);
        for (size_t v = 0; v < values->size(); ++v) {
            // Unescaped only after the last split; done earlier, the value x\,y would fall apart
            // into x and y.
            values->put(v, (*values)[v].PrefixUnescape(c_escape));
        }
        // A name that comes twice keeps its first position and takes the values of its last item.
        const JexResultT rc = SetAttribute(name, values.get());
        if (failed(rc)) return rc;
    }
    return 0;
}
