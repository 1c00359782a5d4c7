#pragma once
// The photo window: the slideshow, the tray icon and every menu command.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Unit2.h"
#include "core/settings.h"
#include "core/slide_order.h"
#include "platform/Caption.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FolderWalk.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Shell.h"
#include "platform/StepPreparer.h"
#include "platform/TrayIcon.h"
#include "platform/Wallpaper.h"

class TForm1 : public lf::TForm, public OptionsTarget {
public:
    const char* ClassName() const override { return "TForm1"; }

    // Components, as the layout names them; the menu items by their captions.
    lf::TImage Image1;
    lf::TOpenDialog OpenDialog1;
    lf::TTimer Timer1;
    lf::TPopupMenu PopupMenu1;  // the tray icon's menu
    lf::TMenuItem N2;           // the line under "画像登録の削除"
    lf::TMenuItem N3;           // "最前面表示": always on top
    lf::TMenuItem N4;           // "ボーダーを表示": the frame
    lf::TMenuItem Exit1;        // "終了"
    lf::TMemo Photo;            // the photo list, one path a line; shown by "リスト表示"
    lf::TMenuItem N5;           // the line under "リスト表示"
    lf::TMenuItem N7;           // "画像登録": register photos
    lf::TMenuItem AddFolder1;   // "フォルダを登録": every photo under a folder
    lf::TMenuItem Delete1;      // "画像登録の削除": unregister the photo shown
    lf::TMenuItem N10;          // "次を表示": the next photo now
    lf::TMenuItem N11;          // "バージョン"
    lf::TMenuItem StartWithWindows;  // "Windows の起動時に開始": the Run value
    lf::TMenuItem ListView;     // "リスト表示": the list beside the photo
    lf::TMenuItem N14;          // "クリックで最小化": a click on the photo hides the window
    lf::TMenuItem N15;          // "オプション画面表示": the options window
    lf::TMenuItem N18;          // the line under "クリックで最小化"
    lf::TMenuItem Fade1;        // "フェードで切り替え": a step fades from photo to photo
    lf::TMenuItem DateCaption1; // "撮影日時を表示": the date taken in the photo's corner
    lf::TMenuItem N19;          // the line under "モニターごとに別の画像"
    lf::TMenuItem WallCaption1; // "撮影日時を表示" of 壁紙の設定: the date on each monitor
    lf::TMenuItem winoption;    // "ウィンドウ設定": the submenu of N4, N3, N14, Fade1, DateCaption1
    lf::TMenuItem N8;           // "モード選択": the submenu of modeA, modeB
    lf::TMenuItem modeA;        // "ウィンドウ": window mode
    lf::TMenuItem modeB;        // "壁紙チェンジャー": wallpaper mode
    lf::TMenuItem Prev1;        // "前を表示": back through the photos shown
    lf::TMenuItem Pause1;       // "一時停止": no tick runs a step while checked
    lf::TMenuItem Random1;      // "ランダムに表示": random passes instead of list order
    lf::TMenuItem N16;          // the line above "元の壁紙に戻す"
    lf::TMenuItem RestoreWall1; // "元の壁紙に戻す": the desktop's own wallpaper back
    lf::TMenuItem walloption;   // "壁紙の設定": shown in wallpaper mode
    lf::TMenuItem WallSystem1;  // "Windows の表示方法に従う"
    lf::TMenuItem WallFill1;    // "画面いっぱいに表示"
    lf::TMenuItem WallWhole1;   // "画像全体を表示 (余白をぼかす)"
    lf::TMenuItem N17;          // the line above "モニターごとに別の画像"
    lf::TMenuItem WallPerMonitor1;  // "モニターごとに別の画像"

    // Handlers.
    void Timer1Timer();
    void FormCreate();
    void FormClose(lf::TCloseAction& action);
    void N3Click();
    void N4Click();
    void N7Click();
    void AddFolder1Click();
    void Delete1Click();
    void N10Click();
    void FormDestroy();
    void N11Click();
    void Image1Click();
    void ListViewClick();
    void N14Click();
    void N15Click();
    void modeAClick();
    void modeBClick();
    void Exit1Click();
    void Prev1Click();
    void Pause1Click();
    void Random1Click();
    void PopupMenu1Popup();
    void StartWithWindowsClick();
    void Fade1Click();
    void DateCaption1Click();
    void WallCaption1Click();
    void RestoreWall1Click();
    void WallSystem1Click();
    void WallFill1Click();
    void WallWhole1Click();
    void WallPerMonitor1Click();

    // The opacity rule and the current opacity value, on the 255 scale.
    void ApplyOpacity(int value) override;
    int CurrentOpacity() const;

    // What the options window changes: the pace of the slideshow and the
    // side a photo's fit keeps.
    void SetSlideInterval(int ms) override;
    void SetSizePolicy(const std::string& policy) override;

protected:
    void Build() override;
    void CreateWnd() override;
    void DestroyWnd() override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    lf::TComponent* FindField(const std::string& name) override;
    lf::TNotifyEvent FindHandler(const std::string& name) override;
    std::function<void(lf::TCloseAction&)> FindCloseHandler(const std::string& name) override;

private:
    void WMTrayNotify(LPARAM m);
    void WMEndSession();
    void SettingsPhase();
    void PhotoListPhase();
    void SettingsWrite();
    void ListWrite();
    void RefreshTip();
    void RemoveNamedEntry(int index, const std::string& entry, bool wasInList);
    void RegisterPaths(const std::vector<std::wstring>& paths);

