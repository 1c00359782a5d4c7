#pragma once
// The wallpaper's writing: where the bitmap goes, what it is made of, the
// side file the worker writes and its move over the wallpaper file, the set;
// and the desktop's own wallpaper and style values, kept before the first
// set and put back at the user's word.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/step_target.h"
#include "platform/Wallpaper.h"
#include "platform/file_io.h"
#include "platform/image/caption_stamp.h"
#include "platform/image/picture.h"

namespace lf {

// The parts the worker calls too; they touch no state of the writer.

// The photo alone as the bitmap, the size Windows shows for the placement.
void WritePhotoWallpaper(const LoadedImage& photo, const StepTarget& target, const FilePath& file);
// The program's own placement: one bitmap over the virtual screen, each
// monitor's photo decoded at that monitor's size, one at a time; raises
// the file's, the decode's or the write's error (DecodeCancelled on cancel).
// With target.caption and glyphs, each monitor shows the date its photo was
// taken in its work area's lower right corner.
void ComposeWallpaper(const StepTarget& target, const FilePath& file, const std::atomic<bool>* cancel,
                      const CaptionGlyphs* glyphs = nullptr);
// Through the wide call, so a path outside the code page stays whole.
// Throws "ファイル %s を壁紙に設定できません" when Windows refuses it.
void SetDesktopWallpaper(const FilePath& path);

// What a wallpaper file was written from, and its stamp after.
struct WallpaperWrite {
    std::string photo;
    FileStamp photoStamp;
    WallpaperPlacement placement;
    std::vector<PixelSize> monitors;
    PixelSize virtualScreen;
    std::string file;
    FileStamp fileStamp;
    std::optional<StepTarget> composed;  // what the program's own bitmap was made of
    bool SameSource(const WallpaperWrite& o) const;
};

class WallpaperWriter {
public:
    // keptChanged: what is kept of the desktop changed, and is best saved now.
    explicit WallpaperWriter(std::function<void()> keptChanged) : keptChanged_(std::move(keptChanged)) {}

    // Where the wallpaper goes now: the Windows directory where this user
    // may write it, else our folder under the local application data.
    const FilePath& Locate();
    bool Located() const { return file_.has_value(); }
    const FilePath& File() const { return *file_; }
    // Beside the wallpaper file, so that moving it over that file is a rename.
    FilePath SideFile() const;
    void DeleteSideFile();
    // The side file over the wallpaper file, in one rename where the disk
    // allows; false (the side file deleted, the old file left) when not.
    bool MoveSideOver();

    // The last file written, while it is what the target wants and untouched.
    bool Unchanged(const StepTarget& target) const;
    const std::optional<WallpaperWrite>& Last() const { return last_; }
    void Remember(WallpaperWrite written) { last_ = std::move(written); }
    void Forget() { last_.reset(); }
    // The wallpaper file as it stands, for the target.
    WallpaperWrite WrittenFor(const StepTarget& target) const;

    // Written here rather than by the worker, and set. The photo alone is
    // only set again when the same photo for the same screens is in the
    // file untouched.
    void WritePhoto(const std::string& path);
    void WriteComposed(const StepTarget& target, const CaptionGlyphs* glyphs);

    // Every wallpaper the program sets goes through here.
    void Put(const FilePath& file, bool composed);
    void ReadyDesktopFor(bool composed);
    bool OwnPlacement() const { return placedBefore_.has_value(); }
    void EndOwnPlacement();
    bool HasKept() const { return kept_.has_value(); }
    // The desktop as it was before our first wallpaper; the file that was
    // gone, when it was, and the desktop then has none.
    std::optional<std::string> PutBackKept();

    void ReadSection(IniStore& ini);
    void WriteSection(IniStore& ini);

private:
    bool UnchangedAt(const StepTarget& target, const FilePath& file) const;
    static WallpaperWrite WrittenAt(const StepTarget& target, const FilePath& file);
    void KeepDesktopWallpaper();

    std::function<void()> keptChanged_;
    std::optional<FilePath> file_;
    std::optional<WallpaperWrite> last_;
    std::optional<DesktopWallpaper> kept_;  // the desktop's own, before our first
    // The user's style values, found before the program's placement changed them.
    std::optional<WallpaperStyleValues> placedBefore_;
    // Which parts of our section the settings file holds.
    bool keptInFile_ = false, placingInFile_ = false;
};

}  // namespace lf
