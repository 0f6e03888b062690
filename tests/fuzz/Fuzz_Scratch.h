// A scratch folder for one fuzz target's files, memory-backed where there
// is such a folder (file calls dominate a run), removed when the run ends.
#ifndef TARVOSS_TESTS_FUZZ_SCRATCH_H
#define TARVOSS_TESTS_FUZZ_SCRATCH_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

struct Fuzz_Scratch {
    std::filesystem::path folder;
    std::u8string input;
    std::u8string output;

    explicit Fuzz_Scratch(const char* name) {
        std::string path = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/";
        path += name;
        path += "-XXXXXX";
        if (!mkdtemp(path.data())) {
            std::fprintf(stderr, "no scratch folder\n");
            std::abort();
        }
        folder = path;
        input = (folder / "input.hex").u8string();
        output = (folder / "image.bin").u8string();
    }
    ~Fuzz_Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    Fuzz_Scratch(const Fuzz_Scratch&) = delete;
    Fuzz_Scratch& operator=(const Fuzz_Scratch&) = delete;
};

#endif
