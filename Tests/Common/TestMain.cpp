// Shared main of every test executable: GoogleTest with the C locale for
// numbers, whatever the environment says, and a preferences folder of the
// process's own, so that tests run side by side never share a stored
// preference (ctest starts one process per test).
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

namespace
{
std::string MakeOwnConfigFolder()
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tw-test-config-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return std::string();
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    return pattern;
}
} // namespace

int main(int argc, char** argv)
{
    setlocale(LC_ALL, "C");
    const std::string config = MakeOwnConfigFolder();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!config.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(config, error);
    }
    return result;
}
