// fontconfig keeps its configuration for the life of the process and frees it only at an
// explicit FcFini, which Qt does not call: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