    // One slideshow step, and how it ended: shown (or its entry found missing),
    // refused while another step or an error box holds the slideshow, or failed
    // with its error shown.
    enum class StepEnd { Done, Refused, Failed };
    enum class StepDirection { Forward, Back };
    StepEnd RunStep(StepDirection direction);
    void StepNow(StepDirection direction);
    void Rearm();
    void EnterWallpaperMode();
    bool OnKey(WPARAM key);
    void OnWheel(int delta);
    void OpenShownPhoto();
    void TakeListEdits();
    void EndListView();
    void AppendToList(std::string text, int first);
    lf::Text UnkeptRegistration() const;
    void ReadPass();
    void WritePass(lf::IniStore& ini);
    bool OfferRemovalIfMissing(const std::string& path);
    void ApplyAsWallpaper(const std::string& path);

    // The next step prepared ahead by the worker, and a step taken whose
    // picture the worker is still making.
    lf::StepTarget TargetFor(const std::vector<int>& group, std::uint64_t revision);
    int GroupSize() const;
    int OrderCurrent() const;

    // The program's own placement of the wallpaper, the desktop's own
    // wallpaper kept until it is put back, and the wallpaper composed again
    // for the screens as they are now.
    void SetWallpaperFit(lf::WallpaperFit fit);
    void PutWallpaper(const lf::FilePath& file, bool composed);
    void ReadyDesktopFor(bool composed);
    void WriteInPlace(const lf::StepTarget& target);
    void KeepDesktopWallpaper();
    void EndOwnPlacement();
    void ReadDesktopSection();
    void WriteDesktopSection(lf::IniStore& ini);
    void SaveDesktopSection();
    void ScheduleRecompose();
    void Recompose();
    lf::FilePath SideFile() const;
    bool WallpaperUnchanged(const lf::StepTarget& target) const;
    void PrepareAhead();
    void AskFor(const lf::StepTarget& target);
    void DropPrepared();
    void StopPreparing();
    // Done: shown; Setting: the worker sets the wallpaper, and the step ends
    // with its answer; NotReady: the worker must make it first.
    enum class StepShown { Done, Setting, NotReady };
    StepShown ShowNow(const lf::StepTarget& wanted, std::exception_ptr& paintError);
    StepShown ShowPrepared(lf::PreparedStep& step, std::exception_ptr& paintError);
    struct WallpaperWrite;
    void AskToSet(const lf::StepTarget& target, WallpaperWrite written);
    void TakeSetAnswer(const lf::PreparedStep& step);
    void WallpaperSet(const lf::PreparedStep& step);
    void OnRecomposed(lf::PreparedStep step);
    void OnPrepared();
    void ShowPaintError(const std::exception_ptr& error);
    void ShowCaption();
    std::shared_ptr<const lf::CaptionGlyphs> WallpaperGlyphs();
    std::string ListPath() const;

    // The slideshow's state, read and written by this form alone.
    int CurrentIndex = 0;
    lf::TrayIcon TrayIconData;  // the tray icon: its record, whether the shell holds it
    int SlideInterval = 0;
    std::string SizePolicy;

    lf::SlideOrder order_{lf::RandomSeed()};
    int wheel_ = 0;  // wheel movement short of a notch
    std::optional<std::string> listBeforeEdits_;  // while the list view is open
    bool stepRunning_ = false;
    lf::PhotoSearch* search_ = nullptr;  // the folders and drops being searched now
    bool listUnread_ = false;
    // What the close may do with the list file: write the list over it; only
    // add what was registered since the start (the file holds names our list
    // cannot); or leave it alone (it was found cut off, and what was read of
    // it is not the list).
    enum class ListKeep { None, Names, Whole };
    ListKeep listKept_ = ListKeep::None;
    std::string listAdded_;  // registered since the start, for a file that keeps its names
    bool settingsUnread_ = false;

    // What the last wallpaper file was written from, and its stamp after.
    struct WallpaperWrite {
        std::string photo;
        lf::FileStamp photoStamp;
        lf::WallpaperPlacement placement;
        std::vector<lf::PixelSize> monitors;
        lf::PixelSize virtualScreen;
        std::string file;
        lf::FileStamp fileStamp;
        std::optional<lf::StepTarget> composed;  // what the program's own bitmap was made of
        bool SameSource(const WallpaperWrite& o) const;
    };
    std::optional<WallpaperWrite> lastWallpaper_;
    std::optional<WallpaperWrite> setting_;  // what the set asked of the worker will have shown

    lf::StepPreparer preparer_;
    std::optional<lf::StepTarget> asked_;     // what the worker has or had last
    std::optional<lf::PreparedStep> ready_;   // done, for the step it was asked for
    std::optional<lf::StepTarget> waiting_;   // the step taken, shown once prepared
    std::optional<lf::PreparedStep> held_;    // done while a box holds the slideshow
    UINT_PTR retryTimer_ = 0;                 // looks at held_ again
    std::optional<lf::FilePath> wallpaperFile_;  // where the wallpaper goes now
    std::string shownDate_;  // when the photo shown was taken, for its caption
    std::shared_ptr<const lf::CaptionGlyphs> wallGlyphs_;  // for the wallpaper's caption

    lf::WallpaperFit fit_ = lf::WallpaperFit::System;
    std::vector<int> shownGroup_;  // the entries on the monitors, in monitor order
    std::optional<lf::DesktopWallpaper> kept_;  // the desktop's own, before our first
    // The user's style values, found before the program's placement changed them.
    std::optional<lf::WallpaperStyleValues> placedBefore_;
    // Which parts of our section the settings file holds.
    bool keptInFile_ = false, placingInFile_ = false;
    std::optional<lf::StepTarget> recompose_;  // asked of the worker, no step
    UINT_PTR recomposeTimer_ = 0;
    lf::DesktopNotifications notifications_;
};

extern TForm1* Form1;
