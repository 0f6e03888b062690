// The loader's entry for Plemondra.dll, in place of the C runtime's: the
// library has nothing to set up or tear down, so every notification (process
// and thread, attach and detach) is accepted untouched. Linked without the C
// runtime, the DLL imports nothing at all.
extern "C" int __stdcall Plemondra_Entry(void* /*instance*/, unsigned long /*reason*/, void* /*reserved*/) {
    return 1;
}
