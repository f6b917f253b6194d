// fontconfig (2.14) loses a few bytes while it parses its configuration in FcInit; the leak
// checker of the sanitizer build is told to look past it.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
