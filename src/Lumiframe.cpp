// Entry: the start-up sequence, the message loop, the shutdown.
#include "Unit1.h"
#include "Unit2.h"
#include "platform/Com.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Wic.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Photo decoders and the shell's dialogs live in this thread's apartment,
    // entered before any window.
    lf::EnterComApartment();
    lf::UseWicDecoders();
    lf::TApplication app(lf::ShowErrorBox);
    // The owner of every window is a tool window, so none of them gets a
    // taskbar button or an Alt+Tab entry.
    lf::SetExStyle(app.Handle(), WS_EX_TOOLWINDOW);
    lf::Guard([&] {
        app.Initialize();
        app.SetTitle("Lumiframe");
        app.CreateForm(Form1);
        app.CreateForm(option, *Form1);
    });
    app.Run();
    return 0;
}
