// Helpers for the tests of the simple exchange formats: gpsbabel run as a
// reference peer (found on PATH; a missing program fails the test), a reader
// of the points in the GPX text it writes, and small object builders.
#pragma once

#include "CFeature.h"
#include "CommaLocale.h"
#include "CFeatureWaypoint.h"
#include "NData.h"
#include "NXMLEncoder.h"
#include "NXMLNode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace SimpleFormatPeer
{
inline NData MakeData(const std::string& bytes) { return NData(NIndex(bytes.size()), bytes.data()); }

inline std::string ToString(const NData& data)
{
    return std::string(reinterpret_cast<const char*>(data.GetBytes(0)), size_t(data.GetSize()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Fixture(const std::string& name)
{
    return ReadFile(std::string(TW_FIXTURES) + "/Encoders/" + name);
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline CFeatureWaypoint* MakeWaypoint(const char* name, double latitude, double longitude,
                                      const char* description = "", const char* url = "")
{
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    waypoint->SetName(name);
    waypoint->SetDescription(description);
    waypoint->SetUrl(url);
    waypoint->SetCoordinate(CCoordinate(latitude, longitude));
    return waypoint;
}

// Runs gpsbabel with the arguments (an argument vector, no shell) and
// returns what it wrote to its output; a failure to start or a non-zero exit
// fails the test.
inline std::string RunGpsbabel(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::string program = "gpsbabel";
    argv.push_back(program.data());
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
    {
        ADD_FAILURE() << "pipe failed";
        return std::string();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "gpsbabel", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    if (spawned == 0)
    {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                output.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    if (spawned != 0)
    {
        ADD_FAILURE() << "gpsbabel could not be started (is it installed and on PATH?)";
        return std::string();
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "gpsbabel failed (" << status << ")";
    return output;
}

// A point of a GPX document written by gpsbabel.
struct PeerPoint
{
    double latitude = 0.0;
    double longitude = 0.0;
    std::string name;
    std::string description;
};

inline void CollectPoints(const NXMLNode* node, const NString& element, std::vector<PeerPoint>& points)
{
    for (const NXMLNode* child : node->GetChildren())
    {
        if (child->IsElement(element))
        {
            PeerPoint point;
            point.latitude = strtod(child->GetAttribute("lat").GetUTF8(), nullptr);
            point.longitude = strtod(child->GetAttribute("lon").GetUTF8(), nullptr);
            if (const NXMLNode* name = child->GetChild(NString("name")))
                point.name = name->GetContents().GetUTF8();
            if (const NXMLNode* desc = child->GetChild(NString("desc")))
                point.description = desc->GetContents().GetUTF8();
            points.push_back(point);
        }
        CollectPoints(child, element, points);
    }
}

// The points of the GPX text with that element name ("wpt", "rtept").
inline std::vector<PeerPoint> ReadPeerPoints(const std::string& gpx, const char* element)
{
    std::vector<PeerPoint> points;
    NXMLEncoder encoder;
    std::unique_ptr<NXMLNode> tree(
        encoder.Decode(NString(gpx.data(), NIndex(gpx.size()), kNStringEncodingUTF8)));
    EXPECT_TRUE(tree != nullptr) << gpx;
    if (tree)
        CollectPoints(tree.get(), NString(element), points);
    return points;
}

// Sets a comma-decimal locale for the life of the object.
using CommaDecimalLocale = CommaLocale;
} // namespace SimpleFormatPeer
