/*
 * Keeps an XML tree whose nodes store their value and attributes in one of two forms: parsed UTF-8
 * in the node's own memory block, or an NString and a dictionary. Two flags in the Parsed record
 * say which form counts, and readers check them before they look at mValue or mAttributes. Reading
 * fills caches through GetOnce and leaves the flags alone; changing a value or an attribute drops
 * the parsed form for good. Ownership runs from parent to child, with mParent as the way back that
 * lets a dying node leave its parent's list.
 */
#include "NXMLNode.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace
{
// UTF-8 that NString would not keep byte for byte: it drops a leading
// byte-order mark. Such text is always read through its NString.
bool StartsWithMark(const char* bytes, size_t size)
{
    return size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0;
}

// Makes a value once and publishes it; a thread that loses the race to
// publish drops its own copy and takes the winner's.
template <typename T, typename Make> const T& GetOnce(std::atomic<T*>& slot, Make make)
{
    // Acquire pairs with the release in the exchange below, so a thread that sees the pointer also
    // sees the finished object.
    T* value = slot.load(std::memory_order_acquire);
    if (value == nullptr)
    {
        T* made = new T(make());
        // On failure the exchange loads the winner's pointer into value, so the return below is
        // right in both cases.
        if (slot.compare_exchange_strong(value, made, std::memory_order_acq_rel, std::memory_order_acquire))
            value = made;
        else
            delete made;
    }
    return *value;
}

// A value as the parser reported it.
struct ParsedValue
{
    const char* bytes = nullptr;
    size_t size = 0;
    // Null until the first Get. The atomic makes this type neither copyable nor movable, so
    // attributes are built in place and sorted through pointers.
    mutable std::atomic<NString*> string{nullptr};

    // Relaxed is enough: no other thread may still use a node that is being destroyed.
    ~ParsedValue() { delete string.load(std::memory_order_relaxed); }

    const NString& Get() const
    {
        return GetOnce(string, [this] { return NString(bytes, NIndex(size), kNStringEncodingUTF8); });
    }

    // The UTF-8 of the value's NString.
    const char* GetUTF8(size_t& length) const
    {
        // The usual case hands out the stored bytes and makes no NString. With a leading mark it
        // goes through Get, so that both ways of reading give the same text.
        if (!StartsWithMark(bytes, size))
        {
            length = size;
            return bytes;
        }
        return Get().GetUTF8(&length);
    }
};

struct ParsedAttribute
{
    NString name;
    ParsedValue value;
};
} // namespace

// What a parsed node holds beyond its fields, placed right after the node:
// this record, the attributes, then the bytes of all values.
struct NXMLNode::Parsed
{
    // Clearing either flag frees nothing; the bytes stay in the block until the node is destroyed.
    bool hasText = false;       // the value is the text below, not mValue
    bool hasAttributes = false; // the attributes are the ones below, not mAttributes
    uint32_t attributeCount = 0;
    ParsedValue text;
    ParsedAttribute* attributes = nullptr;
    mutable std::atomic<NDictionary*> dictionary{nullptr};

    // Attributes are made by placement new, so their destructors are called by hand. Their memory
    // goes with the node's block.
    ~Parsed()
    {
        for (uint32_t n = 0; n < attributeCount; n++)
            attributes[n].~ParsedAttribute();
        delete dictionary.load(std::memory_order_relaxed);
    }

    NDictionary MakeDictionary() const
    {
        NDictionary result;
        for (uint32_t n = 0; n < attributeCount; n++)
            result.SetValue(attributes[n].name, NVariant(attributes[n].value.Get()));
        return result;
    }

    const NDictionary& GetDictionary() const
    {
        return GetOnce(dictionary, [this] { return MakeDictionary(); });
    }
};

NXMLNode::NXMLNode(NXMLNodeType type, const NString& value) : mType(type), mValue(value) {}

NXMLNode::~NXMLNode()
{
    // Erasing searches all siblings. Code that has already unlinked the node clears mParent first,
    // which skips this.
    if (mParent != nullptr)
    {
        NXMLNodeList& siblings = mParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        mParent = nullptr;
    }
    DeleteChildren();
    // Only the destructor is called: the record lies inside this node's block, which operator
    // delete frees as a whole.
    if (mParsed != nullptr)
        mParsed->~Parsed();
}

