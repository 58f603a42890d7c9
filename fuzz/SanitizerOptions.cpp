// Linked into every fuzzer. A crafted length makes Qt's readers ask for huge blocks; with the
// allocator allowed to return null they throw std::bad_alloc, which the readers under test turn
// into corrupt data, instead of the sanitizer aborting the run on the request and hiding every
// other finding of the target. Options given in ASAN_OPTIONS still take precedence.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
