#include "Unit1.h"

#include <algorithm>

#include "core/cp932.h"
#include "core/error.h"
#include "core/flag_scope.h"
#include "core/messages.h"
#include "core/opacity.h"
#include "core/photo_frame.h"
#include "core/photo_list.h"
#include "core/registration.h"
#include "core/run_value.h"
#include "core/settings.h"
#include "core/slideshow.h"
#include "homepage.h"
#include "platform/DateTaken.h"
#include "platform/Drops.h"
#include "platform/ExePath.h"
#include "platform/FolderPicker.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"
#include "platform/LayoutLoader.h"
#include "platform/ListFile.h"
#include "platform/PhotoFormats.h"
#include "platform/RunKey.h"
#include "platform/Screen.h"
#include "platform/SearchProgress.h"
#include "platform/Wallpaper.h"
#include "platform/file_io.h"

using namespace lf;

TForm1* Form1 = nullptr;

namespace {

const char kFirstRunPrompt[] =
    "表示する写真が登録されていません。画像を登録してください。\r\n"
    "表示できる画像は　jpg bmp のどちらかです。\r\n"
    "画像選択画面では複数同時に選択できるようになっています。\r\n"
    "\r\n"
    "画像は後から登録＆削除できますので、とりあえず二個以上適当なものを選択してみてください。\r\n"
    "\r\n"
    "今すぐ登録しますか？（登録しなかった場合は何も表示されません）";

const char kHideOnClickHelp[] =
    "画像の上で左クリックすることで画像を隠すことができるようになります。\r\n"
    "隠れた画像はタスクトレイの「L」アイコンをダブルクリックすることで再表示できます。";

const char kWallpaperFile[] = "\\LFWallpaper.bmp";

// From the worker: what it prepared is done.
constexpr UINT kWmStepPrepared = WM_APP + 1;

}  // namespace

void TForm1::Build() { LoadLayout(*this, "UNIT1"); }

namespace {

// What the layout names, bound by name.
const FieldRow<TForm1> kFields[] = {
    {"Image1", Field<&TForm1::Image1>},       {"OpenDialog1", Field<&TForm1::OpenDialog1>},
    {"Timer1", Field<&TForm1::Timer1>},       {"PopupMenu1", Field<&TForm1::PopupMenu1>},
    {"N2", Field<&TForm1::N2>},               {"N3", Field<&TForm1::N3>},
    {"N4", Field<&TForm1::N4>},               {"Exit1", Field<&TForm1::Exit1>},
    {"Photo", Field<&TForm1::Photo>},         {"N5", Field<&TForm1::N5>},
    {"N7", Field<&TForm1::N7>},               {"Delete1", Field<&TForm1::Delete1>},
    {"N10", Field<&TForm1::N10>},             {"N11", Field<&TForm1::N11>},
    {"ListView", Field<&TForm1::ListView>},   {"N14", Field<&TForm1::N14>},
    {"N15", Field<&TForm1::N15>},             {"winoption", Field<&TForm1::winoption>},
    {"N8", Field<&TForm1::N8>},               {"modeA", Field<&TForm1::modeA>},
    {"modeB", Field<&TForm1::modeB>},         {"Prev1", Field<&TForm1::Prev1>},
    {"Pause1", Field<&TForm1::Pause1>},       {"Random1", Field<&TForm1::Random1>},
    {"StartWithWindows", Field<&TForm1::StartWithWindows>},
    {"AddFolder1", Field<&TForm1::AddFolder1>},
    {"N16", Field<&TForm1::N16>},             {"RestoreWall1", Field<&TForm1::RestoreWall1>},
    {"walloption", Field<&TForm1::walloption>}, {"WallSystem1", Field<&TForm1::WallSystem1>},
    {"WallFill1", Field<&TForm1::WallFill1>}, {"WallWhole1", Field<&TForm1::WallWhole1>},
    {"N17", Field<&TForm1::N17>},             {"WallPerMonitor1", Field<&TForm1::WallPerMonitor1>},
    {"N18", Field<&TForm1::N18>},             {"Fade1", Field<&TForm1::Fade1>},
    {"DateCaption1", Field<&TForm1::DateCaption1>},
    {"N19", Field<&TForm1::N19>},             {"WallCaption1", Field<&TForm1::WallCaption1>},
};

const HandlerRow<TForm1> kHandlers[] = {
    {"Timer1Timer", &TForm1::Timer1Timer},     {"FormCreate", &TForm1::FormCreate},
    {"N3Click", &TForm1::N3Click},             {"N4Click", &TForm1::N4Click},
    {"N7Click", &TForm1::N7Click},             {"Delete1Click", &TForm1::Delete1Click},
    {"N10Click", &TForm1::N10Click},           {"FormDestroy", &TForm1::FormDestroy},
    {"N11Click", &TForm1::N11Click},           {"Image1Click", &TForm1::Image1Click},
    {"ListViewClick", &TForm1::ListViewClick}, {"N14Click", &TForm1::N14Click},
    {"N15Click", &TForm1::N15Click},           {"modeAClick", &TForm1::modeAClick},
    {"modeBClick", &TForm1::modeBClick},       {"Exit1Click", &TForm1::Exit1Click},
    {"Prev1Click", &TForm1::Prev1Click},       {"Pause1Click", &TForm1::Pause1Click},
    {"Random1Click", &TForm1::Random1Click},
    {"PopupMenu1Popup", &TForm1::PopupMenu1Popup},
    {"StartWithWindowsClick", &TForm1::StartWithWindowsClick},
    {"AddFolder1Click", &TForm1::AddFolder1Click},
    {"RestoreWall1Click", &TForm1::RestoreWall1Click},
    {"WallSystem1Click", &TForm1::WallSystem1Click},
    {"WallFill1Click", &TForm1::WallFill1Click},
    {"WallWhole1Click", &TForm1::WallWhole1Click},
    {"WallPerMonitor1Click", &TForm1::WallPerMonitor1Click},
    {"Fade1Click", &TForm1::Fade1Click},       {"DateCaption1Click", &TForm1::DateCaption1Click},
    {"WallCaption1Click", &TForm1::WallCaption1Click},
};

const HandlerRow<TForm1, TCloseAction&> kCloseHandlers[] = {
    {"FormClose", &TForm1::FormClose},
};

}  // namespace

TComponent* TForm1::FindField(const std::string& name) { return FindIn(kFields, *this, name); }
TNotifyEvent TForm1::FindHandler(const std::string& name) { return FindIn(kHandlers, *this, name); }

std::function<void(TCloseAction&)> TForm1::FindCloseHandler(const std::string& name) {
    if (auto handler = FindIn(kCloseHandlers, *this, name)) return handler;
    return TForm::FindCloseHandler(name);
}

std::string TForm1::ListPath() const { return ChangeFileExt(ExePath(), ".csv"); }

// ---- Native window and tray icon ----

