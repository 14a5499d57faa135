// Pango keeps a font map per thread and fontconfig its configuration and
// caches for the life of the process; the main thread's are never released,
// so the leak checker of sanitizer builds would count them. OSMesa, which
// the 3-D scene's tests draw with, keeps its drawing back end's state for
// the process as well. Only allocations made inside those libraries are
// excused.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libpangoft2-1.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libOSMesa.so\n";
}
