#include "platform/Monitors.h"

#include <exception>
#include <utility>

namespace lf {

namespace {

struct MonitorList {
    std::vector<MONITORINFOEXA> monitors;
    std::exception_ptr error;  // carried past the enumeration, raised after it
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& list = *reinterpret_cast<MonitorList*>(data);
    try {
        MONITORINFOEXA info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoA(monitor, &info)) list.monitors.push_back(info);
        return TRUE;
    } catch (...) {
        list.error = std::current_exception();
        return FALSE;
    }
}

}  // namespace

std::vector<MONITORINFOEXA> EnumerateMonitors() {
    MonitorList list;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    if (list.error) std::rethrow_exception(list.error);
    return std::move(list.monitors);
}

}  // namespace lf