void TForm1::CreateWnd() {
    TForm::CreateWnd();
    TrayIconData.SetTip(kInitialTip);
    TrayIconData.Add(Handle(), Application->Icon());
    AcceptDrops(Handle());
    preparer_.SetWindow(Handle(), kWmStepPrepared);
    notifications_.Start(Handle());
}

void TForm1::DestroyWnd() {
    preparer_.SetWindow(nullptr, 0);
    notifications_.Stop();
    TrayIconData.Remove();
    TForm::DestroyWnd();
}

void TForm1::FormDestroy() { TrayIconData.Remove(); }

LRESULT TForm1::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The shell's TaskbarCreated is a registered message, no constant.
    if (TrayIconData.HandleMessage(msg)) {
        // Explorer started again: its desktop may have lost the wallpaper.
        ScheduleRecompose();
        return 0;
    }
    switch (msg) {
    case WM_POWERBROADCAST:
        if (IsResume(wp)) ScheduleRecompose();
        break;
    case kWmSessionChange:
        if (wp == kSessionUnlock) ScheduleRecompose();
        break;
    case WM_TRAYNOTIFY:
        WMTrayNotify(lp);
        return 0;
    case WM_KEYDOWN:
        if (OnKey(wp)) return 0;
        break;
    case WM_MOUSEWHEEL:
        OnWheel(GET_WHEEL_DELTA_WPARAM(wp));
        return 0;
    case WM_DROPFILES:
        RegisterPaths(TakeDroppedPaths(wp));
        return 0;
    case kWmDpiChanged:
        TrayIconData.ReloadIcon();
        break;  // and on: the window's own handling
    case kWmStepPrepared:
        OnPrepared();
        return 0;
    case WM_SIZE:
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE: {
        // The window's size, the screens or the wallpaper's placement
        // decide the next step; a step changes them itself.
        LRESULT result = TForm::WndProc(msg, wp, lp);
        if (!stepRunning_) PrepareAhead();
        if (msg == WM_DISPLAYCHANGE) ScheduleRecompose();
        // The taskbar moved: the wallpaper's caption goes above it.
        if (msg == WM_SETTINGCHANGE && wp == SPI_SETWORKAREA && WallCaption1.Checked()) ScheduleRecompose();
        return result;
    }
    case WM_ENDSESSION:
        if (!wp) break;
        WMEndSession();
        return 0;
    default:
        break;
    }
    return TForm::WndProc(msg, wp, lp);
}

// Windows is ending the session: keep what was registered since the start.
// Each file is written whatever became of the other.
void TForm1::WMEndSession() {
    StopPreparing();
    try {
        SettingsWrite();
    } catch (const std::exception&) {
        // No box can be shown while the session ends; the old file stays.
    }
    try {
        ListWrite();
    } catch (const std::exception&) {
        // As above.
    }
}

void TForm1::WMTrayNotify(LPARAM m) {
    if (m == WM_LBUTTONDBLCLK && modeA.Checked()) {
        // Shown but maybe covered: to the front, as a user asking for it expects.
        if (Visible()) BringToFront();
        else SetVisible(true);
    }
    if (m == WM_RBUTTONDOWN && PopupMenu && PopupMenu->AutoPopup()) {
        POINT pt{};
        GetCursorPos(&pt);
        SetForegroundWindow(Application->Handle());
        Application->ProcessMessages();
        PopupMenu1.Popup(pt.x, pt.y);
    }
}

void TForm1::RefreshTip() { TrayIconData.SetTip(TrayTipText(LineAt(Photo.Text(), CurrentIndex))); }

// ---- Creation and close ----

void TForm1::FormCreate() {
    SettingsPhase();
    PhotoListPhase();
    ReadPass();
    Timer1.SetInterval(100);
}

void TForm1::SettingsPhase() {
    // A settings file held by another program reads as the defaults; those
    // must not be written over it at the close.
    const std::string path = SettingsFilePath();
    settingsUnread_ = ProbeRead(path) == ReadAccess::Blocked;
    TIniFile ini(path);
    Settings s = ReadMainSettings(ini);
    SetTop(s.top);
    SetLeft(s.left);
    SetClientWidth(s.clientWidth);
    SetClientHeight(s.clientHeight);
    CurrentIndex = s.currentIndex;
    ApplyOpacity(s.alp);
    SlideInterval = s.interval;
    SizePolicy = s.pos;
    if (s.modeA) modeA.SetChecked(true);
    else modeB.SetChecked(true);
    // The two marks start opposite to the stored states: the clicks below
    // turn them over as they apply the frame and the stacking.
    N4.SetChecked(s.borderMark);
    N3.SetChecked(s.topMostMark);
    N14.SetChecked(s.hideOnClick);
    Random1.SetChecked(s.random);
    order_.SetRandom(s.random);
    SetWallpaperFit(FitOf(s.wallpaperFit));
    WallPerMonitor1.SetChecked(s.perMonitor);
    ReadDesktopSection();
    Fade1.SetChecked(s.fade);
    DateCaption1.SetChecked(s.caption);
    WallCaption1.SetChecked(s.wallpaperCaption);
    N4Click();
    N3Click();
    // The frame keeps the outer size, which took the stored client size
    // before there was a frame; the stored size is the client's, frame or not.
    SetClientWidth(s.clientWidth);
    SetClientHeight(s.clientHeight);
    BringOnScreen();
}

void TForm1::PhotoListPhase() {
    std::string path = ListPath();
    // A list file that is there but cannot be read (an editor holds it) is
    // not a missing one: its load fails here, and the list write reads it
    // again before it writes.
    if (ProbeRead(path) != ReadAccess::Absent) {
        listUnread_ = true;
        ListFileText list = ReadListFile(path);
        Photo.SetText(std::move(list.text));
        listUnread_ = false;
        // Names it holds that our list cannot, or a write that did not end:
        // the file stays as it is.
        listKept_ = list.torn              ? ListKeep::Whole
                    : list.unspellable > 0 ? ListKeep::Names
                                           : ListKeep::None;
        if (listKept_ != ListKeep::None) Raise(WithPath("ファイル %s は開けません", path));
    }
    if (LineCount(Photo.Text()) <= 0 &&
        MessageDlg(kFirstRunPrompt, mtInformation, mbYesNo) == mrYes)
        N7Click();
}

void TForm1::FormClose(TCloseAction&) {
    StopPreparing();
    SettingsWrite();
    ListWrite();
}

