#pragma once
// The date a photo's caption shows.
#include <string>

#include "core/step_target.h"
#include "platform/image/picture.h"

namespace lf {

// When the photo was taken as it says itself, else its file's last write
// (stamp, as StampOf reads it) in local time, as FormatPhotoDate writes it;
// empty when neither is known.
std::string DateTakenText(const LoadedImage& photo, const FileStamp& stamp);

}  // namespace lf
