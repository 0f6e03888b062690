// The small toolkit layer the window logic is written against. Each toolkit
// (qt/, win32/) implements exactly this and nothing more. Positions and
// sizes are in twips (1/1440 inch); a toolkit converts to its own units in
// one place. Texts are UTF-8.
#ifndef TARVOSS_TOOLKIT_H
#define TARVOSS_TOOLKIT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Progress.h"

namespace Toolkit {

struct Twips_Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Twips_Rect&, const Twips_Rect&) = default;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Text_Box {
public:
    virtual std::u8string Text() const = 0;
    // A text too long for the box shows its end, where a path's file name is.
    virtual void Set_Text(const std::u8string& text) = 0;
    virtual Twips_Rect Geometry() const = 0;
    virtual void Set_Geometry(const Twips_Rect& rect) = 0;
    virtual void Set_Colours(Rgb background, Rgb text) = 0;

protected:
    ~Text_Box() = default;
};

class Button {
public:
    virtual bool Enabled() const = 0;
    virtual void Set_Enabled(bool enabled) = 0;

protected:
    ~Button() = default;
};

// Also the conversion's progress indicator; values above 100 show as full.
class Progress_Bar : public Progress_Indicator {
public:
    virtual Twips_Rect Geometry() const = 0;
    virtual void Set_Geometry(const Twips_Rect& rect) = 0;
    virtual bool Enabled() const = 0;
    virtual bool Visible() const = 0;
    virtual float Value() const = 0;

protected:
    ~Progress_Bar() = default;
};

class Open_File_Dialog {
public:
    enum class Outcome {
        chosen,     // File_Name() holds the full path
        cancelled,  // the user cancelled while a cancel is an error
        failed,     // the dialog could not be shown
    };

    virtual void Set_Title(const std::u8string& title) = 0;
    // The Windows open-file flags (OFN_READONLY | OFN_CREATEPROMPT = 0x2001).
    virtual void Set_Options(std::uint32_t flags) = 0;
    // "Description|pattern".
    virtual void Set_Filter(const std::u8string& filter) = 0;
    virtual void Set_Cancel_Error(bool cancel_is_error) = 0;
    // Modal to the window.
    virtual Outcome Show_Open() = 0;
    virtual std::u8string File_Name() const = 0;

protected:
    ~Open_File_Dialog() = default;
};

class Message_Box {
public:
    static constexpr int kCritical = 16;
    static constexpr int kInformation = 64;

    // Modal to the window, one OK button; style is kCritical or kInformation.
    virtual void Show(const std::u8string& text, int style, const std::u8string& title) = 0;

protected:
    ~Message_Box() = default;
};

class File_Lookup {
public:
    // Ordinary files matching the name, where only * and ? in its last part
    // are wildcards. Folders, hidden and system files do not count.
    virtual std::size_t Count_Ordinary_Files(const std::u8string& name) = 0;
    // An existing folder at exactly this path.
    virtual bool Is_Folder(const std::u8string& path) = 0;

protected:
    ~File_Lookup() = default;
};

class Window {
public:
    virtual void Set_Caption(const std::u8string& caption) = 0;
    // Closes the window for good; the program ends with it.
    virtual void Close() = 0;

protected:
    ~Window() = default;
};

// What a toolkit reports to the window logic.
class Window_Events {
public:
    virtual void Form_Load() = 0;
    virtual void txtHexFileName_Click() = 0;
    virtual void cmdConvert_Click() = 0;
    // False defers the close: the logic closes the window itself later.
    virtual bool Close_Requested() = 0;
    // Whether this path dropped now would be taken, for the toolkit's drag
    // feedback (the no-drop cursor): not while Convert is disabled or a
    // handler runs, and never a folder.
    virtual bool Drop_Allowed(const std::u8string& path) = 0;
    // The first path of a drop of local files; the others are passed over.
    // A drag of anything else never gets here.
    virtual void File_Dropped(const std::u8string& path) = 0;

protected:
    ~Window_Events() = default;
};

// Everything the logic may touch, owned by the toolkit.
struct Controls {
    Window& frmMain;
    Text_Box& txtHexFileName;
    Button& cmdConvert;
    Progress_Bar& ProgressBar1;
    Open_File_Dialog& CommonDlg;
    Message_Box& messages;
    Event_Pump& events;
    File_Lookup& files;
};

}  // namespace Toolkit

#endif
