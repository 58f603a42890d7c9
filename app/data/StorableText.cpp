#include "app/data/StorableText.h"

namespace app::data {

namespace {

bool isControl(ushort c)
{
    return (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF;
}

// The index of the first character to change; -1 when there is none. Most cells have none, and
// are then neither copied nor detached.
int firstUnstorable(const QString& text)
{
    const QChar* data = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar ch = data[i];
        if (ch.isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.isSurrogate() || isControl(ch.unicode()))
            return i;
    }
    return -1;
}

} // namespace

bool makeStorable(QString& text)
{
    const int first = firstUnstorable(text);
    if (first < 0)
        return false;
    QString out = text.left(first);
    out.reserve(text.size());
    for (int i = first; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += text.at(++i);
        } else if (ch == QChar(0xB) || ch == QChar(0xC)) {
            // Spreadsheets write a line break inside a cell as a vertical tab.
            out += QChar('\n');
        } else if (!ch.isSurrogate() && !isControl(ch.unicode())) {
            out += ch;
        }
    }
    text = out;
    return true;
}

QString makeRowsStorable(QList<QStringList>& rows)
{
    int changed = 0;
    int firstRow = -1;
    int firstColumn = -1;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (firstUnstorable(rows.at(r).at(c)) < 0)
                continue;
            makeStorable(rows[r][c]);
            if (changed++ == 0) {
                firstRow = r;
                firstColumn = c;
            }
        }
    }
    if (changed == 0)
        return QString();
    const QString where = firstRow == 0 ? QStringLiteral("the name of column %1").arg(firstColumn + 1)
                                        : QStringLiteral("row %1, column %2").arg(firstRow).arg(firstColumn + 1);
    return QStringLiteral("%1 cell(s) held characters a project cannot store, first %2: vertical tabs and form feeds "
                          "became line breaks and the others were removed.")
        .arg(changed)
        .arg(where);
}

} // namespace app::data
