// fontconfig keeps its configuration for the life of the process and frees it only at an
// explicit FcFini, which Qt does not call; on X11, Qt's xcb platform talks to the session bus,
// whose library keeps its connection's buffers likewise: no leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
