/*
 * Splits dotted key paths and parses each part into a name, an optional index and an optional
 * class filter.
 */
#include "toolbox/qt/model/KeyPathPart.h"

#include "toolbox/error/Error.h"

#include <QRegularExpression>

namespace toolbox::qt::model {

QStringList KeyPathPart::split(const QString& path)
{
    return path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
}

KeyPathPart KeyPathPart::parse(const QString& part)
{
    KeyPathPart result;
    if (!part.contains(QLatin1Char('['))) {
        result.name = part;
        return result;
    }
    const QStringList pieces = part.split(QLatin1Char('['));
    const QString head = pieces.value(0);
    QString indexText = pieces.value(1);
    indexText.remove(QLatin1Char(']'));

    result.indexed = true;
    if (indexText == QLatin1String("*")) {
        result.index = allEntries;
    } else {
        // Text that is not a number gives 0. Negative values are refused because -1 equals
        // allEntries and would read as "*".
        result.index = indexText.toInt();
        if (result.index < 0)
            throw toolbox::error::exception("Negative index in key path part: " + part.toStdString());
    }

    const int open = head.indexOf(QLatin1Char('<'));
    if (open >= 0) {
        const int close = head.indexOf(QLatin1Char('>'), open + 1);
        // For "items<a::B, c::D>[*]" open is 5 and close is 16, so 10 characters are taken and
        // become "a::B" and "c::D". Without a ">" the rest of the head is the filter.
        QString filter = head.mid(open + 1, close < 0 ? -1 : close - open - 1);
        filter.remove(QRegularExpression(QStringLiteral("\\s")));
        result.classFilter = filter.split(QLatin1Char(','), Qt::SkipEmptyParts);
        result.name = head.left(open).trimmed();
    } else {
        result.name = head.trimmed();
    }
    return result;
}

} // namespace toolbox::qt::model
