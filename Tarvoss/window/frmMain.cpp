#include "frmMain.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Conversion.h"
#include "Outcome_Messages.h"
#include "output/Output_Name.h"
#include "text/Text_Support.h"

namespace {

constexpr char8_t kDialogTitle[] = u8"Open File";
// OFN_READONLY | OFN_CREATEPROMPT.
constexpr std::uint32_t kDialogOptions = 8193;
constexpr char8_t kDialogFilter[] = u8"Intel Hex File(*.HEX)|*.HEX";

constexpr char8_t kFailureTitle[] = u8"错误";
constexpr char8_t kSuccessTitle[] = u8"提示";
constexpr char8_t kLineBreak[] = u8"\r\n";
constexpr char8_t kSuccessTrailer[] = u8"     ";

}  // namespace

// Marks a handler as running; the outermost one carries out a close that
// was asked for meanwhile.
class frmMain::Busy {
public:
    explicit Busy(frmMain& window) : window_(window) { ++window_.busy_depth_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    ~Busy() {
        if (--window_.busy_depth_ == 0) window_.Finish_Deferred_Close();
    }

private:
    frmMain& window_;
};

void frmMain::Form_Load() {
    const Toolkit::Twips_Rect box = controls_.txtHexFileName.Geometry();
    Toolkit::Twips_Rect bar = controls_.ProgressBar1.Geometry();
    bar.top = box.top + 20;
    bar.left = box.left + 20;
    bar.height = box.height - 30;
    bar.width = box.width - 30;
    controls_.ProgressBar1.Set_Geometry(bar);
    controls_.ProgressBar1.Set_Visible(false);
}

std::u8string frmMain::Absolute(const std::u8string& name) const {
    if (name.empty() || start_folder_.empty()) return name;
    // A name with its own root (or, on Windows, its own drive) keeps it.
    const std::filesystem::path joined = std::filesystem::path(start_folder_) / std::filesystem::path(name);
    // Only "." and ".." go; the name is otherwise shown as it was given.
    const bool dotted = std::any_of(joined.begin(), joined.end(), [](const std::filesystem::path& part) {
        return part == std::filesystem::path(u8".") || part == std::filesystem::path(u8"..");
    });
    if (!dotted) return joined.u8string();
    const std::filesystem::path normal = joined.lexically_normal();
    // Where ".." follows a linked folder the system goes up from the
    // link's target, not from where the link lies: the file it leads to, named.
    std::error_code error;
    if (normal != joined && std::filesystem::exists(joined, error) && !std::filesystem::equivalent(joined, normal, error))
        return std::filesystem::weakly_canonical(joined, error).u8string();
    return normal.u8string();
}

void frmMain::File_Named(const std::u8string& text) {
    // The box trims its text anyway; a relative name is taken where the program started.
    const std::u8string trimmed(Text_Support::Trimmed(text));
    const bool relative = !trimmed.empty() && std::filesystem::path(trimmed).is_relative();
    controls_.txtHexFileName.Set_Text(relative ? Absolute(trimmed) : text);
}

void frmMain::txtHexFileName_Click() {
    if (closed_) return;
    Busy busy(*this);
    Choose_File();
}

void frmMain::Choose_File() {
    try {
        auto& dialog = controls_.CommonDlg;
        dialog.Set_Title(kDialogTitle);
        dialog.Set_Options(kDialogOptions);
        dialog.Set_Cancel_Error(true);
        dialog.Set_Filter(kDialogFilter);
        if (dialog.Show_Open() != Toolkit::Open_File_Dialog::Outcome::chosen) return;
        if (close_pending_) return;
        controls_.txtHexFileName.Set_Text(dialog.File_Name());
    } catch (...) {
        // A failure here, like a cancel, leaves the box as it was.
    }
}

void frmMain::cmdConvert_Click() {
    if (closed_) return;
    Busy busy(*this);
    controls_.cmdConvert.Set_Enabled(false);

    // A typed relative name is taken against the start folder, not against
    // whatever folder the process is in by now.
    std::u8string strHEXFileName;
    for (;;) {
        strHEXFileName = Absolute(std::u8string(Text_Support::Trimmed(controls_.txtHexFileName.Text())));
        if (!strHEXFileName.empty() && controls_.files.Count_Ordinary_Files(strHEXFileName) > 0) break;
        Choose_File();
        if (close_pending_) return;
    }

    bool converted = false;
    const std::optional<std::u8string> output =
        Output_Name_For(Absolute(std::u8string(Text_Support::Trimmed(controls_.txtHexFileName.Text()))));
    std::u8string strBinFileName;
    // A typed name of fewer than four characters has no output name: it fails
    // without converting.
    if (output) {
        strBinFileName = *output;
        converted = Tarvoss_Convert(strHEXFileName, strBinFileName, controls_.ProgressBar1, controls_.events);
        if (close_pending_) return;
    }

    if (converted) {
        std::u8string text = kSuccessText;
        text += kLineBreak;
        text += strBinFileName;
        text += kSuccessTrailer;
        controls_.messages.Show(text, Toolkit::Message_Box::kInformation, kSuccessTitle);
    } else {
        controls_.messages.Show(kFailureText, Toolkit::Message_Box::kCritical, kFailureTitle);
    }
    if (close_pending_) return;
    controls_.cmdConvert.Set_Enabled(true);
}

bool frmMain::Close_Requested() {
    // Already closing: nothing to defer.
    if (closed_) return true;
    if (busy_depth_ > 0) {
        close_pending_ = true;
        return false;
    }
    closed_ = true;
    return true;
}

bool frmMain::Drop_Allowed(const std::u8string& path) {
    return !closed_ && busy_depth_ == 0 && controls_.cmdConvert.Enabled() && !path.empty() &&
           !controls_.files.Is_Folder(Absolute(path));
}

void frmMain::File_Dropped(const std::u8string& path) {
    if (!Drop_Allowed(path)) return;
    controls_.txtHexFileName.Set_Text(Absolute(path));
}

void frmMain::Finish_Deferred_Close() {
    if (!close_pending_ || closed_) return;
    closed_ = true;
    controls_.frmMain.Close();
}
