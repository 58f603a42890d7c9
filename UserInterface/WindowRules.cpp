/*
 * Decides by string checks alone whether an address may be opened and whether a save needs a new
 * file name.
 */
#include "UserInterface/WindowRules.h"

#include <QRegularExpression>

namespace declarative {

bool isOpenableWebAddress(const QString& url)
{
    static const QLatin1String scheme("https://");
    if (!url.startsWith(scheme, Qt::CaseInsensitive))
        return false;
    static const QRegularExpression forbidden(QStringLiteral("[\\s\\\\]"));
    if (url.contains(forbidden))
        return false;
    const QString rest = url.mid(scheme.size());
    // The authority ends at the earliest of the three stops, or at the end of the text when none
    // occurs.
    int end = rest.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = rest.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const QString authority = rest.left(end);
    QString host = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    static const QRegularExpression port(QStringLiteral(":[0-9]*$"));
    host.remove(port);
    return !host.isEmpty();
}

bool projectNeedsNewName(const QString& projectFile, bool needsName)
{
    return needsName || projectFile.isEmpty() || projectFile.startsWith(QLatin1Char(':'))
           || projectFile.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

} // namespace declarative
