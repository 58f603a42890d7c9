/*
 * Checks how a command line is split into options and file names, and how that split decides the
 * run mode. ParametersParser is built anew for each case, whereas LaunchOptions is one shared
 * instance that every case parses into again. The mode table therefore also shows that a mode or
 * file name from one case doesn't leak into the next.
 */
#include "app/runtime/LaunchOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Puts a program path in front, because the parser takes the first item as the program and not as
// an argument.
QStringList command(const QStringList& arguments)
{
    return QStringList{"/usr/bin/stubcraft"} + arguments;
}

} // namespace

TEST(ParametersParser, Table)
{
    // Quotes go only as a pair around the value, so a lone quote stays. Options end at the first
    // file name or at the first "--"; that "--" is dropped, while a second one counts as a file
    // name.
    const struct
    {
        const char* name;
        QStringList arguments;
        QMap<QString, QStringList> options;
        QStringList files;
    } cases[] = {
        {"nothing", {}, {}, {}},
        {"one file", {"a.pdf"}, {}, {"a.pdf"}},
        {"name ends at the first =", {"--k=a=b"}, {{"k", {"a=b"}}}, {}},
        {"no = gives a null value", {"--flag"}, {{"flag", {QString()}}}, {}},
        {"trailing = gives an empty value", {"--k="}, {{"k", {""}}}, {}},
        {"quotes removed", {"--k=\"a b\""}, {{"k", {"a b"}}}, {}},
        {"a lone quote stays", {"--k=\""}, {{"k", {"\""}}}, {}},
        {"two quotes give empty", {"--k=\"\""}, {{"k", {""}}}, {}},
        {"twice keeps both", {"--k=1", "--k=2"}, {{"k", {"1", "2"}}}, {}},
        {"option after a file is a file", {"a.pdf", "--k=1"}, {}, {"a.pdf", "--k=1"}},
        {"after -- everything is a file", {"--", "--k=1", "--"}, {}, {"--k=1", "--"}},
        {"options then files", {"--b", "--a=1", "x", "y"}, {{"a", {"1"}}, {"b", {QString()}}}, {"x", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParametersParser parser(command(c.arguments));
        // QMap gives its keys sorted, so "--b" followed by "--a=1" has to come back as "a", "b".
        EXPECT_EQ(parser.args(), c.options.keys());
        for (auto it = c.options.begin(); it != c.options.end(); ++it) {
            const auto values = parser.args(it.key());
            // Stops the test here if the option is absent, since the lines below dereference the
            // optional.
            ASSERT_TRUE(values.has_value());
            EXPECT_EQ(*values, it.value());
            // QString treats null and empty as equal, so the comparison above can't tell "--flag"
            // (null) from "--k=" (empty); isNull() can.
            for (int i = 0; i < values->size(); ++i)
                EXPECT_EQ(values->at(i).isNull(), it.value().at(i).isNull()) << i;
        }
        EXPECT_EQ(parser.filenames(), c.files);
    }
}

TEST(ParametersParser, Queries)
{
    const ParametersParser parser(command({"--k=1", "--k=2", "--empty="}));
    // For a repeated option arg() gives the first value, while args() gives them all.
    EXPECT_EQ(parser.arg("k"), std::optional<QString>("1"));
    EXPECT_EQ(parser.arg("k", "d"), "1");
    EXPECT_EQ(parser.arg("missing"), std::nullopt);
    EXPECT_EQ(parser.arg("missing", "d"), "d");
    EXPECT_EQ(parser.args("missing"), std::nullopt);
    EXPECT_EQ(parser.args("missing", {"x"}), QStringList({"x"}));
    // The default replaces only an absent option; one given with an empty value keeps that value.
    EXPECT_EQ(parser.arg("empty", "d"), "");
    EXPECT_TRUE(ParametersParser(QStringList{}).filenames().isEmpty());
    EXPECT_TRUE(ParametersParser(QStringList{"only-the-program"}).args().isEmpty());
}

TEST(LaunchOptions, ModeTable)
{
    // A crash dump path decides the mode whatever else is given, but without a value "--crashdump"
    // counts as an ordinary option. "--spix" keeps the GUI mode only as the sole option and in
    // this exact case. A file to open is expected only in GUI mode with exactly one file name.
    const struct
    {
        const char* name;
        QStringList arguments;
        int mode;
        QString fileToOpen;
    } cases[] = {
        {"nothing", {}, LaunchOptions::gui, ""},
        {"one file", {"a.stubcraft"}, LaunchOptions::gui, "a.stubcraft"},
        {"two files", {"a.pdf", "b.pdf"}, LaunchOptions::gui, ""},
        {"spix alone", {"--spix"}, LaunchOptions::gui, ""},
        {"spix with a file", {"--spix=1", "a.pdf"}, LaunchOptions::gui, "a.pdf"},
        {"spix is case-sensitive", {"--Spix"}, LaunchOptions::commandLine, ""},
        {"spix and another option", {"--spix", "--x"}, LaunchOptions::commandLine, ""},
        {"any option", {"--batch", "a.pdf"}, LaunchOptions::commandLine, ""},
        {"crash dump", {"--crashdump=/t/1.dmp", "--x", "a.pdf"}, LaunchOptions::crashReport, ""},
        {"crash dump without value", {"--crashdump"}, LaunchOptions::commandLine, ""},
        {"crash dump empty", {"--crashdump="}, LaunchOptions::commandLine, ""},
    };
    LaunchOptions& options = LaunchOptions::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.parse(command(c.arguments));
        EXPECT_EQ(options.mode(), c.mode);
        EXPECT_EQ(options.isGui(), c.mode == LaunchOptions::gui);
        EXPECT_EQ(options.fileToOpen(), c.fileToOpen);
    }
    options.parse(command({"--crashdump=\"/t/a b.dmp\""}));
    EXPECT_EQ(options.crashDumpPath(), "/t/a b.dmp");
}

TEST(LaunchOptions, RunCommandLine)
{
    LaunchOptions& options = LaunchOptions::instance();
    options.parse(command({}));
    // Both modes without command-line work, GUI and crash report, give -1 instead of throwing.
    EXPECT_EQ(options.runCommandLine(), -1);
    options.parse(command({"--crashdump=/t/1.dmp"}));
    EXPECT_EQ(options.runCommandLine(), -1);
    options.parse(command({"--batch"}));
    try {
        options.runCommandLine();
        FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not implemented.");
    }
    // The instance outlives this test, so it goes back to the mode of a bare command line.
    options.parse(command({}));
}
