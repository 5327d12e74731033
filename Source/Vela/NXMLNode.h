// One node of an in-memory XML tree: a document, a document type, an
// element, a comment, a text run or a CDATA section. A node owns its
// children; deleting a node deletes its whole subtree and detaches it from
// its parent. Deletion and GetContents need no stack depth per level, so
// trees of any depth are safe to drop and read.
//
// Nodes built by NXMLEncoder::Decode keep their text and attribute values as
// the parser's UTF-8, in the node's own allocation, and make each NString
// (and the attribute dictionary) on first read. A value is made at most
// once, also when several threads read the same node at the same time.
#pragma once

#include "NDictionary.h"
#include "NString.h"
#include "NUncopyable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using NXMLNodeType = int32_t;
inline constexpr NXMLNodeType kNXMLNodeDocument = 0;
inline constexpr NXMLNodeType kNXMLNodeDocType = 1;
inline constexpr NXMLNodeType kNXMLNodeElement = 2;
inline constexpr NXMLNodeType kNXMLNodeComment = 3;
inline constexpr NXMLNodeType kNXMLNodeText = 4;
inline constexpr NXMLNodeType kNXMLNodeCData = 5;

class NXMLNode;
using NXMLNodeList = std::vector<NXMLNode*>;

class NXMLNode : public NUncopyable
{
public:
    NXMLNode(NXMLNodeType type, const NString& value = NString());
    ~NXMLNode() override;

    NXMLNode* GetParent() const { return mParent; }

    NXMLNodeType GetType() const { return mType; }
    bool IsType(NXMLNodeType type) const { return mType == type; }

    // Clears the value and the attributes; the children stay.
    void SetType(NXMLNodeType type);

    // The element or document-type name, or the text of a text, comment or
    // CDATA node.
    NString GetName() const { return GetValue(); }
    void SetName(const NString& name);

    // An element with exactly this name (case-sensitive).
    bool IsElement(const NString& name) const { return mType == kNXMLNodeElement && GetValue() == name; }

    const NXMLNodeList& GetChildren() const { return mChildren; }
    bool HasChildren() const { return !mChildren.empty(); }

    // The child at a 0-based index, or null.
    NXMLNode* GetChild(NIndex index) const;

    // The first child of any type whose value equals the name, or null.
    NXMLNode* GetChild(const NString& name) const;

    // Walks "a/b/c" down from this node by the names of child elements; null
    // when a component has no matching element or the path has no components.
    NXMLNode* GetChildAtPath(const NString& path) const;

    // The text of all text and CDATA descendants, in document order.
    NString GetContents() const;

    // Replaces all children by one text node.
    void SetContents(const NString& text);

    // Inserts the child before an index (-1 appends). The child must not
    // have another parent.
    void AddChild(NXMLNode* child, NIndex index = -1);

    // Detaches the child, deleting it when asked.
    void RemoveChild(NXMLNode* child, bool deleteChild = true);

    // Deletes every child, last first.
    void RemoveChildren();

    NDictionary GetAttributes() const;
    void SetAttributes(const NDictionary& attributes);

    // The attribute's text, empty when absent.
    NString GetAttribute(const NString& name) const;
    void SetAttribute(const NString& name, const NString& value);

    // The identifiers of a document-type node.
    NString GetSystemID() const;
    NString GetPublicID() const;
    void SetSystemID(const NString& id);
    void SetPublicID(const NString& id);

    // Written as a self-closing tag, without its children.
    bool IsEmptyElement() const { return mEmptyElement; }
    void SetEmptyElement(bool isEmpty) { mEmptyElement = isEmpty; }

    // Parsed nodes share their allocation with their values.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }

private:
    friend class NXMLEncoder;
    struct Parsed;

    // Called with each attribute's name and UTF-8 value.
    using AttributeVisitor = void (*)(void* context, const NString& name, const char* value, size_t size);

    // A node of the tree builder: the value given, or else the text's UTF-8
    // bytes, plus expat's attribute pairs, whose names are given already made.
    static NXMLNode* NewParsed(NXMLNodeType type, const NString& value, const char* text, size_t textSize,
                               const char* const* attributes, const NString* names);

    // Appends the children in order, taking them as this node's own.
    void AdoptChildren(NXMLNode* const* children, size_t count);

    // The value, and its UTF-8 bytes (valid while the node is unchanged).
    const NString& GetValue() const;
    const char* GetValueUTF8(size_t& size) const;

    // The attributes in sorted name order, as the writer needs them.
    void VisitSortedAttributes(AttributeVisitor visitor, void* context) const;

    // Turns parsed attributes into the dictionary, before a change.
    NDictionary& GetMutableAttributes();
    void DropParsedValue();
    void DropParsedAttributes();

    void DeleteChildren();

    NXMLNode* mParent = nullptr;
    NXMLNodeList mChildren;
    NXMLNodeType mType;
    bool mEmptyElement = false;
    NString mValue;
    std::unique_ptr<NDictionary> mAttributes; // null while there are none
    Parsed* mParsed = nullptr;                // in this node's allocation
};
