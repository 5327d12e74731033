// What the tests of the exchange-format encoders share: bytes to and from
// NData, the fixture files of Tests/Fixtures/Encoders/, and the owner of a
// decoded feature list, which frees the features however the test ends.
#pragma once

#include "CFeature.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "NData.h"

#include <fstream>
#include <string>
#include <vector>

namespace EncoderTestSupport
{
inline NData MakeData(const std::string& bytes) { return NData(NIndex(bytes.size()), bytes.data()); }

inline std::string ToString(const NData& data)
{
    if (data.GetSize() == 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(data.GetBytes()), size_t(data.GetSize()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The path of a fixture below Tests/Fixtures/Encoders/ ("GPX/gpx10.gpx"),
// and its bytes.
inline std::string FixturePath(const std::string& name)
{
    return std::string(TW_FIXTURES) + "/Encoders/" + name;
}
inline std::string Fixture(const std::string& name) { return ReadFile(FixturePath(name)); }

// The features a decoder made and its status; the features are freed with it.
struct Decoded
{
    Decoded() = default;
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    ~Decoded() { DeleteObjects(features); }

    NStatus status = kNoErr;
    std::vector<CFeature*> features;

    size_t size() const { return features.size(); }
    CFeature* operator[](size_t index) const { return features.at(index); }

    // The feature at the index as the class of the code; none when there is
    // no feature there or it is of another class.
    template <class T> T* At(size_t index, int32_t classCode) const
    {
        if (index >= features.size() || !features[index]->IsClass(classCode))
            return nullptr;
        return static_cast<T*>(features[index]);
    }
    // The waypoint or track at the index (an index past the end throws, which
    // fails the test); none when the feature there is of another class.
    CFeatureWaypoint* At(size_t index) const { return Waypoint(index); }
    CFeatureWaypoint* Waypoint(size_t index) const
    {
        return As<CFeatureWaypoint>(index, kLibraryClassWaypoint);
    }
    CFeatureTrack* Track(size_t index) const { return As<CFeatureTrack>(index, kLibraryClassTrack); }

private:
    template <class T> T* As(size_t index, int32_t classCode) const
    {
        CFeature* feature = features.at(index);
        return feature->IsClass(classCode) ? static_cast<T*>(feature) : nullptr;
    }

public:
    // The one route of a route file; none when there is not exactly one feature.
    CFeatureRoute* Route() const
    {
        return features.size() == 1 ? At<CFeatureRoute>(0, kLibraryClassRoute) : nullptr;
    }
};
} // namespace EncoderTestSupport
