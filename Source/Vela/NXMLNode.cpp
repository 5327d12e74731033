#include "NXMLNode.h"

#include <algorithm>
#include <string>
#include <utility>

NXMLNode::NXMLNode(NXMLNodeType type, const NString& value) : mType(type), mValue(value)
{
}

NXMLNode::~NXMLNode()
{
    if (mParent != nullptr)
    {
        NXMLNodeList& siblings = mParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        mParent = nullptr;
    }
    DeleteChildren();
}

void NXMLNode::DeleteChildren()
{
    // A node is deleted only once its own children are gone, so no delete
    // ever recurses; the last child of each node goes first.
    NXMLNodeList pending;
    pending.swap(mChildren);
    while (!pending.empty())
    {
        NXMLNode* node = pending.back();
        if (!node->mChildren.empty())
        {
            pending.insert(pending.end(), node->mChildren.begin(), node->mChildren.end());
            node->mChildren.clear();
            continue;
        }
        pending.pop_back();
        node->mParent = nullptr;
        delete node;
    }
}

void NXMLNode::SetType(NXMLNodeType type)
{
    if (!mAttributes.IsEmpty())
        mAttributes = NDictionary();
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
        if (child->mValue == name)
            return child;
    return nullptr;
}

NXMLNode* NXMLNode::GetChildAtPath(const NString& path) const
{
    NStringList components = path.Split("/");
    if (components.empty())
        return nullptr;

    const NXMLNode* node = this;
    for (const NString& component : components)
    {
        node = node->GetChild(component);
        if (node == nullptr)
            return nullptr;
    }
    return const_cast<NXMLNode*>(node);
}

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
            const char* bytes = child->mValue.GetUTF8(&size);
            if (size == 0)
                break;
            single = pieces == 0 ? child : nullptr;
            pieces++;
            text.append(bytes, size);
            break;
        }
        case kNXMLNodeElement:
            stack.emplace_back(child, 0);
            break;
        default:
            break;
        }
    }

    // One piece: share its body rather than building a new string.
    if (single != nullptr)
        return single->mValue;
    return NString(text.data(), NIndex(text.size()), kNStringEncodingUTF8);
}

void NXMLNode::SetContents(const NString& text)
{
    NXMLNode* node = new NXMLNode(kNXMLNodeText, text);
    RemoveChildren();
    AddChild(node);
}

void NXMLNode::AddChild(NXMLNode* child, NIndex index)
{
    if (child == nullptr)
        return;
    child->mParent = this;
    if (index < 0 || size_t(index) >= mChildren.size())
        mChildren.push_back(child);
    else
        mChildren.insert(mChildren.begin() + index, child);
}

void NXMLNode::RemoveChild(NXMLNode* child, bool deleteChild)
{
    if (child == nullptr)
        return;
    child->mParent = nullptr;
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
    if (deleteChild)
        delete child;
}

void NXMLNode::RemoveChildren()
{
    DeleteChildren();
}

NString NXMLNode::GetAttribute(const NString& name) const
{
    return mAttributes.GetString(name);
}

void NXMLNode::SetAttribute(const NString& name, const NString& value)
{
    mAttributes.SetValue(name, NVariant(value));
}

NString NXMLNode::GetSystemID() const
{
    return GetAttribute("system");
}

NString NXMLNode::GetPublicID() const
{
    return GetAttribute("public");
}

void NXMLNode::SetSystemID(const NString& id)
{
    SetAttribute("system", id);
}

void NXMLNode::SetPublicID(const NString& id)
{
    SetAttribute("public", id);
}
