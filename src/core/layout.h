#pragma once
// The text form of a window layout: nested "object Name: TClass ... end"
// blocks with "Property = value" lines. Kept as data in resources/ and read
// once when a form is constructed.
#include <string>
#include <vector>

namespace lf {

struct LayoutValue {
    enum Kind { Integer, Identifier, String, Set } kind = Integer;
    long long integer = 0;
    std::string text;                 // identifier or string (bytes as written)
    std::vector<std::string> items;   // for Set
};

struct LayoutProperty {
    std::string name;  // may be dotted, e.g. "Font.Name"
    LayoutValue value;
};

struct LayoutObject {
    std::string name;
    std::string className;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutObject> children;
};

// Throws lf::Error naming the line on malformed text.
LayoutObject ParseLayout(const std::string& text);

bool AsBool(const LayoutValue& v);  // True/False identifiers

}  // namespace lf