NXMLNode* NXMLNode::NewParsed(NXMLNodeType type, const NString& value, const char* text, size_t textSize,
                              const char* const* attributes, const NString* names)
{
    // The first pass only measures, so that one allocation holds everything. Two attributes with
    // the values "1" and "abc" give count 2 and 4 bytes; lengths are stored, so no terminators are
    // kept.
    size_t count = 0;
    size_t bytes = text != nullptr ? textSize : 0;
    for (const char* const* pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2)
    {
        count++;
        bytes += strlen(pair[1]);
    }
    // Nothing to store, so an ordinary node without a record will do. Empty text with a non-null
    // pointer still gets one.
    if (text == nullptr && count == 0)
        return new NXMLNode(type, value);

    // The parts follow each other without padding, so each size must be a multiple of the next
    // part's alignment.
    static_assert(sizeof(NXMLNode) % alignof(Parsed) == 0);
    static_assert(sizeof(Parsed) % alignof(ParsedAttribute) == 0);
    size_t size = sizeof(NXMLNode) + sizeof(Parsed) + count * sizeof(ParsedAttribute) + bytes;
    // Larger than sizeof(NXMLNode). The class's own operator delete passes on no size, so a plain
    // delete of the node still fits this block.
    void* memory = ::operator new(size);
    NXMLNode* node;
    // No node exists yet if its constructor throws, so only the raw memory is released.
    try
    {
        node = ::new (memory) NXMLNode(type, value);
    }
    catch (...)
    {
        ::operator delete(memory);
        throw;
    }

    char* place = static_cast<char*>(memory) + sizeof(NXMLNode);
    Parsed* parsed = ::new (place) Parsed;
    node->mParsed = parsed;
    place += sizeof(Parsed);
    auto* attribute = reinterpret_cast<ParsedAttribute*>(place);
    parsed->attributes = attribute;
    // The value bytes start after the last attribute; store then moves on past each value copied.
    char* store = place + count * sizeof(ParsedAttribute);

    if (text != nullptr)
    {
        memcpy(store, text, textSize);
        parsed->hasText = true;
        parsed->text.bytes = store;
        parsed->text.size = textSize;
        store += textSize;
    }
    if (count != 0)
    {
        parsed->hasAttributes = true;
        for (const char* const* pair = attributes; pair[0] != nullptr; pair += 2, attribute++, names++)
        {
            ::new (attribute) ParsedAttribute{*names, {}};
            // Counted only once constructed, because ~Parsed destroys exactly this many.
            parsed->attributeCount++;
            size_t length = strlen(pair[1]);
            memcpy(store, pair[1], length);
            attribute->value.bytes = store;
            attribute->value.size = length;
            store += length;
        }
    }
    return node;
}

void NXMLNode::AdoptChildren(NXMLNode* const* children, size_t count)
{
    // Reserving first means that push_back cannot throw halfway, so either all children change
    // hands or none do.
    mChildren.reserve(mChildren.size() + count);
    for (size_t n = 0; n < count; n++)
    {
        children[n]->mParent = this;
        mChildren.push_back(children[n]);
    }
}

const NString& NXMLNode::GetValue() const
{
    if (mParsed != nullptr && mParsed->hasText)
        return mParsed->text.Get();
    return mValue;
}

const char* NXMLNode::GetValueUTF8(size_t& size) const
{
    // Unlike GetValue, this usually makes no NString, which keeps writing a parsed tree cheap.
    if (mParsed != nullptr && mParsed->hasText)
        return mParsed->text.GetUTF8(size);
    return mValue.GetUTF8(&size);
}

void NXMLNode::SetName(const NString& name)
{
    DropParsedValue();
    mValue = name;
}

void NXMLNode::DropParsedValue()
{
    if (mParsed != nullptr)
        mParsed->hasText = false;
}

void NXMLNode::DropParsedAttributes()
{
    if (mParsed != nullptr)
        mParsed->hasAttributes = false;
}

