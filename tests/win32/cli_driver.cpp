// tarvoss-cli.exe under Wine, as scripts and build jobs run it: several
// conversions to one name at once, and Ctrl+C in the middle of one.
// usage: cli_driver parallel|interrupt|early-interrupt|spellings|held|read-only TARVOSS_CLI_EXE WORK_FOLDER
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Driver_Support.h"
#include "Hex_Fixture.h"
#include "Tarvoss_Session.h"

using namespace Driver;

namespace {

using Bytes = std::vector<unsigned char>;

std::vector<std::wstring> Names_In(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void Empty_Folder(const std::wstring& folder) {
    for (const auto& name : Names_In(folder)) DeleteFileW((folder + L"\\" + name).c_str());
}

// A whole 64 KiB image of its own for each seed (tests/support's fixture).
Bytes Image(int seed) { return Hex_Fixture::Image_Bytes(static_cast<std::uint32_t>(seed)); }

PROCESS_INFORMATION Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder,
                          DWORD flags = 0, HANDLE input = nullptr) {
    std::wstring command = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (input) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION info{};
    Check(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, input != nullptr, flags, nullptr,
                         folder.c_str(), &startup, &info),
          L"cannot start " + exe);
    return info;
}

DWORD Finish(PROCESS_INFORMATION& info) {
    Check(WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0, L"tarvoss-cli.exe did not end");
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
}

// Two, then eight conversions to one name at once, round after round: each
// exits 0, and the name and the backups hold the earlier file and every
// image exactly once, none blended with another.
void Parallel(const std::wstring& cli, const std::wstring& work) {
    const std::wstring folder = work + L"\\parallel";
    Make_Folder(folder);
    std::vector<std::string> hex;
    for (int seed = 1; seed <= 8; ++seed) hex.push_back(Hex_Fixture::Hex_File(Image(seed)));
    for (const int jobs : {2, 8}) {
        for (int round = 1; round <= (jobs == 2 ? 12 : 5); ++round) {
            const std::wstring where = std::to_wstring(jobs) + L" at once, round " + std::to_wstring(round);
            Empty_Folder(folder);
            const std::string earlier = "old " + std::to_string(round);
            Write_File(folder + L"\\out.bin", earlier);
            for (int seed = 1; seed <= jobs; ++seed)
                Write_File(folder + L"\\in" + std::to_wstring(seed) + L".hex", hex[static_cast<std::size_t>(seed - 1)]);
            std::vector<PROCESS_INFORMATION> runs;
            for (int seed = 1; seed <= jobs; ++seed)
                runs.push_back(Start(cli, L"-q in" + std::to_wstring(seed) + L".hex out.bin", folder));
            for (auto& run : runs) Check_Equal(static_cast<long long>(Finish(run)), 0, where + L": exit code");

            std::vector<Bytes> expected{Bytes(earlier.begin(), earlier.end())};
            for (int seed = 1; seed <= jobs; ++seed) expected.push_back(Image(seed));
            std::vector<Bytes> found;
            for (const auto& name : Names_In(folder)) {
                if (name == L"out.bin" || name.ends_with(L".BAK")) found.push_back(Read_File(folder + L"\\" + name));
                Check(!name.ends_with(L".part"), where + L": a temporary file was left: " + name);
            }
            std::sort(expected.begin(), expected.end());
            std::sort(found.begin(), found.end());
            Check(found == expected, where + L": images blended or lost (" + std::to_wstring(found.size()) +
                                         L" files for " + std::to_wstring(expected.size()) + L" images)");
        }
    }
}