void TForm1::SettingsWrite() {
    if (settingsUnread_) return;
    Settings s{};
    s.top = Top();
    s.left = Left();
    s.clientWidth = ClientWidth();
    s.clientHeight = ClientHeight();
    s.currentIndex = CurrentIndex;
    s.alp = CurrentOpacity();
    s.interval = SlideInterval;
    s.pos = SizePolicy;
    s.modeA = modeA.Checked();
    s.borderMark = N4.Checked();
    s.topMostMark = N3.Checked();
    s.hideOnClick = N14.Checked();
    s.random = Random1.Checked();
    s.wallpaperFit = FitText(fit_);
    s.perMonitor = WallPerMonitor1.Checked();
    s.fade = Fade1.Checked();
    s.caption = DateCaption1.Checked();
    s.wallpaperCaption = WallCaption1.Checked();
    // Before the options window exists (a close during a start-up box) its
    // keys are left as they are.
    if (option) s.optionWindow = option->Placement();
    WriteIniSafely(SettingsFilePath(), [&](IniStore& ini) {
        WriteSettings(ini, s);
        WritePass(ini);
        WriteDesktopSection(ini);
    });
}

// The random pass under way, so that a restart with the same list goes on
// with it; a list changed while the program was not running starts anew.
namespace {
const char kPassSection[] = "randomPass";
}

void TForm1::WritePass(IniStore& ini) {
    SlideOrder::Pass pass = order_.SavedPass();
    if (pass.count == 0 && ini.ReadString(kPassSection, "count", "").empty()) return;
    WriteInteger(ini, kPassSection, "count", pass.count);
    ini.WriteString(kPassSection, "list", pass.count ? ListFingerprint(Photo.Text()) : "");
    ini.WriteString(kPassSection, "unshown", EncodeEntrySet(pass.unshown));
}

void TForm1::ReadPass() {
    if (!Random1.Checked()) return;
    TIniFile ini(SettingsFilePath());
    int count = LineCount(Photo.Text());
    if (ReadInteger(ini, kPassSection, "count", 0) != count ||
        ini.ReadString(kPassSection, "list", "") != ListFingerprint(Photo.Text()))
        return;
    order_.RestorePass({count, DecodeEntrySet(ini.ReadLongString(kPassSection, "unshown"), count)},
                       count);
}

void TForm1::ListWrite() {
    if (listKept_ == ListKeep::Whole) return;
    // Gone since (removed, renamed), a file has nothing to keep.
    const bool there = ProbeRead(ListPath()) != ReadAccess::Absent;
    if (listKept_ == ListKeep::Names && there) {
        if (!listAdded_.empty()) AppendToListFile(ListPath(), listAdded_);
        listAdded_.clear();
        return;
    }
    // The entries of a list file that could not be read at start stay, ahead
    // of what was registered since; while it still cannot be read, the write
    // fails with the load's error.
    if (listUnread_ && there) {
        ListFileText file = ReadListFile(ListPath());
        if (file.torn) Raise(WithPath("ファイル %s は開けません", ListPath()));
        if (file.unspellable > 0) {
            AppendToListFile(ListPath(), Photo.Text());
            listUnread_ = false;
            listKept_ = ListKeep::Names;
            return;
        }
        std::string text = JoinUnreadList(file.text, Photo.Text());
        WriteWholeFile(ListPath(), text);
        listUnread_ = false;
        Photo.SetText(std::move(text));
        return;
    }
    WriteWholeFile(ListPath(), Photo.Text());
    listUnread_ = false;
}

void TForm1::Exit1Click() { Close(); }

// ---- Start with Windows ----

// The mark follows the Run value, which may change outside the program
// (another copy of the program, a registry editor): it is read at each opening.
void TForm1::PopupMenu1Popup() {
    std::optional<std::wstring> command = ReadRunValue(kRunValueName);
    StartWithWindows.SetChecked(command && RunValueNamesExe(*command, ExePathWide()));
    RestoreWall1.SetEnabled(kept_.has_value());
}

// Checked, the value names this exe, even where it named a copy elsewhere.
void TForm1::StartWithWindowsClick() {
    if (StartWithWindows.Checked()) {
        DeleteRunValue(kRunValueName);
        StartWithWindows.SetChecked(false);
    } else {
        WriteRunValue(kRunValueName, RunCommandFor(ExePathWide()));
        StartWithWindows.SetChecked(true);
    }
}

void TForm1::N11Click() {
    if (MessageDlg(VersionBoxText(LF_HOMEPAGE), mtInformation, mbYesNo) != mrYes) return;
    std::string target = VersionBoxTarget(LF_HOMEPAGE, ExePath());
    // The notes may not have been unpacked beside the exe, and the shell
    // would say nothing.
    if (!*LF_HOMEPAGE && ProbeRead(target) == ReadAccess::Absent)
        Raise(WithPath("ファイル %s が見つかりません", target));
    ShellOpen(Handle(), target);
}

// ---- Photo list commands ----

// Edits typed in the list view move, remove and add entries: the order's
// history and pass follow them. While the view is open the last text seen
// is kept to compare with.
void TForm1::TakeListEdits() {
    if (!listBeforeEdits_) return;
    const std::string& now = Photo.Text();
    if (now != *listBeforeEdits_) order_.Remap(MatchEntries(*listBeforeEdits_, now), LineCount(now));
    if (Photo.Visible()) *listBeforeEdits_ = now;
    else listBeforeEdits_.reset();
}

// The list view ends without a message; what was typed there counts.
void TForm1::EndListView() {
    ListView.SetChecked(false);
    Photo.SetVisible(false);
    TakeListEdits();
    PrepareAhead();
}

// The list with entries from first on appended by us: the order takes them
// into its pass, and an open list view compares later edits with it.
void TForm1::AppendToList(std::string text, int first) {
    if (listKept_ == ListKeep::Names) {
        std::string added = text.substr(Photo.Text().size());
        if (added.compare(0, 2, "\r\n") == 0) added.erase(0, 2);
        listAdded_ += added;
    }
    Photo.SetText(std::move(text));
    order_.Added(first, LineCount(Photo.Text()));
    if (listBeforeEdits_) listBeforeEdits_ = Photo.Text();
}

void TForm1::N7Click() {
    Timer1.SetInterval(0);
    OpenDialog1.SetFirstFilter(AllPhotosFilterEntry());
    const bool registered = OpenDialog1.Execute();
    if (registered) {
        TakeListEdits();
        std::string text = Photo.Text();
        int first = LineCount(text);
        if (!OpenDialog1.Files().empty()) EndLastLine(text);
        for (const std::string& file : OpenDialog1.Files()) text += file + "\r\n";
        AppendToList(std::move(text), first);
    }
    Rearm();
    if (registered && listKept_ == ListKeep::Whole)
        MessageDlg(UnkeptRegistration(), mtInformation, mbOK);
}

// What a registration says where the list file is left alone at the close.
Text TForm1::UnkeptRegistration() const {
    return WithPath("ファイル %s が壊れているため、登録した画像は保存されません。", ListPath());
}

// The photos under a folder, registered as "画像登録" registers files.
// While another search runs, the folder joins it (RegisterPaths).
void TForm1::AddFolder1Click() {
    bool joining = search_ != nullptr;
    if (!joining) Timer1.SetInterval(0);
    std::wstring folder = PickFolder("さぁフォルダ登録だ！！");
    if (!folder.empty()) RegisterPaths({folder});
    else if (!joining) Rearm();
}

