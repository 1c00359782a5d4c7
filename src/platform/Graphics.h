#pragma once
// The photo object the forms are written against: a TJPEGImage holds the
// file's bytes and header, and hands its picture to whoever shows or writes it.
#include <memory>
#include <string>

#include "platform/image/picture.h"

namespace lf {

// The names the forms are written against; the work is LoadedImage's.
class TJPEGImage {
public:
    void LoadFromFile(const std::string& path) {
        auto photo = std::make_shared<LoadedImage>();
        photo->LoadFromFile(path);
        photo_ = std::move(photo);
    }
    int Width() const { return photo_ ? photo_->Width() : 0; }
    int Height() const { return photo_ ? photo_->Height() : 0; }
    // Shared with whoever shows it; the bytes are not copied.
    std::shared_ptr<const LoadedImage> Picture() const { return photo_; }

private:
    std::shared_ptr<const LoadedImage> photo_;
};

}  // namespace lf
