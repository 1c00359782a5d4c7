#include "platform/WallpaperWriter.h"

#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "core/cp932.h"
#include "core/desktop_layout.h"
#include "core/error.h"
#include "core/text.h"
#include "core/wallpaper_size.h"
#include "platform/DateTaken.h"
#include "platform/Graphics.h"
#include "platform/image/compose.h"
#include "platform/win32.h"

namespace lf {

namespace {

const char kWallpaperFile[] = "\\LFWallpaper.bmp";
const char kDesktopSection[] = "desktop";

// GetWindowsDirectoryA into a 257-byte buffer; the text up to its first zero.
std::string WindowsDirectory() {
    char buffer[257] = {};
    GetWindowsDirectoryA(buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// windowsDir + name where this user may write it (replaced, else in place),
// else the same name in "Lumiframe" under the user's local application data,
// made as needed. Where neither may be written, the last place tried, whose
// write then fails naming it.
FilePath WallpaperFile(const std::string& windowsDir, const std::string& name) {
    // Since Vista a program that is not elevated may not make files in the
    // Windows directory, and our manifest turns file virtualisation off.
    FilePath windowsFile(windowsDir + name);
    if (CanWriteFile(windowsFile)) return windowsFile;
    wchar_t base[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, base)))
        return windowsFile;
    std::wstring folder = std::wstring(base) + L"\\Lumiframe";
    CreateDirectoryW(folder.c_str(), nullptr);
    return FilePath(folder + Widen(name));
}

}  // namespace

void WritePhotoWallpaper(const LoadedImage& photo, const StepTarget& t, const FilePath& file) {
    PixelSize size = WallpaperSize(t.placement, {photo.Width(), photo.Height()}, t.monitors, t.virtualScreen);
    photo.SaveAsBitmap(file, size.width, size.height);
}

void ComposeWallpaper(const StepTarget& t, const FilePath& file, const std::atomic<bool>* cancel,
                      const CaptionGlyphs* glyphs) {
    if (t.areas.empty() || (t.perMonitor && t.paths.empty())) Raise("壁紙を作成できません");
    std::vector<std::string> paths = t.perMonitor ? t.paths : std::vector<std::string>{t.path};
    std::vector<LoadedImage> photos(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        photos[i].LoadFromFile(paths[i]);
        photos[i].SetCancel(cancel);
    }
    std::vector<DesktopPhoto> placed;
    const MonitorFill fill = FillFor(t.fit, t.placement);
    // Each photo's date once, for every monitor it is on.
    std::vector<std::string> dates(photos.size());
    if (t.caption && glyphs)
        for (std::size_t i = 0; i < photos.size(); ++i)
            dates[i] = DateTakenText(photos[i], i < t.stamps.size() ? t.stamps[i] : t.stamp);
    for (std::size_t i = 0; i < t.areas.size(); ++i) {
        const std::size_t p = t.perMonitor ? std::min(i, photos.size() - 1) : 0;
        placed.push_back({&photos[p], t.areas[i].rect, fill, dates[p], t.areas[i].work});
    }
    ComposeDesktop(placed, BitmapFor(t.areas, t.tileStart), t.desktopColour, file, cancel,
                   t.caption ? glyphs : nullptr);
}

void SetDesktopWallpaper(const FilePath& path) {
    if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(path.Wide().c_str()),
                               SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE))
        Raise(WithPath("ファイル %s を壁紙に設定できません", path.Text()));
}

bool WallpaperWrite::SameSource(const WallpaperWrite& o) const {
    auto same = [](const PixelSize& a, const PixelSize& b) {
        return a.width == b.width && a.height == b.height;
    };
    if (photo != o.photo || photoStamp != o.photoStamp || photoStamp == FileStamp{} ||
        placement != o.placement || !same(virtualScreen, o.virtualScreen) || file != o.file ||
        monitors.size() != o.monitors.size())
        return false;
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (!same(monitors[i], o.monitors[i])) return false;
    if (composed.has_value() != o.composed.has_value()) return false;
    if (!composed) return true;
    // The program's own bitmap: the same photos for the same monitors.
    StepTarget a = *composed;
    a.revision = o.composed->revision;
    a.index = o.composed->index;
    a.indices = o.composed->indices;
    return StillRight(a, *o.composed);
}

const FilePath& WallpaperWriter::Locate() {
    file_ = WallpaperFile(WindowsDirectory(), kWallpaperFile);
    return *file_;
}

FilePath WallpaperWriter::SideFile() const { return FilePath(file_->Wide() + L".next~"); }

void WallpaperWriter::DeleteSideFile() {
    if (file_) DeleteFileW(SideFile().Wide().c_str());
}