// Dropped or picked files and folders: the photos among them and under them,
// appended in path order, each path once. A cancelled search registers
// nothing: the list has no way to take back thousands of entries.
void TForm1::RegisterPaths(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return;
    if (search_) {
        for (const std::wstring& path : paths) search_->Add(path);
        return;
    }
    PhotoSearch search(PhotoExtensions());
    for (const std::wstring& path : paths) search.Add(path);
    Timer1.SetInterval(0);
    // Which photos are new to the list is worked out in slices as well; the
    // list may change meanwhile (the list view, a step's removal), and what is
    // appended is what is new to the list as it is at the end.
    std::optional<NewEntries> merge;
    auto keyed = [&](DWORD ms) {
        if (!merge) {
            TakeListEdits();
            merge.emplace(Photo.Text(), FullPathKey);
        }
        DWORD start = GetTickCount();
        while (merge->Work(search.Found(), 256))
            if (GetTickCount() - start >= ms) return true;
        TakeListEdits();
        if (merge->List() == Photo.Text()) return false;
        merge->Restart(Photo.Text());
        return true;
    };
    bool complete;
    {
        search_ = &search;
        struct Ended {
            PhotoSearch*& running;
            ~Ended() { running = nullptr; }
        } ended{search_};
        complete = RunSearch(search, keyed);
    }
    Appended result;
    if (complete) {
        int first = LineCount(merge->List());
        result = merge->Append(search.Found());
        if (result.added > 0) AppendToList(merge->TakeList(), first);
    }
    Rearm();
    if (!complete) return;
    Text summary = RegistrationSummary(result, search.Unnamed());
    if (result.added > 0 && listKept_ == ListKeep::Whole) summary += "\r\n" + UnkeptRegistration();
    MessageDlg(summary, mtInformation, mbOK);
}

// Removes the entry a box asked about, even if the list changed while the box
// was open: at its old place if it is still there, else where it moved to.
void TForm1::RemoveNamedEntry(int index, const std::string& entry, bool wasInList) {
    if (!wasInList) return;
    TakeListEdits();
    std::string text = Photo.Text();
    if (LineAt(text, index) != entry) {
        index = FindEntry(text, entry);
        if (index < 0) return;
    }
    DeleteLine(text, index);
    Photo.SetText(text);
    order_.Removed(index);
    if (listBeforeEdits_) listBeforeEdits_ = text;
}

void TForm1::Delete1Click() {
    EndListView();
    Timer1.SetInterval(0);
    int index = CurrentIndex;
    const std::string& text = Photo.Text();
    std::string entry = LineAt(text, index);
    bool inList = index >= 0 && index < LineCount(text);
    if (MessageDlg("今見ている画像「" + Text::System(entry) + "」を\r\n表示しないようにしますか？", mtInformation,
                   mbYesNo) == mrYes) {
        RemoveNamedEntry(index, entry, inList);
        CurrentIndex = 0;
    }
    Rearm();
}

void TForm1::ListViewClick() {
    if (modeB.Checked()) {
        MessageDlg("壁紙チェンジャーモードでは利用できません。", mtInformation, mbOK);
        return;
    }
    if (Photo.Visible()) {
        EndListView();
    } else {
        Image1.EndFade();
        listBeforeEdits_ = Photo.Text();
        ListView.SetChecked(true);
        Photo.SetVisible(true);
        Photo.SetWidth(ClientWidth());
    }
}

// ---- Slideshow ----

void TForm1::Timer1Timer() { RunStep(StepDirection::Forward); }

// The road of one step: the next entry, its check, then the window or the
// wallpaper from what the worker prepared (or, not ready, once it is), then
// the tip, the re-arm and the next step's preparation.
TForm1::StepEnd TForm1::RunStep(StepDirection direction) {
    // A step waiting in its box, or any error box (of a step, of a paint),
    // holds the slideshow: ticks, "次を表示" and "ウィンドウ" start no second
    // step meanwhile.
    if (stepRunning_ || Application->ShowingError()) return StepEnd::Refused;
    FlagScope running(stepRunning_);
    // A fade under way ends at its photo; this step goes on from there.
    Image1.EndFade();
    std::exception_ptr paintError;
    try {
        Timer1.SetInterval(0);
        if (modeB.Checked()) EnterWallpaperMode();
        TakeListEdits();
        // A step still waiting for its picture is overtaken: the last one wins.
        waiting_.reset();
        recompose_.reset();
        if (int n = LineCount(Photo.Text()); n > 0) {
            const std::uint64_t revision = order_.Revision();
            const bool forward = direction == StepDirection::Forward;
            const int size = GroupSize();
            if (size > 1) {
                shownGroup_ = forward ? order_.NextGroup(OrderCurrent(), n, size)
                                      : order_.PreviousGroup(OrderCurrent(), n, size);
                const int primary = PrimaryAt(InMonitorOrder(MonitorAreas()));
                CurrentIndex = shownGroup_[std::size_t(std::min(primary, size - 1))];
            } else {
                CurrentIndex = forward ? order_.Next(CurrentIndex, n) : order_.Previous(CurrentIndex, n);
                shownGroup_ = {CurrentIndex};
            }
            std::string path = LineAt(Photo.Text(), CurrentIndex);
            if (!OfferRemovalIfMissing(path)) {
                StepTarget wanted = TargetFor(shownGroup_, revision);
                StepShown shown = ShowNow(wanted, paintError);
                if (shown != StepShown::Done) {
                    // The worker makes it, or sets it, while this thread
                    // answers; the tip and the re-arm come with its answer.
                    if (shown == StepShown::NotReady && (!asked_ || !StillRight(*asked_, wanted))) {
                        DropPrepared();
                        AskFor(wanted);
                    }
                    waiting_ = std::move(wanted);
                    return StepEnd::Done;
                }
            }
        }
        RefreshTip();
        Rearm();
    } catch (const std::exception& e) {
        // Shown here, not by the dispatch, so that the hold stands while the
        // box waits: else every tick in its loop would bring the next photo,
        // and the next failure another box on top of it.
        Application->ShowException(e);
        return StepEnd::Failed;
    }
    ShowPaintError(paintError);
    return StepEnd::Done;
}

// Only a file that is not there is offered for removal; one that is held or
// on a drive out of reach fails to load instead.
bool TForm1::OfferRemovalIfMissing(const std::string& path) {
    if (ProbeRead(path) != ReadAccess::Absent) return false;
    int index = CurrentIndex;
    if (MessageDlg(Text::System(path) + "というファイルは存在しません。リストから削除しますか？",
                   mtInformation, mbYesNo) == mrYes)
        RemoveNamedEntry(index, path, true);
    return true;
}

