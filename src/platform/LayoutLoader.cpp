#include "platform/LayoutLoader.h"

#include <string>

#include "core/error.h"
#include "core/layout.h"

namespace lf {

namespace {

LayoutObject ReadLayout(const char* resourceName) {
    HRSRC res = FindResourceA(nullptr, resourceName, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    HGLOBAL data = res ? LoadResource(nullptr, res) : nullptr;
    if (!data) Raise(Format("layout %s is missing", resourceName));
    std::string utf8(static_cast<const char*>(LockResource(data)), SizeofResource(nullptr, res));
    // The layout is stored as UTF-8; the program's texts are Shift-JIS bytes,
    // like its string literals, whatever the system's code page.
    return ParseLayout(Narrow(Widen(utf8, CP_UTF8), 932));
}

void LoadObject(TForm& form, const LayoutObject& object, TComponent* parent) {
    TComponent* target = &form;
    if (parent) {
        target = form.FindField(object.name);
        if (!target || object.className != target->ClassName())
            Raise(Format("layout: %s: %s does not match the form", object.name.c_str(),
                         object.className.c_str()));
        target->Name = object.name;
    }
    auto* control = dynamic_cast<TControl*>(target);
    if (control) control->SetOwner(&form);
    for (const LayoutProperty& p : object.properties)
        if (!target->SetProperty(p.name, p.value, form))
            Raise(Format("layout: %s has no property %s", object.name.c_str(), p.name.c_str()));
    if (parent && parent != &form) parent->AddChild(*target);
    if (control) form.InsertControl(*control);
    for (const LayoutObject& child : object.children) LoadObject(form, child, target);
}

}  // namespace

void LoadLayout(TForm& form, const char* resourceName) {
    LayoutObject root = ReadLayout(resourceName);
    form.BeginLayout(root);
    LoadObject(form, root, nullptr);
    form.EndLayout();
}

}  // namespace lf
