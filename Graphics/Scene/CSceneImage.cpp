/*
 * Shares scene images by key through one process-wide map. GetShared looks a key up and creates
 * the image if needed, FindShared only looks, and both hand the caller a reference. One lock
 * guards each access to the map.
 */
#include "CSceneImage.h"

#include "CScene.h"
#include "NMutexLock.h"
#include "StLock.h"

#include <map>

namespace
{
struct SceneImageRegistry
{
    NMutexLock lock;
    std::map<NCacheKey, CSceneImage*> images;
};

// Built on first use and never destroyed: the images it lists stay alive
// until exit, and no image may outlive a destroyed registry.
SceneImageRegistry& GetRegistry()
{
    static SceneImageRegistry* registry = new SceneImageRegistry;
    return *registry;
}
} // namespace

CSceneImage::~CSceneImage()
{
    if (!mKey.IsEmpty())
        RemoveFromRegistry();
}

CSceneImage* CSceneImage::GetShared(CScene* scene, const CImage& image, const NCacheKey& key)
{
    SceneImageRegistry& registry = GetRegistry();
    StLock guard(registry.lock);

    CSceneImage* shared = nullptr;
    auto found = registry.images.find(key);
    if (found == registry.images.end())
    {
        // Made while the lock is held, so two threads asking for the same key cannot both create
        // an image. The first reference stays with the registry.
        shared = scene->CreateImage(image);
        // A failed creation registers nothing, so the next call tries again.
        if (shared == nullptr)
            return nullptr;
        shared->SetKey(key);
        registry.images.emplace(key, shared);
    }
    else
        shared = found->second;

    shared->Retain();
    return shared;
}

CSceneImage* CSceneImage::FindShared(const NCacheKey& key)
{
    if (key.IsEmpty())
        return nullptr;
    SceneImageRegistry& registry = GetRegistry();
    StLock guard(registry.lock);
    auto found = registry.images.find(key);
    if (found == registry.images.end())
        return nullptr;
    found->second->Retain();
    return found->second;
}

size_t CSceneImage::GetRegistrySize()
{
    SceneImageRegistry& registry = GetRegistry();
    StLock guard(registry.lock);
    return registry.images.size();
}

void CSceneImage::RemoveFromRegistry()
{
    SceneImageRegistry& registry = GetRegistry();
    StLock guard(registry.lock);
    auto found = registry.images.find(mKey);
    // The pointer check keeps an image from removing a different one listed under an equal key.
    if (found != registry.images.end() && found->second == this)
        registry.images.erase(found);
}