// What a step for the entry at index needs now, the order being at revision.
StepTarget TForm1::TargetFor(const std::vector<int>& group, std::uint64_t revision) {
    StepTarget t;
    t.revision = revision;
    t.indices = group;
    t.index = group.empty() ? -1 : group.front();
    if (modeA.Checked()) {
        t.mode = StepMode::Window;
        t.client = {ClientWidth(), ClientHeight()};
        t.window = {Left(), Top(), Left() + Width(), Top() + Height()};
        t.workArea = WorkAreaOf(Handle());
        t.sizePolicy = SizePolicy;
    } else {
        t.mode = StepMode::Wallpaper;
        t.placement = CurrentWallpaperPlacement();
        t.monitors = MonitorPixelSizes();
        t.virtualScreen = VirtualScreenPixels();
        wallpaperFile_ = WallpaperFile(WindowsDirectory(), kWallpaperFile);
        t.file = wallpaperFile_->Text();
        t.fit = fit_;
        t.perMonitor = WallPerMonitor1.Checked();
        t.caption = WallCaption1.Checked();
        if (Composed(t)) {
            t.areas = InMonitorOrder(MonitorAreas());
            t.tileStart = WallpaperTileStart();
            t.desktopColour = DesktopColour();
            // The primary monitor's entry names the step.
            if (t.perMonitor && group.size() > 1)
                t.index = group[std::size_t(std::min<int>(PrimaryAt(t.areas), int(group.size()) - 1))];
            for (int i : t.perMonitor ? group : std::vector<int>{t.index}) {
                t.paths.push_back(LineAt(Photo.Text(), i));
                t.stamps.push_back(StampOf(t.paths.back()));
            }
        }
    }
    t.path = LineAt(Photo.Text(), t.index);
    t.stamp = StampOf(t.path);
    return t;
}

// One photo a monitor in wallpaper mode with "モニターごとに別の画像".
int TForm1::GroupSize() const {
    if (!WallPerMonitor1.Checked() || modeA.Checked()) return 1;
    return std::max<int>(1, static_cast<int>(MonitorAreas().size()));
}

// The entry a step goes on from: the last of the monitors' entries.
int TForm1::OrderCurrent() const {
    return shownGroup_.size() > 1 ? shownGroup_.back() : CurrentIndex;
}

// Beside the wallpaper file, so that moving it over that file is a rename.
FilePath TForm1::SideFile() const { return FilePath(wallpaperFile_->Wide() + L".next~"); }

bool TForm1::WallpaperUnchanged(const StepTarget& t) const {
    WallpaperWrite wanted{t.path, t.stamp, t.placement, t.monitors, t.virtualScreen, t.file, {}, {}};
    if (Composed(t)) wanted.composed = t;
    return lastWallpaper_ && lastWallpaper_->SameSource(wanted) &&
           StampOf(*wallpaperFile_) == lastWallpaper_->fileStamp;
}

// The step the order names next, prepared while the interval runs. Called
// wherever what decides it may have changed; the step checks it again.
void TForm1::PrepareAhead() {
    if (waiting_ || recompose_) return;  // the worker is busy with the step itself
    try {
        const int n = LineCount(Photo.Text());
        if (n <= 0) {
            DropPrepared();
            return;
        }
        const int size = GroupSize();
        StepTarget next = TargetFor(size > 1 ? order_.PeekNextGroup(OrderCurrent(), n, size)
                                             : std::vector<int>{order_.PeekNext(CurrentIndex, n)},
                                    order_.Revision());
        if ((ready_ && StillRight(ready_->target, next)) || (asked_ && StillRight(*asked_, next)))
            return;
        DropPrepared();
        // A missing file is the step's to offer for removal; the same
        // wallpaper again is only set again.
        if (ProbeRead(next.path) == ReadAccess::Absent) return;
        if (next.mode == StepMode::Wallpaper && WallpaperUnchanged(next)) return;
        AskFor(next);
    } catch (const std::exception&) {
        // Whatever failed here fails at the step too, where it is shown.
        DropPrepared();
    }
}

void TForm1::AskFor(const StepTarget& target) {
    StepJob job;
    job.target = target;
    // Transparent pixels show the background the window paints.
    const COLORREF back = GetSysColor(COLOR_BTNFACE);
    job.background = std::uint32_t(GetRValue(back)) << 16 | std::uint32_t(GetGValue(back)) << 8 |
                     GetBValue(back);
    if (target.mode == StepMode::Wallpaper) job.side = SideFile();
    if (target.caption) job.glyphs = WallpaperGlyphs();
    preparer_.Ask(std::move(job));
    asked_ = target;
}

void TForm1::DropPrepared() {
    preparer_.Drop();
    asked_.reset();
    ready_.reset();
}

// Before the files are written at the end: the worker stops between rows.
void TForm1::StopPreparing() {
    preparer_.Stop(1000);
    asked_.reset();
    ready_.reset();
    waiting_.reset();
    held_.reset();
    setting_.reset();
    recompose_.reset();
    if (wallpaperFile_) DeleteOurFile(SideFile());
}

// Shows the step from what was prepared for it, or from the wallpaper file
// as it stands; NotReady when the worker must make it first.
TForm1::StepShown TForm1::ShowNow(const StepTarget& wanted, std::exception_ptr& paintError) {
    if (wanted.mode == StepMode::Wallpaper && WallpaperUnchanged(wanted)) {
        Image1.ReleasePicture();
        DropPrepared();
        AskToSet(wanted, *lastWallpaper_);
        return StepShown::Setting;
    }
    if (!ready_ || !StillRight(ready_->target, wanted)) return StepShown::NotReady;
    PreparedStep step = std::move(*ready_);
    ready_.reset();
    asked_.reset();
    return ShowPrepared(step, paintError);
}

// Windows reads the whole bitmap when it is set (under Wine some 40 ms for a
// big one): the worker makes that call, and the step ends with its answer.
void TForm1::AskToSet(const StepTarget& target, WallpaperWrite written) {
    StepJob job;
    job.work = StepWork::SetWallpaper;
    job.target = target;
    job.wallpaper = *wallpaperFile_;
    // The style values the bitmap is made for are in place before the set.
    ReadyDesktopFor(Composed(target));
    preparer_.Ask(std::move(job));
    setting_ = std::move(written);
}

// The set's answer. A refusal is the step's error; the last wallpaper is
// remembered only once it is set.
void TForm1::TakeSetAnswer(const PreparedStep& step) {
    std::optional<WallpaperWrite> written = std::move(setting_);
    setting_.reset();
    if (step.error) std::rethrow_exception(step.error);
    if (written) lastWallpaper_ = std::move(written);
}

// The step's end in wallpaper mode.
void TForm1::WallpaperSet(const PreparedStep& step) {
    TakeSetAnswer(step);
    RefreshTip();
    Rearm();
}

// The wallpaper file written here rather than by the worker; the program's
// own bitmap as the worker would have made it.
void TForm1::WriteInPlace(const StepTarget& t) {
    if (!Composed(t)) {
        ApplyAsWallpaper(t.path);
        return;
    }
    lastWallpaper_.reset();
    const FilePath& file = *wallpaperFile_;
    ComposeWallpaper(t, file, nullptr, t.caption ? WallpaperGlyphs().get() : nullptr);
    WallpaperWrite written{t.path, t.stamp, t.placement, t.monitors, t.virtualScreen, t.file, StampOf(file), t};
    PutWallpaper(file, true);
    lastWallpaper_ = std::move(written);
}

