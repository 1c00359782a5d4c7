// The folder dialog's interface is declared for Vista and later only; on an
// older system its creation fails and the older folder browser stands in.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#undef NTDDI_VERSION
#define NTDDI_VERSION 0x06000000

#include "platform/FolderPicker.h"

#include "platform/Com.h"
#include "platform/Forms.h"
#include "platform/win32.h"

#include <shlobj.h>
#include <shobjidl.h>


namespace lf {

namespace {

const char kCannotOpen[] = "フォルダを選ぶ画面を開けません";

// The folder browser of Windows XP.
std::wstring BrowseForFolder(HWND owner, const std::wstring& title) {
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST item = SHBrowseForFolderW(&info);
    if (!item) return {};
    wchar_t path[MAX_PATH] = {};
    BOOL ok = SHGetPathFromIDListW(item, path);
    CoTaskMemFree(item);
    return ok ? path : std::wstring();
}

}  // namespace

std::wstring PickFolder(const std::string& title) {
    // Told, and then taken for a cancel, as the register dialog does with a
    // selection it cannot hold.
    if (!EnterComApartment()) {
        Application->ShowError(kCannotOpen);
        return {};
    }
    HWND owner = Application->Handle();
    std::wstring wideTitle = WidenProgram(title);
    ComPtr<IFileOpenDialog> dialog;
    HRESULT hr = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IFileOpenDialog, dialog.PutVoid());

    Application->NormalizeTopMosts();
    ModalScope modal;
    std::wstring folder;
    if (FAILED(hr)) {
        folder = BrowseForFolder(owner, wideTitle);
    } else {
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
        dialog->SetTitle(wideTitle.c_str());
        hr = dialog->Show(owner);
        ComPtr<IShellItem> item;
        CoTaskString path;
        if (SUCCEEDED(hr) && SUCCEEDED(dialog->GetResult(item.Put())) &&
            SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, path.Put())) && path.get())
            folder = path.get();
    }
    modal.End();
    Application->RestoreTopMosts();
    if (FAILED(hr) && hr != HRESULT_FROM_WIN32(ERROR_CANCELLED) && folder.empty() && dialog)
        Application->ShowError(kCannotOpen);
    return folder;
}

}  // namespace lf