NDictionary& NXMLNode::GetMutableAttributes()
{
    if (mParsed != nullptr && mParsed->hasAttributes)
    {
        // The flag is dropped only after the copy is made; if that throws, the parsed attributes
        // still count.
        mAttributes = std::make_unique<NDictionary>(mParsed->GetDictionary());
        DropParsedAttributes();
    }
    if (mAttributes == nullptr)
        mAttributes = std::make_unique<NDictionary>();
    return *mAttributes;
}

NDictionary NXMLNode::GetAttributes() const
{
    if (mParsed != nullptr && mParsed->hasAttributes)
        return mParsed->GetDictionary();
    return mAttributes != nullptr ? *mAttributes : NDictionary();
}

void NXMLNode::SetAttributes(const NDictionary& attributes)
{
    DropParsedAttributes();
    if (mAttributes == nullptr)
        mAttributes = std::make_unique<NDictionary>(attributes);
    else
        *mAttributes = attributes;
}

void NXMLNode::VisitSortedAttributes(AttributeVisitor visitor, void* context) const
{
    if (mParsed != nullptr && mParsed->hasAttributes)
    {
        const ParsedAttribute* attributes = mParsed->attributes;
        // Pointers are sorted, not the attributes, which cannot be moved and whose stored order
        // stays as parsed.
        std::vector<const ParsedAttribute*> order;
        order.reserve(mParsed->attributeCount);
        for (uint32_t n = 0; n < mParsed->attributeCount; n++)
            order.push_back(&attributes[n]);
        std::sort(order.begin(), order.end(),
                  [](const ParsedAttribute* a, const ParsedAttribute* b)
                  { return a->name.Compare(b->name) == kNCompareLessThan; });
        for (const ParsedAttribute* attribute : order)
        {
            size_t size = 0;
            const char* bytes = attribute->value.GetUTF8(size);
            visitor(context, attribute->name, bytes, size);
        }
        return;
    }
    if (mAttributes == nullptr)
        return;
    for (const NString& key : mAttributes->GetKeys(true))
    {
        // The local keeps the bytes alive during the visitor's call.
        NString value = mAttributes->GetString(key);
        size_t size = 0;
        const char* bytes = value.GetUTF8(&size);
        visitor(context, key, bytes, size);
    }
}

void NXMLNode::DeleteChildren()
{
    // A node is deleted only once its own children are gone, so no delete
    // ever recurses; the last child of each node goes first.
    NXMLNodeList pending;
    // Emptying the member first leaves this node without children while they are deleted.
    pending.swap(mChildren);
    while (!pending.empty())
    {
        NXMLNode* node = pending.back();
        if (!node->mChildren.empty())
        {
            // The node stays in the list below its children and is met again, childless, once they
            // are gone. With a and b pending and c and d under b, the list grows to a, b, c, d and
            // is deleted from d back to a.
            pending.insert(pending.end(), node->mChildren.begin(), node->mChildren.end());
            node->mChildren.clear();
            continue;
        }
        pending.pop_back();
        // Keeps the destructor from searching the parent's list, which was emptied before.
        node->mParent = nullptr;
        delete node;
    }
}

void NXMLNode::SetType(NXMLNodeType type)
{
    // Both flags must go, or the parsed data would still hide the cleared members.
    DropParsedAttributes();
    mAttributes.reset();
    DropParsedValue();
    mValue = NString();
    mType = type;
}

NXMLNode* NXMLNode::GetChild(NIndex index) const
{
    if (index < 0 || size_t(index) >= mChildren.size())
        return nullptr;
    return mChildren[size_t(index)];
}

NXMLNode* NXMLNode::GetChild(const NString& name) const
{
    for (NXMLNode* child : mChildren)
        if (child->GetValue() == name)
            return child;
    return nullptr;
}

NXMLNode* NXMLNode::GetChildAtPath(const NString& path) const
{
    NStringList components = path.Split("/");
    if (components.empty())
        return nullptr;

    // Components name elements only: a document type named like the root
    // element (or a text equal to a name) is stepped over.
    const NXMLNode* node = this;
    // Takes the first match at each level and does not come back: for "a/b" with two a children, a
    // b under the second one is not found.
    for (const NString& component : components)
    {
        const NXMLNode* next = nullptr;
        for (const NXMLNode* child : node->mChildren)
            if (child->IsElement(component))
            {
                next = child;
                break;
            }
        if (next == nullptr)
            return nullptr;
        node = next;
    }
    return const_cast<NXMLNode*>(node);
}