// Raises the step's error; gives a decoder error of the window's pixels,
// which is shown as a paint's is, once the step is done.
TForm1::StepShown TForm1::ShowPrepared(PreparedStep& step, std::exception_ptr& paintError) {
    if (step.target.mode == StepMode::Wallpaper) {
        // Nothing of the last photo stays while the system reads the file.
        Image1.ReleasePicture();
        lastWallpaper_.reset();
        if (step.sideRefused) {
            // A folder that takes no new file: the wallpaper file written in
            // place, here, as ever.
            WriteInPlace(step.target);
            return StepShown::Done;
        }
        if (step.error) std::rethrow_exception(step.error);
        const FilePath& file = *wallpaperFile_;
        if (!MoveFileOver(SideFile(), file)) {
            // The folder took the side file but takes no rename now (locked
            // down since): written here, in place where it may be, as ever.
            DeleteOurFile(SideFile());
            WriteInPlace(step.target);
            return StepShown::Done;
        }
        const StepTarget& t = step.target;
        WallpaperWrite written{t.path, t.stamp, t.placement, t.monitors, t.virtualScreen, t.file, StampOf(file), {}};
        if (Composed(t)) written.composed = t;
        AskToSet(t, std::move(written));
        return StepShown::Setting;
    }
    if (step.error) std::rethrow_exception(step.error);
    const LoadedImage& photo = *step.photo;
    WindowFit fit = FitWindow(SizePolicy, photo.Width(), photo.Height(),
                              {Left(), Top(), Left() + Width(), Top() + Height()},
                              {ClientWidth(), ClientHeight()}, WorkAreaOf(Handle()));
    // The list view covers the photo: nothing to fade from.
    const bool fade = Fade1.Checked() && Visible() && !Photo.Visible();
    if (fade) Image1.KeepShownForFade();
    Image1.SetStretch(false);
    SetBounds(fit.window.left, fit.window.top, fit.window.right - fit.window.left,
              fit.window.bottom - fit.window.top);
    if (Photo.Visible()) ListViewClick();
    // From the old photo in the new window, which took its size above.
    if (fade) Image1.FadeFromShown(FadeDuration(SlideInterval));
    shownDate_ = DateTakenText(photo, step.target.stamp);
    ShowCaption();
    // Stretched first: a change of the way of drawing lets go of the pixels.
    Image1.SetStretch(true);
    Image1.SetPicture(std::move(step.photo), std::move(step.pixels), step.pixelError != nullptr);
    paintError = step.pixelError;
    return StepShown::Done;
}

