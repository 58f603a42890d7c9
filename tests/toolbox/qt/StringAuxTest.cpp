#include "toolbox/qt/StringAux.h"

#include <gtest/gtest.h>

#include <limits>

using toolbox::qt::aux::string::decimalDigits;
using toolbox::qt::aux::string::unwrapLineReturns;

TEST(TextOutlineUnwrapLineReturns, JoinsLinesWithSingleBlanks)
{
    const QString ls(QChar(0x2028));
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {"", ""},
        {"a\n\nb", "a b"},             // a run becomes one blank
        {"a\r\n\r\n\rb", "a b"},
        {"a" + ls + "b", "a b"},
        {"a \nb", "a b"},              // blank before the run
        {"a\n b", "a b"},              // blank after the run
        {"a\t\n\n\tb", "a\t\tb"},      // other white space counts too
        {"\n\r\na", "a"},              // leading breaks dropped
        {"\n\n", ""},
        {"a\n", "a"},                  // the blank for a trailing run is the trailing blank
        {"a \n", "a"},
        {"a ", "a"},                   // one trailing blank of the text itself goes
        {"a  ", "a "},                 // only one
        {"x\ny\nz", "x y z"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.input.toStdString());
        EXPECT_EQ(unwrapLineReturns(test.input), test.expected);
    }
}

TEST(TextOutlineUnwrapLineReturns, UnchangedTextIsReturnedItself)
{
    for (const QString& text : {QStringLiteral("plain"), QStringLiteral(" lead and inner  blanks"), QStringLiteral("\tx")}) {
        SCOPED_TRACE(text.toStdString());
        const QString result = unwrapLineReturns(text);
        EXPECT_EQ(result, text);
        EXPECT_EQ(result.constData(), text.constData());
    }
    const QString changed = QStringLiteral("a\nb");
    EXPECT_NE(unwrapLineReturns(changed).constData(), changed.constData());
}

TEST(DecimalDigits, CountsTheDigitsOfTheWrittenNumber)
{
    const struct
    {
        qint64 value;
        int digits;
    } cases[] = {
        {0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999999, 6}, {1000000, 7},
        {std::numeric_limits<qint64>::max(), 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(decimalDigits(c.value), c.digits);
        EXPECT_EQ(decimalDigits(c.value), QString::number(c.value).size());
    }
}