// Only descendants count, so calling this on a text node gives an empty string.
NString NXMLNode::GetContents() const
{
    // Depth-first over an explicit stack of (node, next child index).
    std::string text;
    std::vector<std::pair<const NXMLNode*, size_t>> stack;
    stack.emplace_back(this, 0);
    const NXMLNode* single = nullptr;
    size_t pieces = 0;

    while (!stack.empty())
    {
        // References into the stack. The emplace_back below may move its storage, so next is
        // advanced before that and neither name is used after it.
        auto& [node, next] = stack.back();
        if (next >= node->mChildren.size())
        {
            stack.pop_back();
            continue;
        }
        const NXMLNode* child = node->mChildren[next++];
        switch (child->mType)
        {
        case kNXMLNodeText:
        case kNXMLNodeCData:
        {
            size_t size = 0;
            const char* bytes = child->GetValueUTF8(size);
            // Empty pieces are not counted, so one real piece among them still takes the short way
            // out.
            if (size == 0)
                break;
            // Set by the first piece and cleared by each later one, so it ends non-null only when
            // there was exactly one.
            single = pieces == 0 ? child : nullptr;
            pieces++;
            text.append(bytes, size);
            break;
        }
        case kNXMLNodeElement:
            // Only elements are entered; comments and document types add nothing.
            stack.emplace_back(child, 0);
            break;
        default:
            break;
        }
    }

    // One piece: share its body rather than building a new string.
    if (single != nullptr)
        return single->GetValue();
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

void NXMLNode::SetContents(const NString& text)
{
    // Made before the old children are deleted, so text may refer to a string held by one of them,
    // and a failed allocation leaves the children in place.
    NXMLNode* node = new NXMLNode(kNXMLNodeText, text);
    RemoveChildren();
    AddChild(node);
}

void NXMLNode::AddChild(NXMLNode* child, NIndex index)
{
    if (child == nullptr)
        return;
    child->mParent = this;
    // In a list of two, index 1 inserts between them, while 2, anything larger or a negative index
    // appends.
    if (index < 0 || size_t(index) >= mChildren.size())
        mChildren.push_back(child);
    else
        mChildren.insert(mChildren.begin() + index, child);
}

void NXMLNode::RemoveChild(NXMLNode* child, bool deleteChild)
{
    if (child == nullptr)
        return;
    // Cleared before the delete, so the destructor does not search the list again. Without
    // deleteChild the caller owns the child from here on.
    child->mParent = nullptr;
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
    if (deleteChild)
        delete child;
}

void NXMLNode::RemoveChildren() { DeleteChildren(); }

NString NXMLNode::GetAttribute(const NString& name) const
{
    if (mParsed != nullptr && mParsed->hasAttributes)
    {
        // Makes the NString of the matching attribute only, and no dictionary.
        for (uint32_t n = 0; n < mParsed->attributeCount; n++)
            if (mParsed->attributes[n].name == name)
                return mParsed->attributes[n].value.Get();
        return NString();
    }
    return mAttributes != nullptr ? mAttributes->GetString(name) : NString();
}

void NXMLNode::SetAttribute(const NString& name, const NString& value)
{
    // The first change to a parsed node turns all of its attributes into a dictionary, not just
    // this one.
    GetMutableAttributes().SetValue(name, NVariant(value));
}

// The identifiers are ordinary attributes named "system" and "public", so GetAttributes includes
// them and SetAttributes or SetType replaces or clears them.
NString NXMLNode::GetSystemID() const { return GetAttribute("system"); }

NString NXMLNode::GetPublicID() const { return GetAttribute("public"); }

void NXMLNode::SetSystemID(const NString& id) { SetAttribute("system", id); }

void NXMLNode::SetPublicID(const NString& id) { SetAttribute("public", id); }
