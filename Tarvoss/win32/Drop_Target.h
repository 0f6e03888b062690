// Drops through OLE, as Explorer makes them (and Wine, for a drag from any
// X client): the window logic says while the drag is still over the window
// whether it would take the file, so a folder shows the no-drop cursor
// instead of a drop that then does nothing. The first file is taken.
#ifndef TARVOSS_WIN32_DROP_TARGET_H
#define TARVOSS_WIN32_DROP_TARGET_H

#include <windows.h>

#include <ole2.h>

#include <string>

#include "window/Toolkit.h"

class Drop_Target final : public IDropTarget {
public:
    explicit Drop_Target(Toolkit::Window_Events& logic) : logic_(logic) {}
    Drop_Target(const Drop_Target&) = delete;
    Drop_Target& operator=(const Drop_Target&) = delete;

    // The window's whole life: registered after it is made, revoked before it goes.
    bool Register(HWND window);
    void Revoke();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

private:
    DWORD Effect() { return !path_.empty() && logic_.Drop_Allowed(path_) ? DROPEFFECT_COPY : DROPEFFECT_NONE; }

    Toolkit::Window_Events& logic_;
    HWND window_ = nullptr;
    LONG references_ = 1;  // the window's own: never deleted through Release
    std::u8string path_;   // the first file of the drag over the window now
};

// The first file of a drag's CF_HDROP, or nothing for a drag of anything else.
std::u8string First_Dropped_File(IDataObject* data);

#endif
