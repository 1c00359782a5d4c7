#pragma once
// COM for the shell's dialogs: the apartment, entered once on the GUI thread,
// and the owner of one interface pointer.
#include <utility>

#include "platform/win32.h"

namespace lf {

// Enters the GUI thread's single-threaded apartment the first time it is
// called; left when the program ends. False when COM is not available.
bool EnterComApartment();

// Releases the interface it holds; move-only.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) reset(std::exchange(o.p_, nullptr));
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For the calls that hand out an interface: the old one goes first.
    T** Put() {
        reset();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    void reset(T* p = nullptr) {
        T* old = std::exchange(p_, p);
        if (old) old->Release();
    }

private:
    T* p_ = nullptr;
};

// A string the shell allocated with CoTaskMemAlloc, freed with it.
class CoTaskString {
public:
    CoTaskString() = default;
    ~CoTaskString();
    CoTaskString(const CoTaskString&) = delete;
    CoTaskString& operator=(const CoTaskString&) = delete;
    wchar_t** Put();
    const wchar_t* get() const { return p_; }

private:
    wchar_t* p_ = nullptr;
};

}  // namespace lf
