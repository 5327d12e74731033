// The waypoints the application benchmarks fill their libraries with: names
// of a few common words and numbers, a description on every fourth, spread
// over the inhabited latitudes; the same set for a count on every run.
#pragma once

#include "CFeatureLibrary.h"
#include "CFeatureWaypoint.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

inline std::vector<CFeature*> MakeBenchWaypoints(int count)
{
    static const char* const words[] = {"Camp", "Peak", "Lake", "Bridge", "Hut", "Spring", "Pass", "Ford"};
    std::mt19937 random(4711);
    std::vector<CFeature*> features;
    features.reserve(size_t(count));
    for (int n = 0; n < count; ++n)
    {
        auto* waypoint = new CFeatureWaypoint();
        const std::string word = words[random() % 8];
        waypoint->SetName(NString((word + " " + std::to_string(random() % 100000)).c_str()));
        if (n % 4 == 0)
            waypoint->SetDescription(NString((std::string("near the ") + words[random() % 8]).c_str()));
        waypoint->SetCoordinate(
            CCoordinate(-60.0 + double(random() % 12000) / 100.0, -180.0 + double(random() % 36000) / 100.0));
        features.push_back(waypoint);
    }
    return features;
}

// An SQLite library of `count` bench waypoints in `folder`, filled once per
// count and kept until another count is asked for.
inline CFeatureLibrary& GetBenchLibrary(const std::string& folder, int count)
{
    static std::unique_ptr<CFeatureLibrary> library;
    static int filled = 0;
    if (library != nullptr && filled == count)
        return *library;
    library = std::make_unique<CFeatureLibrary>();
    const std::string path = folder + "/Library" + std::to_string(count) + ".db3";
    std::remove(path.c_str());
    if (library->Open(NFile(path.c_str())) != kNoErr)
        std::abort();
    std::vector<CFeature*> features = MakeBenchWaypoints(count);
    library->AddFeatures(features);
    filled = count;
    return *library;
}
