#include "CRTree.h"

void CRTree::Insert(uint32_t identifier, const Rect& rect)
{
    mTree.Insert(rect.m_min, rect.m_max, identifier);
    mEmpty = false;
}

std::vector<uint32_t> CRTree::Search(const Rect& rect) const
{
    std::vector<uint32_t> found;
    mTree.Search(
        rect.m_min, rect.m_max,
        [](uint32_t id, void* context) {
            static_cast<std::vector<uint32_t>*>(context)->push_back(id);
            return true;
        },
        &found);
    return found;
}

void CRTree::RemoveAll()
{
    mTree.RemoveAll();
    mEmpty = true;
}
