// fontconfig leaks a few bytes while it parses its configuration files, once per process; the
// leak checker of sanitizer builds would otherwise fail every run that looks up a font.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
