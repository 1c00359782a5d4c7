#include "platform/Timer.h"

#include "core/error.h"

namespace lf {

TTimer::~TTimer() {
    if (id_ && Application) Application->RemoveTimer(id_);
}

bool TTimer::SetProperty(const std::string& name, const LayoutValue& v, TForm& form) {
    if (name == "Interval") interval_ = static_cast<unsigned>(v.integer);
    else if (name == "Enabled") enabled_ = AsBool(v);
    else if (name == "OnTimer") OnTimer = form.BindHandler(v.text);
    else return false;
    Update();
    return true;
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Update();
}

void TTimer::Update() {
    if (!id_) id_ = Application->AddTimer([this] { Tick(); });
    KillTimer(Application->Handle(), id_);
    if (enabled_ && interval_ != 0 && OnTimer) {
        if (!SetTimer(Application->Handle(), id_, interval_, nullptr))
            Raise("タイマーを取得できません");
    }
}

void TTimer::Tick() {
    if (OnTimer) OnTimer();
}

}  // namespace lf
