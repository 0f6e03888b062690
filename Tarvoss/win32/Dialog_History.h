// The common open-file dialog keeps the folders it was used in, per
// program, in the user's registry (ComDlg32's LastVisitedMRU and
// LastVisitedPidlMRU, the files in OpenSavePidlMRU). OFN_DONTADDTORECENT
// asks Windows not to; Wine writes them all the same. Kept as they were
// around one showing of the dialog, so nothing of ours stays between runs.
#ifndef TARVOSS_WIN32_DIALOG_HISTORY_H
#define TARVOSS_WIN32_DIALOG_HISTORY_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

class Dialog_History {
public:
    Dialog_History();   // what the history holds now
    ~Dialog_History();  // put back: values added since removed, values changed restored
    Dialog_History(const Dialog_History&) = delete;
    Dialog_History& operator=(const Dialog_History&) = delete;

private:
    struct Value {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        friend bool operator==(const Value&, const Value&) = default;
    };
    // By the history's key under ComDlg32, then by the value's name.
    using Values = std::map<std::wstring, std::map<std::wstring, Value>>;

    static Values Read();

    Values before_;
};

#endif