bool WallpaperWriter::MoveSideOver() {
    if (MoveFileExW(SideFile().Wide().c_str(), file_->Wide().c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteSideFile();
    return false;
}

bool WallpaperWriter::Unchanged(const StepTarget& t) const { return UnchangedAt(t, *file_); }

bool WallpaperWriter::UnchangedAt(const StepTarget& t, const FilePath& file) const {
    WallpaperWrite wanted{t.path, t.stamp, t.placement, t.monitors, t.virtualScreen, t.file, {}, {}};
    if (Composed(t)) wanted.composed = t;
    return last_ && last_->SameSource(wanted) && StampOf(file) == last_->fileStamp;
}

WallpaperWrite WallpaperWriter::WrittenFor(const StepTarget& t) const { return WrittenAt(t, *file_); }

WallpaperWrite WallpaperWriter::WrittenAt(const StepTarget& t, const FilePath& file) {
    WallpaperWrite written{t.path, t.stamp, t.placement, t.monitors, t.virtualScreen, t.file, StampOf(file), {}};
    if (Composed(t)) written.composed = t;
    return written;
}

// The bitmap is the size Windows shows for the user's placement. Where it
// goes is looked up again here, and left for the next step to look up.
void WallpaperWriter::WritePhoto(const std::string& path) {
    const FilePath file = WallpaperFile(WindowsDirectory(), kWallpaperFile);
    // The user's own placement is back first: the bitmap is sized for it.
    if (placedBefore_) EndOwnPlacement();
    StepTarget t;
    t.path = path;
    t.stamp = StampOf(path);
    t.placement = CurrentWallpaperPlacement();
    t.monitors = MonitorPixelSizes();
    t.virtualScreen = VirtualScreenPixels();
    t.file = file.Text();
    if (UnchangedAt(t, file)) {
        Put(file, false);
        return;
    }
    last_.reset();
    {
        // The pixels go before the system reads the file.
        TJPEGImage jpeg;
        jpeg.LoadFromFile(path);
        WritePhotoWallpaper(*jpeg.Picture(), t, file);
    }
    WallpaperWrite written = WrittenAt(t, file);
    Put(file, false);
    last_ = std::move(written);
}

void WallpaperWriter::WriteComposed(const StepTarget& t, const CaptionGlyphs* glyphs) {
    last_.reset();
    ComposeWallpaper(t, *file_, nullptr, glyphs);
    WallpaperWrite written = WrittenFor(t);
    Put(*file_, true);
    last_ = std::move(written);
}

// The desktop's own is kept before the first, and the style values that
// show the program's bitmap 1:1 are set while it places the photos itself
// (the user's kept before), and put back when it no longer does.
void WallpaperWriter::Put(const FilePath& file, bool composed) {
    ReadyDesktopFor(composed);
    SetDesktopWallpaper(file);
}

void WallpaperWriter::ReadyDesktopFor(bool composed) {
    KeepDesktopWallpaper();
    if (composed) {
        if (!placedBefore_) {
            placedBefore_ = ReadDesktopWallpaper().values;
            keptChanged_();
        }
        WriteWallpaperStyle(OwnPlacementStyle(WallpaperTileStart()));
    } else if (placedBefore_) {
        EndOwnPlacement();
    }
}

// Read once, before the program first sets a wallpaper, and written to the
// settings file at once: a later start would read our own bitmap.
void WallpaperWriter::KeepDesktopWallpaper() {
    if (kept_) return;
    DesktopWallpaper now = ReadDesktopWallpaper();
    // Our own bitmap is never the desktop's own.
    const std::size_t slash = LastDelimiter(now.file, "\\:");
    std::string name = slash == std::string::npos ? now.file : now.file.substr(slash + 1);
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;  // ASCII only: the name is ours
    if (name == "LFWALLPAPER.BMP") return;
    kept_ = now;
    keptChanged_();
}

void WallpaperWriter::EndOwnPlacement() {
    if (!placedBefore_) return;
    WallpaperStyleValues values = *placedBefore_;
    placedBefore_.reset();
    last_.reset();
    WriteWallpaperStyle(values);
    keptChanged_();
}

std::optional<std::string> WallpaperWriter::PutBackKept() {
    const DesktopWallpaper back = *kept_;
    kept_.reset();
    placedBefore_.reset();
    last_.reset();
    keptChanged_();
    WriteWallpaperStyle(back.values);
    const bool gone = !back.file.empty() && ProbeRead(back.file) == ReadAccess::Absent;
    if (gone) return back.file;
    SetDesktopWallpaper(FilePath(back.file));
    return std::nullopt;
}

void WallpaperWriter::ReadSection(IniStore& ini) {
    keptInFile_ = ini.ReadString(kDesktopSection, "kept", "\x01") != "\x01";
    placingInFile_ = ini.ReadString(kDesktopSection, "placing", "\x01") != "\x01";
    if (ReadSwitch(ini, kDesktopSection, "kept", ""))
        kept_ = DesktopWallpaper{ini.ReadLongString(kDesktopSection, "Wallpaper"),
                                 {ini.ReadString(kDesktopSection, "WallpaperStyle", ""),
                                  ini.ReadString(kDesktopSection, "TileWallpaper", "")}};
    if (ReadSwitch(ini, kDesktopSection, "placing", ""))
        placedBefore_ = WallpaperStyleValues{ini.ReadString(kDesktopSection, "style", ""),
                                             ini.ReadString(kDesktopSection, "tile", "")};
}

// After the seed's sections and the random pass; left out of a file that
// never had it while nothing is kept.
void WallpaperWriter::WriteSection(IniStore& ini) {
    if (kept_ || keptInFile_) {
        WriteSwitch(ini, kDesktopSection, "kept", kept_.has_value());
        ini.WriteString(kDesktopSection, "Wallpaper", kept_ ? kept_->file : "");
        ini.WriteString(kDesktopSection, "WallpaperStyle", kept_ ? kept_->values.style : "");
        ini.WriteString(kDesktopSection, "TileWallpaper", kept_ ? kept_->values.tile : "");
        keptInFile_ = true;
    }
    if (placedBefore_ || placingInFile_) {
        WriteSwitch(ini, kDesktopSection, "placing", placedBefore_.has_value());
        ini.WriteString(kDesktopSection, "style", placedBefore_ ? placedBefore_->style : "");
        ini.WriteString(kDesktopSection, "tile", placedBefore_ ? placedBefore_->tile : "");
        placingInFile_ = true;
    }
}

}  // namespace lf
