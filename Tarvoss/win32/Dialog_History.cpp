/*
 * Takes a snapshot of the open-file dialog's history keys in the current user's registry when an
 * object is made, then reads them again on destruction and writes back only what differs. The
 * dialog must open and close within the object's life, as the first snapshot is the only record of
 * the earlier state.
 */
#include "Dialog_History.h"

namespace {

constexpr wchar_t kDialogs[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\";
constexpr const wchar_t* kHistories[] = {L"LastVisitedMRU", L"LastVisitedPidlMRU", L"OpenSavePidlMRU"};

}  // namespace

Dialog_History::Values Dialog_History::Read() {
    Values values;
    for (const wchar_t* history : kHistories) {
        auto& read = values[history];
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kDialogs) + history).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            continue;
        for (DWORD index = 0;; ++index) {
            wchar_t name[16384];
            DWORD name_length = 16384;
            Value value;
            DWORD size = 0;
            if (RegEnumValueW(key, index, name, &name_length, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
                break;
            value.data.resize(size);
            // The sizing call replaced the buffer's capacity with the name's length, so it is set
            // again or the second read would have no room for the NUL.
            name_length = 16384;
            if (RegEnumValueW(key, index, name, &name_length, nullptr, &value.type, value.data.data(), &size) ==
                ERROR_SUCCESS) {
                value.data.resize(size);
                read[std::wstring(name, name_length)] = std::move(value);
            }
        }
        RegCloseKey(key);
    }
    return values;
}

Dialog_History::Dialog_History() : before_(Read()) {}

Dialog_History::~Dialog_History() {
    const Values after = Read();
    for (const auto& [history, values] : after) {
        const auto& earlier = before_[history];
        if (values == earlier) continue;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kDialogs) + history).c_str(), 0, KEY_SET_VALUE, &key) !=
            ERROR_SUCCESS)
            continue;
        // With a and b before, and a changed b and a new c now, c is deleted here and the next
        // loop writes a and b back.
        for (const auto& [name, value] : values)
            if (!earlier.contains(name)) RegDeleteValueW(key, name.c_str());
        for (const auto& [name, value] : earlier) {
            const auto now = values.find(name);
            if (now == values.end() || !(now->second == value))
                RegSetValueExW(key, name.c_str(), 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
        }
        RegCloseKey(key);
    }
}
