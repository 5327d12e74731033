// Fontconfig and D-Bus, loaded by Qt, keep a little memory to exit; the same list as
// Tests/Fixtures/lsan.supp, so a plain ctest run agrees with make test.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
