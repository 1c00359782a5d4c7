#include "platform/StepPreparer.h"

#include <objbase.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "core/error.h"
#include "core/slideshow.h"
#include "core/wallpaper_size.h"
#include "platform/DateTaken.h"
#include "platform/image/compose.h"
#include "platform/Shell.h"

namespace lf {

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

PreparedStep PrepareStep(const StepJob& job, const std::atomic<bool>& cancel) {
    PreparedStep out;
    out.work = job.work;
    out.target = job.target;
    if (job.work == StepWork::SetWallpaper) {
        try {
            SetDesktopWallpaper(*job.wallpaper);
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;
    }
    const StepTarget& t = job.target;
    // Only this thread touches the side file and its temporary until the
    // step takes the result: a probe from the GUI thread could empty the
    // temporary this one is about to move.
    if (t.mode == StepMode::Wallpaper && !CanWriteFile(*job.side)) {
        out.sideRefused = true;
        return out;
    }
    if (Composed(t)) {
        try {
            ComposeWallpaper(t, *job.side, &cancel, job.glyphs.get());
            out.sideWritten = true;
        } catch (const DecodeCancelled&) {
            throw;
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;  // nothing of the photos stays in memory
    }
    auto photo = std::make_shared<LoadedImage>();
    try {
        photo->LoadFromFile(t.path);
    } catch (...) {
        out.error = std::current_exception();
        return out;
    }
    photo->SetCancel(&cancel);
    if (t.mode == StepMode::Wallpaper) {
        try {
            PixelSize size = WallpaperSize(t.placement, {photo->Width(), photo->Height()}, t.monitors,
                                           t.virtualScreen);
            photo->SaveAsBitmap(*job.side, size.width, size.height);
            out.sideWritten = true;
        } catch (const DecodeCancelled&) {
            throw;
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;  // nothing of the photo stays in memory
    }
    // The window fitted as the step will fit it, the photo filling its
    // client; a fit that fails is raised by the step itself.
    std::optional<ClientSize> shown;
    try {
        shown = FitWindow(t.sizePolicy, photo->Width(), photo->Height(), t.window, t.client, t.workArea).client;
    } catch (const Error&) {
    }
    if (shown && shown->width > 0 && shown->height > 0) {
        try {
            photo->DecodeToFill(shown->width, shown->height, out.pixels, job.background);
        } catch (const DecodeCancelled&) {
            throw;
        } catch (...) {
            out.pixels = Dib();
            out.pixelError = std::current_exception();
        }
    }
    photo->SetCancel(nullptr);
    out.photo = std::move(photo);
    return out;
}

struct StepPreparer::State {
    std::mutex lock;
    std::condition_variable wake;
    std::optional<StepJob> job;     // waiting for the worker
    std::uint64_t jobNumber = 0;    // of the waiting job
    std::uint64_t lastAsked = 0;    // only its result counts
    std::atomic<bool> cancel{false};
    std::optional<PreparedStep> result;
    HWND window = nullptr;
    UINT message = 0;
    bool stop = false;
    bool ended = false;

    void Announce() {
        if (window && result) PostMessageW(window, message, 0, 0);
    }

    void Run() {
        // The system's decoders are COM objects, made and released on this
        // thread only; the multithreaded apartment makes no window.
        HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            wake.wait(held, [this] { return stop || job; });
            if (stop) break;
            StepJob taken = std::move(*job);
            job.reset();
            const std::uint64_t number = jobNumber;
            cancel = false;
            held.unlock();
            std::optional<PreparedStep> made;
            try {
                made = PrepareStep(taken, cancel);
                made->job = number;
            } catch (const DecodeCancelled&) {
            } catch (...) {
                made.emplace();
                made->job = number;
                made->work = taken.work;
                made->target = taken.target;
                made->error = std::current_exception();
            }
            held.lock();
            if (made && number == lastAsked && !stop) {
                result = std::move(made);
                Announce();
            }
        }
        held.unlock();
        if (SUCCEEDED(com)) CoUninitialize();
        held.lock();
        ended = true;
        wake.notify_all();
    }
};

StepPreparer::StepPreparer() : state_(std::make_shared<State>()) {
    std::shared_ptr<State> state = state_;
    std::thread([state] { state->Run(); }).detach();
}

StepPreparer::~StepPreparer() { Stop(1000); }

void StepPreparer::SetWindow(HWND window, UINT message) {
    std::lock_guard<std::mutex> held(state_->lock);
    state_->window = window;
    state_->message = message;
    state_->Announce();
}

std::uint64_t StepPreparer::Ask(StepJob job) {
    std::unique_lock<std::mutex> held(state_->lock);
    if (state_->stop) {
        // Stopped for a close that did not happen (its write failed): a new
        // worker, the old one left to end by itself.
        std::shared_ptr<State> fresh = std::make_shared<State>();
        fresh->window = state_->window;
        fresh->message = state_->message;
        fresh->lastAsked = state_->lastAsked;
        held.unlock();
        state_ = fresh;
        std::thread([fresh] { fresh->Run(); }).detach();
        held = std::unique_lock<std::mutex>(state_->lock);
    }
    State& s = *state_;
    s.job = std::move(job);
    s.jobNumber = s.lastAsked = s.lastAsked + 1;
    s.result.reset();
    s.cancel = true;  // the one running, if any; the worker clears it for this one
    s.wake.notify_all();
    return s.lastAsked;
}

void StepPreparer::Drop() {
    std::lock_guard<std::mutex> held(state_->lock);
    State& s = *state_;
    s.job.reset();
    ++s.lastAsked;
    s.result.reset();
    s.cancel = true;
}

std::optional<PreparedStep> StepPreparer::Take() {
    std::lock_guard<std::mutex> held(state_->lock);
    State& s = *state_;
    std::optional<PreparedStep> out;
    if (s.result && s.result->job == s.lastAsked) out = std::move(s.result);
    s.result.reset();
    return out;
}

bool StepPreparer::Stop(unsigned ms) {
    std::unique_lock<std::mutex> held(state_->lock);
    State& s = *state_;
    s.stop = true;
    s.cancel = true;
    s.job.reset();
    s.result.reset();
    s.wake.notify_all();
    return s.wake.wait_for(held, std::chrono::milliseconds(ms), [&s] { return s.ended; });
}

}  // namespace lf
