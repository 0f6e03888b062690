/*
 * Stands in for the toolkit so that tests can drive the window logic without a real window.
 * Setters keep their values in plain fields, which a test can read afterwards or preset for the
 * getters. Each toolkit call goes through Touch first, which checks the closed flag shared by all
 * parts. The dialog, message box and pump also record the state around them, then run the test's
 * hook, which may call back into the logic.
 */
#include "Fake_Layer.h"

#include <stdexcept>

#include "window/frmMain_Design.h"

void Fake_Part::Touch() const {
    // A const getter can still count here, because layer is a reference.
    if (layer.closed) ++layer.touched_after_close;
}

void Fake_Window::Set_Caption(const std::u8string& text) { Touch(); caption = text; }
void Fake_Window::Close() {
    // Comes before the flag is set, so the first Close is not a late touch but a second one is.
    Touch();
    ++closes;
    layer.closed = true;
}

std::u8string Fake_Text_Box::Text() const { Touch(); return text; }
void Fake_Text_Box::Set_Text(const std::u8string& value) { Touch(); text = value; }
Toolkit::Twips_Rect Fake_Text_Box::Geometry() const { Touch(); return rect; }
void Fake_Text_Box::Set_Geometry(const Toolkit::Twips_Rect& value) { Touch(); rect = value; }
void Fake_Text_Box::Set_Colours(Toolkit::Rgb, Toolkit::Rgb) { Touch(); }

bool Fake_Button::Enabled() const { Touch(); return enabled; }
void Fake_Button::Set_Enabled(bool value) { Touch(); enabled = value; }

void Fake_Progress_Bar::Set_Enabled(bool v) { Touch(); enabled = v; }
void Fake_Progress_Bar::Set_Value(float v) {
    Touch();
    value = v;
    values.push_back(v);
}
void Fake_Progress_Bar::Set_Visible(bool v) { Touch(); visible = v; }
Toolkit::Twips_Rect Fake_Progress_Bar::Geometry() const { Touch(); return rect; }
void Fake_Progress_Bar::Set_Geometry(const Toolkit::Twips_Rect& v) { Touch(); rect = v; }
bool Fake_Progress_Bar::Enabled() const { Touch(); return enabled; }
bool Fake_Progress_Bar::Visible() const { Touch(); return visible; }
float Fake_Progress_Bar::Value() const { Touch(); return value; }

void Fake_Dialog::Set_Title(const std::u8string& v) { Touch(); title = v; }
void Fake_Dialog::Set_Options(std::uint32_t v) { Touch(); options = v; }
void Fake_Dialog::Set_Filter(const std::u8string& v) { Touch(); filter = v; }
void Fake_Dialog::Set_Cancel_Error(bool v) { Touch(); cancel_error = v; }

Toolkit::Open_File_Dialog::Outcome Fake_Dialog::Show_Open() {
    Touch();
    // Recorded before the answer is looked at, so an opening that throws or finds no answer left
    // still counts.
    openings.push_back({title, options, filter, cancel_error, layer.button.enabled, layer.box.text,
                        layer.files.asked.size()});
    if (answers.empty()) {
        // The logic would open the dialog for ever: end it the one way the user could.
        ran_out = true;
        if (layer.events) layer.events->Close_Requested();
        return Outcome::cancelled;
    }
    Dialog_Answer answer = std::move(answers.front());
    // Removed before the hook runs, so a dialog opened inside it takes the next answer.
    answers.pop_front();
    if (answer.while_open) answer.while_open();
    if (answer.throws) throw std::runtime_error("dialog failed");
    // Any other outcome leaves the earlier file_name standing.
    if (answer.outcome == Outcome::chosen) file_name = answer.path;
    return answer.outcome;
}

std::u8string Fake_Dialog::File_Name() const { Touch(); return file_name; }

void Fake_Message_Box::Show(const std::u8string& text, int style, const std::u8string& title) {
    Touch();
    shown.push_back({text, style, title, layer.button.enabled, layer.bar.visible});
    if (while_open) while_open();
}

void Fake_Pump::Let_Pending_Events_Run() {
    Touch();
    // Raised before the hook, which therefore sees 1 on the first call.
    ++calls;
    if (layer.button.enabled) ++calls_with_button_enabled;
    if (!layer.bar.visible) ++calls_with_bar_hidden;
    if (on_call) on_call(calls);
}

std::size_t Fake_Files::Count_Ordinary_Files(const std::u8string& name) {
    Touch();
    asked.push_back(name);
    // Gives 0 or 1 by exact text: "ap?.hex" counts only if the test inserted that very string.
    return ordinary.count(name);
}

bool Fake_Files::Is_Folder(const std::u8string& path) {
    Touch();
    return folders.count(path) != 0;
}

Fake_Layer::Fake_Layer() {
    box.rect = frmMain_Design::kTxtHexFileName;
    bar.rect = frmMain_Design::kProgressBar1;
}

Toolkit::Controls Fake_Layer::Controls() {
    return {window, box, button, bar, dialog, messages, pump, files};
}
