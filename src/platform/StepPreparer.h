#pragma once
// The one worker thread that prepares the slideshow's next step while the
// GUI thread waits for its tick: a photo decoded at the size the window
// will draw it, or the wallpaper bitmap written to a side file beside the
// wallpaper file. It owns no window, GDI object or COM pointer the GUI
// thread sees; it hands over pixels and files, and tells the window it is
// done by a posted message. One job at a time: a new one replaces the one
// waiting and stops the one running.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "core/step_target.h"
#include "platform/file_io.h"
#include "platform/image/bitmap.h"
#include "platform/image/caption_stamp.h"
#include "platform/image/picture.h"
#include "platform/win32.h"

namespace lf {

// What the worker is asked: the step's picture made ahead, or the wallpaper
// file set (Windows reads the whole bitmap meanwhile).
enum class StepWork { Prepare, SetWallpaper };

struct StepJob {
    StepWork work = StepWork::Prepare;
    StepTarget target;
    // Window: what transparent pixels lie over (0x00RRGGBB).
    std::uint32_t background = 0;
    // Wallpaper: where the bitmap goes until the step moves it over the
    // wallpaper file.
    std::optional<FilePath> side;
    // SetWallpaper: the file set as the desktop's wallpaper.
    std::optional<FilePath> wallpaper;
    // The date caption's glyphs, made by the GUI thread, where it is on.
    std::shared_ptr<const CaptionGlyphs> glyphs;
};

struct PreparedStep {
    std::uint64_t job = 0;
    StepWork work = StepWork::Prepare;
    StepTarget target;
    // The step's own error (the file, its header, the wallpaper's write or
    // its set), raised when the step comes.
    std::exception_ptr error;
    // Window: the photo, for paints at another size, and its pixels at the
    // size drawn, turned; no pixels where the fit fails (the step raises
    // that) or the decode failed (pixelError, shown as a paint's error).
    std::shared_ptr<const LoadedImage> photo;
    Dib pixels;
    std::exception_ptr pixelError;
    // Wallpaper: the side file holds the bitmap; or its folder takes no new
    // file, and the step writes the wallpaper file in place itself.
    bool sideWritten = false;
    bool sideRefused = false;
};

// What the worker does with one job, on whichever thread calls it; cancel
// stops it (DecodeCancelled). Errors are kept in the result, never thrown.
PreparedStep PrepareStep(const StepJob& job, const std::atomic<bool>& cancel);

// The program's own placement: one bitmap over the virtual screen, each
// monitor's photo decoded at that monitor's size, one at a time; raises
// the file's, the decode's or the write's error (DecodeCancelled on cancel).
// With target.caption and glyphs, each monitor shows the date its photo was
// taken in its work area's lower right corner.
void ComposeWallpaper(const StepTarget& target, const FilePath& file, const std::atomic<bool>* cancel,
                      const CaptionGlyphs* glyphs = nullptr);

class StepPreparer {
public:
    StepPreparer();
    // Stop(1000) unless stopped already.
    ~StepPreparer();
    StepPreparer(const StepPreparer&) = delete;
    StepPreparer& operator=(const StepPreparer&) = delete;

    // Where the "done" message goes; a result finished while there was no
    // window is announced to the next one.
    void SetWindow(HWND window, UINT message);
    // Replaces any job not yet done with this one; returns its number.
    std::uint64_t Ask(StepJob job);
    // Forgets the job and any result; a decode under way stops.
    void Drop();
    // The result of the last job asked, once.
    std::optional<PreparedStep> Take();
    // Stops what runs and ends the worker, waiting up to ms for it; false
    // when it did not end in time (it ends with the process, touching
    // nothing of ours).
    bool Stop(unsigned ms);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace lf
