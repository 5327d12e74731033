// Shared main of every test executable: GoogleTest with the C locale for
// numbers, whatever the environment says.
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
