#pragma once
// The forms' timer, a component of the layout like the controls.
#include <string>

#include "platform/Forms.h"

namespace lf {

class TTimer : public TComponent {
public:
    ~TTimer() override;
    const char* ClassName() const override { return "TTimer"; }
    bool SetProperty(const std::string& name, const LayoutValue& value, TForm& form) override;

    unsigned Interval() const { return interval_; }
    // 0 stops it; a different non-zero value starts a new countdown; the same
    // value changes nothing.
    void SetInterval(unsigned ms);
    void Tick();

    TNotifyEvent OnTimer;

private:
    void Update();
    unsigned interval_ = 1000;
    bool enabled_ = true;
    UINT_PTR id_ = 0;
};

}  // namespace lf
