#pragma once

// Which leaks inside Xerces-C a fuzz target judges. Included by one source
// file of each target that parses XML.
//
// Xerces-C 3.2.4 leaks the nodes of a DTD content model it gives up on
// part-way, in element content (DTDScanner::scanChildren) and in mixed
// content (DTDScanner::scanMixed): a few hundred bytes per malformed
// document, inside the library; known, not ours to mend. The library is
// built without frame pointers, so telling those leaks from others means
// unwinding every allocation the slow way, which costs a target nine tenths
// of its speed. The XML parser's and the custom-map reader's targets pay it
// and judge every other leak in the library. A target that defines
// VD_FUZZ_LEAVES_XERCES_LEAKS before the include unwinds by frame pointers,
// which end at the library's first frame: what the library allocates is
// then left to those two targets, and the target judges its own readers'
// allocations.
#if defined(VD_FUZZ_LEAVES_XERCES_LEAKS)
extern "C" const char* __lsan_default_suppressions() { return "leak:libxerces-c\n"; }
#else
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=30"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:xercesc_3_2::DTDScanner::scanChildren\n"
         "leak:xercesc_3_2::DTDScanner::scanMixed\n";
}
#endif
