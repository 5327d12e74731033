// One node of an in-memory XML tree: a document, a document type, an
// element, a comment, a text run or a CDATA section. A node owns its
// children; deleting a node deletes its whole subtree and detaches it from
// its parent. Deletion and GetContents need no stack depth per level, so
// trees of any depth are safe to drop and read.
#pragma once

#include "NDictionary.h"
#include "NString.h"
#include "NUncopyable.h"

#include <cstdint>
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
    NString GetName() const { return mValue; }
    void SetName(const NString& name) { mValue = name; }

    // An element with exactly this name (case-sensitive).
    bool IsElement(const NString& name) const { return mType == kNXMLNodeElement && mValue == name; }

    const NXMLNodeList& GetChildren() const { return mChildren; }
    bool HasChildren() const { return !mChildren.empty(); }

    // The child at a 0-based index, or null.
    NXMLNode* GetChild(NIndex index) const;

    // The first child of any type whose value equals the name, or null.
    NXMLNode* GetChild(const NString& name) const;

    // Walks "a/b/c" down from this node by child names; null when a
    // component has no match or the path has no components.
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

    NDictionary GetAttributes() const { return mAttributes; }
    void SetAttributes(const NDictionary& attributes) { mAttributes = attributes; }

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

private:
    void DeleteChildren();

    NXMLNode* mParent = nullptr;
    NXMLNodeList mChildren;
    NXMLNodeType mType;
    NString mValue;
    NDictionary mAttributes;
    bool mEmptyElement = false;
};
