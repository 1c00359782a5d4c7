#pragma once
// The two picture objects of a slideshow step. A TJPEGImage holds the file's
// bytes and header; a TBitmap takes the decoded pixels and writes them out.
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

// The names the forms are written against; the work is LoadedImage::SaveAsBitmap.
class TBitmap {
public:
    // The pixels are decoded as the file is written, row batch by row batch,
    // so the whole picture is never held at once.
    void Assign(const TJPEGImage& jpeg) { photo_ = jpeg.Picture(); }
    void SaveToFile(const FilePath& path) const {
        if (photo_) photo_->SaveAsBitmap(path);
    }
    // The same at width x height as shown, reduced by area average.
    void SaveToFile(const FilePath& path, int width, int height) const {
        if (photo_) photo_->SaveAsBitmap(path, width, height);
    }

private:
    std::shared_ptr<const LoadedImage> photo_;
};

}  // namespace lf