// A decoder error of the photo's pixels: one box, after which the slideshow
// goes on; the photo is not decoded again meanwhile.
void TForm1::ShowPaintError(const std::exception_ptr& error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

// The worker is done: ahead of its step, it waits for the tick; for the step
// taken, it is shown now, if it still is what that step needs.
void TForm1::OnPrepared() {
    if (retryTimer_) KillTimer(Application->Handle(), retryTimer_);
    std::optional<PreparedStep> step = held_ ? std::move(held_) : preparer_.Take();
    held_.reset();
    if (!step) return;
    if (recompose_ && !waiting_) {
        OnRecomposed(std::move(*step));
        return;
    }
    if (!waiting_) {
        // A set's answer for a step overtaken since counts for nothing.
        if (step->work == StepWork::Prepare) ready_ = std::move(step);
        return;
    }
    if (stepRunning_ || Application->ShowingError()) {
        // A box holds the slideshow: shown once it is answered.
        held_ = std::move(step);
        if (!retryTimer_) retryTimer_ = Application->AddTimer([this] { OnPrepared(); });
        SetTimer(Application->Handle(), retryTimer_, 100, nullptr);
        return;
    }
    FlagScope running(stepRunning_);
    std::exception_ptr paintError;
    try {
        if (step->work == StepWork::SetWallpaper) {
            waiting_.reset();
            WallpaperSet(*step);
            return;
        }
        if (CurrentIndex >= LineCount(Photo.Text())) {
            // Its entry went meanwhile.
            waiting_.reset();
            asked_.reset();
            Rearm();
            return;
        }
        StepTarget now = TargetFor(waiting_->indices, waiting_->revision);
        if (!StillRight(step->target, now)) {
            // Changed on disk, or the window or the screens, while it was made.
            waiting_ = now;
            AskFor(now);
            return;
        }
        waiting_.reset();
        asked_.reset();
        if (ShowPrepared(*step, paintError) == StepShown::Setting) {
            waiting_ = std::move(now);
            return;
        }
        RefreshTip();
        Rearm();
    } catch (const std::exception& e) {
        waiting_.reset();
        asked_.reset();
        setting_.reset();
        Application->ShowException(e);
        return;
    }
    ShowPaintError(paintError);
}

// The photos shown, composed again for the screens: shown once made, then
// set; the slideshow's timer is left as it runs.
void TForm1::OnRecomposed(PreparedStep step) {
    if (stepRunning_ || Application->ShowingError()) {
        held_ = std::move(step);
        if (!retryTimer_) retryTimer_ = Application->AddTimer([this] { OnPrepared(); });
        SetTimer(Application->Handle(), retryTimer_, 100, nullptr);
        return;
    }
    FlagScope running(stepRunning_);
    try {
        if (step.work == StepWork::SetWallpaper) {
            recompose_.reset();
            TakeSetAnswer(step);
        } else {
            asked_.reset();
            StepTarget now = TargetFor(recompose_->indices, recompose_->revision);
            if (!StillRight(step.target, now)) {
                // The screens or a photo changed while it was made.
                recompose_ = now;
                AskFor(now);
                return;
            }
            std::exception_ptr none;
            if (ShowPrepared(step, none) == StepShown::Setting) return;  // its answer ends it
            recompose_.reset();
        }
    } catch (const std::exception& e) {
        recompose_.reset();
        setting_.reset();
        Application->ShowException(e);
    }
    PrepareAhead();
}

bool TForm1::WallpaperWrite::SameSource(const WallpaperWrite& o) const {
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

// The bitmap is the size Windows shows for the user's placement; the same
// photo for the same screens again, with our file untouched since, is only
// set again, not written again.
void TForm1::ApplyAsWallpaper(const std::string& path) {
    std::string dir = WindowsDirectory();
    Image1.ReleasePicture();
    FilePath file = WallpaperFile(dir, kWallpaperFile);
    // The user's own placement is back first: the bitmap is sized for it.
    if (placedBefore_) EndOwnPlacement();
    WallpaperWrite wanted{path, StampOf(path), CurrentWallpaperPlacement(), MonitorPixelSizes(),
                          VirtualScreenPixels(), file.Text(), {}, {}};
    if (lastWallpaper_ && lastWallpaper_->SameSource(wanted) &&
        StampOf(file) == lastWallpaper_->fileStamp) {
        PutWallpaper(file, false);
        return;
    }
    lastWallpaper_.reset();
    TJPEGImage jpeg;
    jpeg.LoadFromFile(path);
    PixelSize size = WallpaperSize(wanted.placement, {jpeg.Width(), jpeg.Height()},
                                   wanted.monitors, wanted.virtualScreen);
    TBitmap bitmap;
    bitmap.Assign(jpeg);
    bitmap.SaveToFile(file, size.width, size.height);
    // The pixels go before the system reads the file.
    bitmap = TBitmap();
    jpeg = TJPEGImage();
    wanted.fileStamp = StampOf(file);
    PutWallpaper(file, false);
    lastWallpaper_ = std::move(wanted);
}

void TForm1::N10Click() { StepNow(StepDirection::Forward); }
void TForm1::Prev1Click() { StepNow(StepDirection::Back); }

// "次を表示" and "前を表示": the step at once, the slideshow going on from there.
void TForm1::StepNow(StepDirection direction) {
    Timer1.SetInterval(0);
    EndListView();
    // A failed step ends the command too, and leaves the slideshow stopped.
    if (RunStep(direction) == StepEnd::Failed) return;
    Rearm();
}

// The timer counts a full interval from now, unless the slideshow is paused
// or its step still waits for its picture; the next step is prepared for
// what holds now.
void TForm1::Rearm() {
    if (!Pause1.Checked() && !waiting_) Timer1.SetInterval(static_cast<unsigned>(SlideInterval));
    PrepareAhead();
}

void TForm1::Pause1Click() {
    Pause1.SetChecked(!Pause1.Checked());
    Timer1.SetInterval(0);
    Rearm();
}

void TForm1::Random1Click() {
    Random1.SetChecked(!Random1.Checked());
    order_.SetRandom(Random1.Checked());
    PrepareAhead();
}

void TForm1::modeAClick() {
    // The program's placement ends: the user's style values come back, with
    // the photo shown written for them.
    if (placedBefore_ && modeB.Checked()) {
        DropPrepared();
        try {
            ApplyAsWallpaper(LineAt(Photo.Text(), CurrentIndex));
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
    }
    if (placedBefore_) EndOwnPlacement();
    modeA.SetChecked(true);
    modeB.SetChecked(false);
    winoption.SetVisible(true);
    walloption.SetVisible(false);
    SetVisible(true);
    if (RunStep(StepDirection::Forward) == StepEnd::Failed) return;
    if (option) option->winOption.SetVisible(true);
}

void TForm1::modeBClick() {
    EnterWallpaperMode();
    // The first wallpaper comes now, not at the next tick.
    RunStep(StepDirection::Forward);
}

void TForm1::EnterWallpaperMode() {
    if (Photo.Visible()) ListViewClick();
    modeA.SetChecked(false);
    modeB.SetChecked(true);
    winoption.SetVisible(false);
    walloption.SetVisible(true);
    SetVisible(false);
    if (option) option->winOption.SetVisible(false);
}

// ---- Window appearance ----
// The two marks toggle, so the settings phase sets them to the inverse of the
// stored state and runs N4Click and N3Click, which toggle them back and make
// the window match: the layout's marks (both on) are not its window's state.

// A new frame is a new window: N3's mark is inverted so that N3Click inverts
// it back and applies it to that window, on top or not as before.
void TForm1::N4Click() {
    if (N4.Checked()) {
        N4.SetChecked(false);
        SetBorderStyle(bsNone);
    } else {
        N4.SetChecked(true);
        SetBorderStyle(bsSizeToolWin);
    }
    N3.SetChecked(!N3.Checked());
    N3Click();
}

void TForm1::N3Click() {
    if (N3.Checked()) {
        N3.SetChecked(false);
        SetFormStyle(fsNormal);
        SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    } else {
        N3.SetChecked(true);
        SetFormStyle(fsStayOnTop);
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    }
}

void TForm1::N14Click() {
    if (N14.Checked()) {
        N14.SetChecked(false);
    } else {
        N14.SetChecked(true);
        MessageDlg(kHideOnClickHelp, mtInformation, mbOK);
    }
    if (Photo.Visible()) ListViewClick();
}

// The photo window's keys; the list view keeps them for editing.
bool TForm1::OnKey(WPARAM key) {
    if (Photo.Visible()) return false;
    switch (key) {
    case VK_RIGHT:
    case VK_NEXT:
        N10Click();
        return true;
    case VK_LEFT:
    case VK_PRIOR:
        Prev1Click();
        return true;
    case VK_SPACE:
        Pause1Click();
        return true;
    case VK_RETURN:
        OpenShownPhoto();
        return true;
    default:
        return false;
    }
}

// A notch a step, down for the next; notches that came in while that photo
// loaded make one more step at most, so a fast spin queues no decodes.
void TForm1::OnWheel(int delta) {
    if (Photo.Visible()) return;  // the list view scrolls
    wheel_ += delta;
    int notches = wheel_ / WHEEL_DELTA;
    wheel_ %= WHEEL_DELTA;
    if (notches == 0) return;
    StepNow(notches < 0 ? StepDirection::Forward : StepDirection::Back);
    int more = TakePendingWheel();
    wheel_ = 0;
    if (more / WHEEL_DELTA != 0) StepNow(more < 0 ? StepDirection::Forward : StepDirection::Back);
}

// In the program Windows opens such a file with. Only a photo's name: the
// list is a text file anyone may edit, and "open" on a program runs it.
void TForm1::OpenShownPhoto() {
    std::string path = LineAt(Photo.Text(), CurrentIndex);
    std::vector<std::string> photos = PhotoExtensions();
    if (std::find(photos.begin(), photos.end(), ExtensionLower(path)) != photos.end())
        ShellOpen(Handle(), path);
}

void TForm1::Image1Click() {
    if (!N14.Checked()) return;
    Image1.EndFade();
    SetVisible(false);
}

// Each step fades from here on, or none does; one under way ends now.
void TForm1::Fade1Click() {
    Fade1.SetChecked(!Fade1.Checked());
    if (!Fade1.Checked()) Image1.EndFade();
}

void TForm1::DateCaption1Click() {
    DateCaption1.SetChecked(!DateCaption1.Checked());
    ShowCaption();
}

// The wallpaper's caption, which turns on the program's own placement.
void TForm1::WallCaption1Click() {
    WallCaption1.SetChecked(!WallCaption1.Checked());
    Recompose();
}

// Made once at the system's DPI, the one the monitors' pixels are drawn at
// for this program.
std::shared_ptr<const CaptionGlyphs> TForm1::WallpaperGlyphs() {
    if (!wallGlyphs_ || wallGlyphs_->dpi != SystemDpi()) wallGlyphs_ = MakeCaptionGlyphs(SystemDpi());
    return wallGlyphs_;
}

void TForm1::ShowCaption() { Image1.SetCaption(DateCaption1.Checked() ? shownDate_ : std::string()); }

void TForm1::ApplyOpacity(int value) {
    Opacity o = ApplyOpacityRule({AlphaBlend(), AlphaBlendValue()}, value);
    SetAlphaBlend(o.blend);
    SetAlphaBlendValue(o.value);
}

int TForm1::CurrentOpacity() const {
    return lf::CurrentOpacity({AlphaBlend(), AlphaBlendValue()});
}

// ---- Options window ----

void TForm1::N15Click() {
    // Before the options window exists (during a start-up box) there is
    // nothing to show yet.
    if (option) option->Open(CurrentOpacity(), SlideInterval, SizePolicy);
}

void TForm1::SetSlideInterval(int ms) {
    SlideInterval = ms;
    Rearm();
}

void TForm1::SetSizePolicy(const std::string& policy) { SizePolicy = policy; }

// ---- The desktop's wallpaper ----

void TForm1::SetWallpaperFit(WallpaperFit fit) {
    fit_ = fit;
    WallSystem1.SetChecked(fit == WallpaperFit::System);
    WallFill1.SetChecked(fit == WallpaperFit::Fill);
    WallWhole1.SetChecked(fit == WallpaperFit::Whole);
}

// A new placement shows the photos on the desktop now, with no step.
void TForm1::WallSystem1Click() {
    SetWallpaperFit(WallpaperFit::System);
    Recompose();
}
void TForm1::WallFill1Click() {
    SetWallpaperFit(WallpaperFit::Fill);
    Recompose();
}
void TForm1::WallWhole1Click() {
    SetWallpaperFit(WallpaperFit::Whole);
    Recompose();
}

// A photo a monitor from the next step on; the photo shown now goes on the
// monitors as the placement says.
void TForm1::WallPerMonitor1Click() {
    WallPerMonitor1.SetChecked(!WallPerMonitor1.Checked());
    if (!WallPerMonitor1.Checked() && shownGroup_.size() > 1) shownGroup_ = {CurrentIndex};
    Recompose();
}

// Every wallpaper the program sets goes through here: the desktop's own is
// kept before the first, and the style values that show the program's
// bitmap 1:1 are set while it places the photos itself (the user's kept
// before), and put back when it no longer does.
void TForm1::PutWallpaper(const FilePath& file, bool composed) {
    ReadyDesktopFor(composed);
    SetDesktopWallpaper(file);
}

void TForm1::ReadyDesktopFor(bool composed) {
    KeepDesktopWallpaper();
    if (composed) {
        if (!placedBefore_) {
            placedBefore_ = ReadDesktopWallpaper().values;
            SaveDesktopSection();
        }
        WriteWallpaperStyle(OwnPlacementStyle(WallpaperTileStart()));
    } else if (placedBefore_) {
        EndOwnPlacement();
    }
}

// Read once, before the program first sets a wallpaper, and written to the
// settings file at once: a later start would read our own bitmap.
void TForm1::KeepDesktopWallpaper() {
    if (kept_) return;
    DesktopWallpaper now = ReadDesktopWallpaper();
    // Our own bitmap is never the desktop's own.
    const std::size_t slash = LastDelimiter(now.file, "\\:");
    std::string name = slash == std::string::npos ? now.file : now.file.substr(slash + 1);
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;  // ASCII only: the name is ours
    if (name == "LFWALLPAPER.BMP") return;
    kept_ = now;
    SaveDesktopSection();
}

void TForm1::EndOwnPlacement() {
    if (!placedBefore_) return;
    WallpaperStyleValues values = *placedBefore_;
    placedBefore_.reset();
    lastWallpaper_.reset();
    WriteWallpaperStyle(values);
    SaveDesktopSection();
}

// "元の壁紙に戻す": the desktop as it was before our first wallpaper; the
// slideshow goes on in the window.
void TForm1::RestoreWall1Click() {
    if (!kept_) return;
    const DesktopWallpaper back = *kept_;
    DropPrepared();
    recompose_.reset();
    kept_.reset();
    placedBefore_.reset();
    lastWallpaper_.reset();
    SaveDesktopSection();
    WriteWallpaperStyle(back.values);
    const bool gone = !back.file.empty() && ProbeRead(back.file) == ReadAccess::Absent;
    if (!gone) SetDesktopWallpaper(FilePath(back.file));
    if (modeB.Checked()) modeAClick();
    if (gone) Raise(WithPath("元の壁紙のファイル %s が見つかりません", back.file));
}

namespace {
const char kDesktopSection[] = "desktop";
}

void TForm1::ReadDesktopSection() {
    TIniFile ini(SettingsFilePath());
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
void TForm1::WriteDesktopSection(IniStore& ini) {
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

// What is kept reaches the file at once, not only at the close.
void TForm1::SaveDesktopSection() {
    if (settingsUnread_) return;
    try {
        WriteIniSafely(SettingsFilePath(), [&](IniStore& ini) { WriteDesktopSection(ini); });
    } catch (const std::exception&) {
        // Written again at the close, where a failure is shown.
    }
}

// A burst of display, power, session and shell messages composes once, a
// little after the last of them.
void TForm1::ScheduleRecompose() {
    if (!recomposeTimer_)
        recomposeTimer_ = Application->AddTimer([this] {
            KillTimer(Application->Handle(), recomposeTimer_);
            Recompose();
        });
    SetTimer(Application->Handle(), recomposeTimer_, 1500, nullptr);
}

// The photos shown, for the screens and the placement as they are now; in
// window mode, the window back onto a monitor.
void TForm1::Recompose() {
    if (modeA.Checked()) {
        BringOnNearestScreen();
        return;
    }
    if (stepRunning_ || Application->ShowingError() || waiting_) {
        ScheduleRecompose();  // after the step or the box
        return;
    }
    const int n = LineCount(Photo.Text());
    if (n <= 0 || (!lastWallpaper_ && shownGroup_.empty())) return;
    std::vector<int> group = shownGroup_.empty() ? std::vector<int>{CurrentIndex} : shownGroup_;
    for (int& i : group) i = std::clamp(i, 0, n - 1);
    // As many entries as monitors: a monitor added takes the next ones.
    const int size = GroupSize();
    while (int(group.size()) > size) group.pop_back();
    for (int k = int(group.size()), i = group.back(); k < size; ++k) group.push_back(i = (i + 1) % n);
    shownGroup_ = group;
    FlagScope running(stepRunning_);
    try {
        StepTarget t = TargetFor(group, order_.Revision());
        if (ProbeRead(t.path) == ReadAccess::Absent) return;
        // Through the worker as a step's: written for the screens now, or
        // only set again.
        DropPrepared();
        recompose_ = t;
        if (WallpaperUnchanged(t)) AskToSet(t, *lastWallpaper_);
        else AskFor(t);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}