// 32 conversions to one file at once, each naming it one of four ways.
// They take turns all the same: each exits 0, and every image and the
// earlier file are there exactly once.
void Spelled_At_Once(const std::wstring& cli, const std::wstring& folder, const std::vector<std::wstring>& names,
                     const std::wstring& which) {
    constexpr int kAtOnce = 32;
    std::vector<std::string> hex;
    for (int seed = 1; seed <= kAtOnce; ++seed) hex.push_back(Hex_Fixture::Hex_File(Image(seed)));
    for (int round = 1; round <= 6; ++round) {
        const std::wstring where = which + L", round " + std::to_wstring(round);
        Empty_Folder(folder);
        const std::string earlier = "old " + std::to_string(round);
        Write_File(folder + L"\\out.bin", earlier);
        for (const auto& name : names)
            if (name.find(L'\\') != std::wstring::npos)
                Check(Exists(name), where + L": the spelling " + name + L" leads to the file");
        for (int seed = 1; seed <= kAtOnce; ++seed)
            Write_File(folder + L"\\in" + std::to_wstring(seed) + L".hex", hex[static_cast<std::size_t>(seed - 1)]);
        // Started held, then let go together, so that they reach their names at about one moment.
        std::vector<PROCESS_INFORMATION> runs;
        for (int seed = 1; seed <= kAtOnce; ++seed)
            runs.push_back(Start(cli, L"-q in" + std::to_wstring(seed) + L".hex \"" + names[static_cast<std::size_t>(seed % 4)] + L"\"",
                                 folder, CREATE_SUSPENDED));
        for (auto& run : runs) ResumeThread(run.hThread);
        for (auto& run : runs) Check_Equal(static_cast<long long>(Finish(run)), 0, where + L": exit code");
        std::vector<Bytes> expected{Bytes(earlier.begin(), earlier.end())};
        for (int seed = 1; seed <= kAtOnce; ++seed) expected.push_back(Image(seed));
        std::vector<Bytes> found;
        for (const auto& name : Names_In(folder))
            if (name == L"out.bin" || name.ends_with(L".BAK")) found.push_back(Read_File(folder + L"\\" + name));
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        Check(found == expected, where + L": images blended or lost (" + std::to_wstring(found.size()) + L" files for " +
                                     std::to_wstring(expected.size()) + L" images)");
    }
}

// One folder named as "out.bin" in it, as a \\?\ path, through a second
// drive letter and through a linked folder (both set up by the test's
// script); then that drive's root, which is the same folder, in the
// spellings that name a root: the drive, \\?\, \\.\ and the drive in lower case with a ".".
void Spellings(const std::wstring& cli, const std::wstring& work) {
    const std::wstring folder = work + L"\\spellings";
    Check(GetFileAttributesW(L"Y:\\") != INVALID_FILE_ATTRIBUTES, L"no drive Y: for the spellings");
    Spelled_At_Once(cli, folder, {L"out.bin", L"\\\\?\\" + folder + L"\\out.bin", L"Y:\\out.bin",
                                  work + L"\\linked\\out.bin"},
                    L"a folder");
    Spelled_At_Once(cli, folder, {L"Y:\\out.bin", L"\\\\?\\Y:\\out.bin", L"\\\\.\\Y:\\out.bin", L"y:\\.\\out.bin"},
                    L"a drive's root");
}

// The output held open by another process, in each way it may share it:
// the conversion succeeds, or fails leaving the folder as it was (the
// earlier image, no backup left behind, no temporary file); never between.
void Held(const std::wstring& cli, const std::wstring& work) {
    const std::wstring folder = work + L"\\held";
    Make_Folder(folder);
    const std::string old = "the earlier image";
    for (const DWORD sharing : {0ul, static_cast<DWORD>(FILE_SHARE_READ), static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE),
                                static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
        const std::wstring where = L"held with sharing " + std::to_wstring(sharing);
        Empty_Folder(folder);
        Write_File(folder + L"\\in.hex", Hex_Fixture::Hex_File(Image(1)));
        Write_File(folder + L"\\out.bin", old);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const HANDLE holder = CreateFileW((folder + L"\\out.bin").c_str(), GENERIC_READ, sharing, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            Check(holder != INVALID_HANDLE_VALUE, where + L": cannot hold the output");
            auto run = Start(cli, L"-q in.hex out.bin", folder);
            const DWORD code = Finish(run);
            CloseHandle(holder);
            const auto names = Names_In(folder);
            std::size_t backups = 0;
            for (const auto& name : names) {
                backups += name.ends_with(L".BAK");
                Check(!name.ends_with(L".part"), where + L": a temporary file was left");
            }
            const auto image = Read_File(folder + L"\\out.bin");
            std::printf("%ls, attempt %d: exit %lu, %zu backups\n", where.c_str(), attempt + 1, code, backups);
            if (code == 0) {
                Check(image == Image(1), where + L": exit 0 but not the new image");
                Check(backups == static_cast<std::size_t>(attempt + 1), where + L": the earlier image not in a backup");
            } else {
                Check(std::string(image.begin(), image.end()) == old || image == Image(1), where + L": the name lost its image");
                Check(backups == static_cast<std::size_t>(image == Image(1) ? 1 : 0),
                      where + L": a failure left a backup behind");
            }
        }
    }
}

