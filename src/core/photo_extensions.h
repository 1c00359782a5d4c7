#pragma once
// Which file names are photos: the extensions the program decodes itself
// and those the system's decoders name.
#include <string>
#include <vector>

namespace lf {

// The program's own, first and in this order: "jpg", "jpeg", "bmp".
std::vector<std::string> OwnPhotoExtensions();

// The own extensions, then those of the decoder lists (each as a decoder
// gives it: ".png,.PNG;.apng"), lower case, without the dot, each once. A
// listed name with anything but ASCII letters, digits, '-' and '_' is left
// out: it could not be told apart in a dialog's filter.
std::vector<std::string> MergePhotoExtensions(const std::vector<std::string>& decoderLists);

// The register dialog's filter entry for them: "すべての画像ファイル|*.jpg;*.jpeg;...".
std::string AllPhotosFilter(const std::vector<std::string>& extensions);

}  // namespace lf
