// Every component and handler a form's layout names is bound on that form:
// a row of its name table whose name is the member's, and a member of the
// class the layout gives. Read from the layouts and the forms' sources, so a
// typo fails here instead of at the program's start under Wine.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/layout.h"

namespace {

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(LUMIFRAME_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The rows of the table `name[] = { ... };` in source: name -> member, where
// each row names a member of formClass.
std::map<std::string, std::string> TableRows(const std::string& source, const std::string& table,
                                             const std::string& formClass,
                                             std::vector<std::string>& problems) {
    std::map<std::string, std::string> rows;
    size_t start = source.find(" " + table + "[] = {");
    if (start == std::string::npos) {
        problems.push_back("no table " + table);
        return rows;
    }
    size_t end = source.find("\n};", start);
    std::string body = source.substr(start, end - start);
    static const std::regex row(R"re(\{"(\w+)",\s*(?:Field<)?&(\w+)::(\w+)>?\})re");
    for (std::sregex_iterator it(body.begin(), body.end(), row), last; it != last; ++it) {
        const std::string name = (*it)[1], owner = (*it)[2], member = (*it)[3];
        if (owner != formClass) problems.push_back(table + ": " + name + " binds a member of " + owner);
        if (name != member) problems.push_back(table + ": " + name + " binds " + member);
        rows[name] = member;
    }
    return rows;
}

// Member -> class, from the header's `lf::TKind Name;` lines.
std::map<std::string, std::string> DeclaredComponents(const std::string& header) {
    std::map<std::string, std::string> members;
    static const std::regex declaration(R"re(lf::(T\w+) (\w+);)re");
    for (std::sregex_iterator it(header.begin(), header.end(), declaration), last; it != last; ++it)
        members[(*it)[2]] = (*it)[1];
    return members;
}

struct Form {
    const char* layout;
    const char* source;
    const char* header;
    const char* formClass;
    bool hasCloseHandler;
};

struct Bindings {
    std::map<std::string, std::string> fields, handlers, closeHandlers, declared;
};

void Check(const lf::LayoutObject& object, bool root, const Bindings& b,
           std::vector<std::string>& problems) {
    if (!root) {
        if (!b.fields.count(object.name))
            problems.push_back("component " + object.name + " has no row");
        auto declared = b.declared.find(object.name);
        if (declared == b.declared.end())
            problems.push_back("component " + object.name + " is no member");
        else if (declared->second != object.className)
            problems.push_back(object.name + " is a " + declared->second + ", not a " +
                               object.className);
    }
    for (const lf::LayoutProperty& p : object.properties) {
        if (p.name.compare(0, 2, "On") != 0) continue;
        const auto& table = p.name == "OnClose" ? b.closeHandlers : b.handlers;
        if (!table.count(p.value.text))
            problems.push_back(object.name + "." + p.name + ": no handler " + p.value.text);
    }
    for (const lf::LayoutObject& child : object.children) Check(child, false, b, problems);
}

std::vector<std::string> Problems(const Form& form, const std::string& layout,
                                  const std::string& source, const std::string& header) {
    std::vector<std::string> problems;
    Bindings b;
    b.fields = TableRows(source, "kFields", form.formClass, problems);
    b.handlers = TableRows(source, "kHandlers", form.formClass, problems);
    if (form.hasCloseHandler)
        b.closeHandlers = TableRows(source, "kCloseHandlers", form.formClass, problems);
    b.declared = DeclaredComponents(header);
    lf::LayoutObject root = lf::ParseLayout(layout);
    if (root.className != form.formClass)
        problems.push_back("the layout makes a " + root.className);
    Check(root, true, b, problems);
    return problems;
}

const Form kForms[] = {
    {"resources/Unit1.lfm", "src/Unit1.cpp", "src/Unit1.h", "TForm1", true},
    {"resources/Unit2.lfm", "src/Unit2.cpp", "src/Unit2.h", "Toption", false},
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(FormNames, EveryNameInTheLayoutsIsBoundOnItsForm) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.layout);
        std::vector<std::string> problems = Problems(form, ReadSource(form.layout),
                                                     ReadSource(form.source), ReadSource(form.header));
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// One typo in each place a name is written; each must be found.
TEST(FormNames, ATypoInAnyOfThePlacesIsFound) {
    enum Where { Layout, Source, Header };
    struct Typo {
        int form;
        Where where;
        const char* from;
        const char* to;
    };
    const Typo typos[] = {
        {0, Layout, "OnClick = N14Click", "OnClick = N14Clik"},
        {0, Layout, "object N3: TMenuItem", "object N33: TMenuItem"},
        {0, Layout, "object Photo: TMemo", "object Photo: TLabel"},
        {0, Layout, "OnClose = FormClose", "OnClose = FormCreate"},
        {0, Source, "{\"N3\", Field<&TForm1::N3>}", "{\"N33\", Field<&TForm1::N3>}"},
        {0, Source, "{\"N4Click\", &TForm1::N4Click}", "{\"N4Click\", &TForm1::N3Click}"},
        {0, Header, "lf::TMemo Photo;", "lf::TLabel Photo;"},
        {1, Layout, "OnChange = AlphaBarChange", "OnChange = AlphaBarChanged"},
        {1, Layout, "object Postion1: TRadioButton", "object Position1: TRadioButton"},
        {1, Source, "{\"LabelInt\", Field<&Toption::LabelInt>}",
         "{\"LabelInt\", Field<&Toption::Label3>}"},
    };
    for (const Typo& typo : typos) {
        SCOPED_TRACE(typo.to);
        const Form& form = kForms[typo.form];
        std::string layout = ReadSource(form.layout), source = ReadSource(form.source),
                    header = ReadSource(form.header);
        std::string& text = typo.where == Layout ? layout : typo.where == Source ? source : header;
        text = Replaced(text, typo.from, typo.to);
        EXPECT_FALSE(Problems(form, layout, source, header).empty());
    }
}

}  // namespace