// A read-only earlier image, which Windows itself will not replace: it
// goes to its backup name with its attributes, and the new image, not
// read-only, takes the name.
void Read_Only(const std::wstring& cli, const std::wstring& work) {
    const std::wstring folder = work + L"\\read-only";
    Make_Folder(folder);
    for (const auto& name : Names_In(folder)) SetFileAttributesW((folder + L"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
    Empty_Folder(folder);
    Write_File(folder + L"\\in.hex", Hex_Fixture::Hex_File(Image(2)));
    Write_File(folder + L"\\out.bin", "the earlier image");
    Check(SetFileAttributesW((folder + L"\\out.bin").c_str(), FILE_ATTRIBUTE_READONLY), L"cannot make it read-only");
    auto run = Start(cli, L"-q in.hex out.bin", folder);
    Check_Equal(static_cast<long long>(Finish(run)), 0, L"exit code over a read-only image");
    Check(Read_File(folder + L"\\out.bin") == Image(2), L"the new image under the name");
    Check(!(GetFileAttributesW((folder + L"\\out.bin").c_str()) & FILE_ATTRIBUTE_READONLY), L"the new image is read-only");
    bool kept = false;
    for (const auto& name : Names_In(folder)) {
        if (!name.ends_with(L".BAK")) continue;
        const auto bytes = Read_File(folder + L"\\" + name);
        kept = std::string(bytes.begin(), bytes.end()) == "the earlier image" &&
               (GetFileAttributesW((folder + L"\\" + name).c_str()) & FILE_ATTRIBUTE_READONLY);
    }
    Check(kept, L"the earlier image, read-only still, in its backup");
}

// Ctrl+C as the console delivers it: a thread of the process's own that
// starts at CtrlRoutine and runs the process's handlers. (Wine started
// without a terminal has no console for GenerateConsoleCtrlEvent to reach.)
// False when the process had ended, or was ending, before the Ctrl+C could
// reach it: a process on its way out takes no new thread, and a Ctrl+C
// after the end is no fault. However fast the machine, either may happen.
bool Send_Ctrl_C(const PROCESS_INFORMATION& run) {
    const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
    Check(routine != nullptr, L"no CtrlRoutine to start");
    const HANDLE thread = CreateRemoteThread(run.hProcess, nullptr, 0, routine,
                                             reinterpret_cast<void*>(static_cast<std::uintptr_t>(CTRL_C_EVENT)), 0, nullptr);
    if (thread) {
        CloseHandle(thread);
        return true;
    }
    const DWORD error = GetLastError();
    Check(WaitForSingleObject(run.hProcess, 60000) == WAIT_OBJECT_0,
          L"cannot start CtrlRoutine in a running tarvoss-cli.exe: error " + std::to_wstring(error));
    return false;
}

bool Has_Temporary_File(const std::wstring& folder) {
    for (const auto& name : Names_In(folder))
        if (name.starts_with(L"tarvoss-") && name.ends_with(L".part")) return true;
    return false;
}

// Ctrl+C while the input still arrives through a pipe: the process ends
// as Ctrl+C ends it, and the folder is as it was.
void Interrupt(const std::wstring& cli, const std::wstring& work) {
    const std::wstring folder = work + L"\\interrupt";
    Make_Folder(folder);
    Empty_Folder(folder);
    Write_File(folder + L"\\out.bin", "old");
    const auto before = Names_In(folder);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    Check(CreatePipe(&read_end, &write_end, &inherit, 0), L"cannot make a pipe");
    SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
    auto run = Start(cli, L"-q - out.bin", folder, 0, read_end);
    CloseHandle(read_end);
    const std::string text = Hex_Fixture::Hex_File(Image(1));
    DWORD written = 0;
    Check(WriteFile(write_end, text.data(), static_cast<DWORD>(text.size() / 2), &written, nullptr),
          L"cannot feed the input");
    Wait_For([&] { return Has_Temporary_File(folder); }, L"the temporary file");
    Send_Ctrl_C(run);
    const DWORD code = Finish(run);
    CloseHandle(write_end);
    Check_Equal(static_cast<long long>(code), static_cast<long long>(STATUS_CONTROL_C_EXIT),
                L"exit code after Ctrl+C");
    Check(Names_In(folder) == before, L"the folder changed");
    const auto earlier = Read_File(folder + L"\\out.bin");
    Check(std::string(earlier.begin(), earlier.end()) == "old", L"the earlier image changed");
}

// Ctrl+C in the first moments of the process, before or as it sets its
// console handler up: never an exit of 0, which would read as success.
void Early_Interrupt(const std::wstring& cli, const std::wstring& work) {
    const std::wstring folder = work + L"\\early";
    Make_Folder(folder);
    Write_File(folder + L"\\in.hex", Hex_Fixture::Hex_File(Image(1)));
    // The last step comes well after the end, however fast the conversion was.
    for (const DWORD delay : {0u, 1u, 2u, 5u, 10u, 20u, 40u, 2000u}) {
        Empty_Folder(folder);
        Write_File(folder + L"\\in.hex", Hex_Fixture::Hex_File(Image(1)));
        auto run = Start(cli, L"-q in.hex out.bin", folder, CREATE_SUSPENDED);
        ResumeThread(run.hThread);
        if (delay) Sleep(delay);
        const bool delivered = Send_Ctrl_C(run);
        const DWORD code = Finish(run);
        std::printf("Ctrl+C %lu ms after the start%s: exit code 0x%lX\n", delay, delivered ? "" : ", after its end", code);
        if (!delivered) Check(code == 0, L"Ctrl+C " + std::to_wstring(delay) + L" ms after the start: ended before it, not with 0");
        Check(code != 0 || Exists(folder + L"\\out.bin"),
              L"Ctrl+C " + std::to_wstring(delay) + L" ms after the start: exit 0 with nothing converted");
        Check(code == 0 || code == static_cast<DWORD>(STATUS_CONTROL_C_EXIT),
              L"Ctrl+C " + std::to_wstring(delay) + L" ms after the start: exit code " + std::to_wstring(code));
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: cli_driver parallel|interrupt TARVOSS_CLI_EXE WORK_FOLDER\n");
        return 2;
    }
    const std::wstring which = argv[1];
    const std::wstring cli = Windows_Path(argv[2]);
    const std::wstring work = Windows_Path(argv[3]);
    Make_Folder(work);
    try {
        if (which == L"parallel") {
            Parallel(cli, work);
        } else if (which == L"interrupt") {
            Interrupt(cli, work);
        } else if (which == L"early-interrupt") {
            Early_Interrupt(cli, work);
        } else if (which == L"spellings") {
            Spellings(cli, work);
        } else if (which == L"held") {
            Held(cli, work);
        } else if (which == L"read-only") {
            Read_Only(cli, work);
        } else {
            Fail(L"unknown case " + which);
        }
    } catch (const std::exception&) {
        return 1;
    }
    std::printf("cli_driver %ls: passed\n", which.c_str());
    return 0;
}
