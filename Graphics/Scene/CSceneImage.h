// A reference-counted picture that a layer shows in place of drawing its
// view. Images with a key are shared through one process-wide registry.
#pragma once

#include "NCacheKey.h"
#include "NRectangle.h"
#include "NRefCounted.h"
#include "NSize.h"

class CImage;
class CScene;

class CSceneImage : public NRefCounted
{
public:
    CSceneImage() = default;

    // Leaves the registry when it has a key.
    ~CSceneImage() override;

    virtual bool IsValid() const = 0;

    // (0, 0, width, height) in pixels.
    virtual NRectangle GetBounds() const = 0;

    float GetWidth() const { return GetBounds().size.width; }
    float GetHeight() const { return GetBounds().size.height; }
    NSize GetSize() const { return GetBounds().size; }

    NCacheKey GetKey() const { return mKey; }

    // The registered image of the key, made by the scene from the image the
    // first time; one reference for the caller, one stays with the registry.
    static CSceneImage* GetShared(CScene* scene, const CImage& image, const NCacheKey& key);
    // The shared image of the key with one reference for the caller, or null
    // when none is held: callers look before drawing a picture to share.
    static CSceneImage* FindShared(const NCacheKey& key);

    // The number of keyed images registered now.
    static size_t GetRegistrySize();

private:
    void SetKey(const NCacheKey& key) { mKey = key; }
    void RemoveFromRegistry();

    NCacheKey mKey;
};
