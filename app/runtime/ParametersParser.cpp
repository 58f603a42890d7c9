/*
 * Splits the command line once, in the constructor, into a sorted map of option values and a list
 * of file names. The accessors only look things up in these two members: the forms with a default
 * build on those returning optional, and arg() builds on args().
 */
#include "app/runtime/ParametersParser.h"

namespace {

QString unquoted(const QString& value)
{
    // The length test keeps a lone quote character as it is.
    if (value.size() > 1 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

ParametersParser::ParametersParser(QStringList arguments)
{
    if (arguments.size() < 2)
        return;
    arguments.removeFirst();
    bool optionsEnded = false;
    const QString dashes = QStringLiteral("--");
    // For example, "prog --a=x=y file --b" gives option "a" with the value "x=y" and the file
    // names "file" and "--b".
    for (const QString& entry : qAsConst(arguments)) {
        if (!optionsEnded && entry == dashes) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && entry.startsWith(dashes)) {
            const QStringList parts = entry.mid(2).split(QLatin1Char('='));
            QString value;  // null without "="
            if (parts.size() > 1) {
                value = unquoted(parts.mid(1).join(QLatin1Char('=')));
                if (value.isNull())  // "--name=" has an empty value, not none
                    value = QString(QLatin1String(""));
            }
            m_options[parts.front()].append(value);
            continue;
        }
        m_filenames.append(entry);
        optionsEnded = true;
    }
}

QStringList ParametersParser::filenames() const
{
    return m_filenames;
}

QStringList ParametersParser::args() const
{
    return m_options.keys();
}

// An option given without "=" still has one entry, a null string, so nullopt means only that it
// was absent.
std::optional<QStringList> ParametersParser::args(const QString& name) const
{
    const auto it = m_options.constFind(name);
    if (it == m_options.constEnd())
        return std::nullopt;
    return it.value();
}

QStringList ParametersParser::args(const QString& name, const QStringList& defaults) const
{
    return args(name).value_or(defaults);
}

std::optional<QString> ParametersParser::arg(const QString& name) const
{
    const auto values = args(name);
    if (!values || values->isEmpty())
        return std::nullopt;
    return values->front();
}

// The default does not replace a missing value: for a bare "--name" the result is the null string.
QString ParametersParser::arg(const QString& name, const QString& def) const
{
    return arg(name).value_or(def);
}
