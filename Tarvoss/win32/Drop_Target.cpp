/*
 * Reads the first file's path from an OLE drag and lets the window logic decide whether it may be
 * dropped. DragEnter stores the path, DragOver asks about that stored path again, and Drop reads
 * it afresh before handing it on. Leaving or dropping clears it. Registering needs OLE initialised
 * on the window's thread.
 */
#include "Drop_Target.h"

#include <shellapi.h>

#include "Native_Text.h"

std::u8string First_Dropped_File(IDataObject* data) {
    if (!data) return {};
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return {};
    std::wstring path;
    if (auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
        if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
            // The length comes without its NUL, so one is added for the copy and the second resize
            // drops it: 6, then 7, then 6.
            path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
            path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
        }
        GlobalUnlock(medium.hGlobal);
    }
    // The medium is the receiver's to release once GetData succeeds, even when the lock fails or
    // the list is empty.
    ReleaseStgMedium(&medium);
    return Native_Text::To_Utf8(path);
}

bool Drop_Target::Register(HWND window) {
    window_ = window;
    return SUCCEEDED(RegisterDragDrop(window, this));
}

void Drop_Target::Revoke() {
    if (window_) RevokeDragDrop(window_);
    window_ = nullptr;
}

HRESULT STDMETHODCALLTYPE Drop_Target::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE Drop_Target::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

// Reaching zero deletes nothing, so the object's owner must keep it alive until Revoke.
ULONG STDMETHODCALLTYPE Drop_Target::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

HRESULT STDMETHODCALLTYPE Drop_Target::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    path_ = First_Dropped_File(data);
    *effect = Effect();
    return S_OK;
}

// Asked again as the drag moves: a conversion may have started meanwhile.
HRESULT STDMETHODCALLTYPE Drop_Target::DragOver(DWORD, POINTL, DWORD* effect) {
    *effect = Effect();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Drop_Target::DragLeave() {
    path_.clear();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Drop_Target::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    path_ = First_Dropped_File(data);
    *effect = Effect();
    // The logic is asked once more at the drop itself, and a refused file goes no further.
    if (*effect != DROPEFFECT_NONE) logic_.File_Dropped(path_);
    path_.clear();
    return S_OK;
}
