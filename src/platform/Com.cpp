#include "platform/Com.h"

#include <objbase.h>

namespace lf {

namespace {

// Left at the end of the program, from the thread that entered it: the GUI
// thread is the program's only one.
struct Apartment {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ~Apartment() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

}  // namespace

bool EnterComApartment() {
    static Apartment apartment;
    // Entered already with another model (by a DLL of the system): COM works,
    // though not on our terms.
    return SUCCEEDED(apartment.hr) || apartment.hr == RPC_E_CHANGED_MODE;
}

CoTaskString::~CoTaskString() { CoTaskMemFree(p_); }

wchar_t** CoTaskString::Put() {
    CoTaskMemFree(p_);
    p_ = nullptr;
    return &p_;
}

}  // namespace lf
